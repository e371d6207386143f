#pragma once
// The one place where the viewer asks the user something or hands something to the desktop: file
// dialogs, message boxes and opening a web address. The main window and the dialogs reach the user
// only through a TPrompter, so tests install a scripted one and never block on a modal window.
#include <memory>
#include <string>

class QDialog;
class QFileDialog;
class QWidget;

// What a file dialog shows and, after it ran, the chosen name (the dialog components of the form).
struct TFileDialogSettings {
    enum TKind {
        fdOpen,
        fdSave
    };
    TKind Kind = fdOpen;
    std::string Title;
    std::string Filter; // "Description|*.ext" pairs separated by "|"
    std::string InitialDir;
    std::string FileName;   // the proposed name before, the chosen name after the dialog
    std::string DefaultExt; // ".png": added to a chosen name that has no extension
};

class TPrompter {
public:
    virtual ~TPrompter() = default;
    // Runs the dialog modally; True and Dialog.FileName set when the user chose a file.
    virtual bool ExecuteFileDialog(TFileDialogSettings& Dialog) = 0;
    // A modal box of the error kind with one OK button.
    virtual void ErrorBox(const std::string& Title, const std::string& Text) = 0;
    // A modal box of the information kind with one OK button.
    virtual void InformationBox(const std::string& Title, const std::string& Text) = 0;
    // A modal question with Yes and No; True only for Yes.
    virtual bool QuestionBox(const std::string& Title, const std::string& Text) = 0;
    // Hands a web address or local file to the desktop; False when nothing could take it: the desktop
    // has no program for it (no xdg-open nor a browser on the path) or the program could not be
    // started. A program that starts and then fails is not seen.
    virtual bool OpenUrl(const std::string& Url) = 0;
    // Shows one of the viewer's own dialogs modally and gives its result (QDialog::exec).
    virtual int ExecDialog(QDialog& Dialog);
};

// The real prompter: Qt's file dialogs and message boxes over Owner, and the desktop services.
class TWidgetPrompter : public TPrompter {
public:
    explicit TWidgetPrompter(QWidget* Owner)
        : FOwner(Owner)
    {
    }
    bool ExecuteFileDialog(TFileDialogSettings& Dialog) override;
    void ErrorBox(const std::string& Title, const std::string& Text) override;
    void InformationBox(const std::string& Title, const std::string& Text) override;
    bool QuestionBox(const std::string& Title, const std::string& Text) override;
    bool OpenUrl(const std::string& Url) override;

private:
    QWidget* FOwner;
};

// A file filter in the program's own notation, "KorvanZeb Results Files|*.vxr" pairs separated by "|",
// as Qt's "KorvanZeb Results Files (*.vxr)" filter list.
std::string QtFileFilter(const std::string& ProgramFilter);
// The file dialog the real prompter runs, set up from Settings but not yet shown.
std::unique_ptr<QFileDialog> NewFileDialog(QWidget* Owner, const TFileDialogSettings& Settings);
