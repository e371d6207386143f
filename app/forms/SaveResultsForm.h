#pragma once
// The save-results dialog: the user picks how many frame pictures to keep and a target name, and every
// stream of the loaded set (its whole range or the marked section) is saved by a background thread of
// its own, with the first stream's progress shown below the options. Before anything is written the
// user is asked about files the save would replace, and told of streams that could be read only in
// part. Also the entry point that opens the dialog for the streams of one set.
#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/rules/SaveJob.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TPrompter;
class TZebController;

// The key rule of the two number edits: Backspace, Tab and the digit keys (main row or keypad) reach the
// edit; every other key (letters, arrows, Delete, Enter...) is swallowed.
bool SaveEditKeyPasses(int QtKey);

class TfrmSaveResults : public QDialog {
    Q_OBJECT

public:
    // Asks and tells the user through Prompter (borrowed).
    TfrmSaveResults(QWidget* Owner, TPrompter& Prompter);
    ~TfrmSaveResults() override;

    void SetSourceCount(int Count);
    // Stream Index of the set (its source borrowed; nullptr: stream not loaded).
    void SetSource(int Index, TSaveStream Stream);
    // The range every stream saves, clamped to its own frames (Last SaveToStreamEnd: to its end).
    void SetFrameRange(int32_t First, int32_t Last);
    // The folder the file dialog opens in; after a save attempt, the folder of the name chosen last.
    void SetInitialDir(std::string Folder) { FInitialDir = std::move(Folder); }
    const std::string& InitialDir() const { return FInitialDir; }
    // Test seam: the saving threads' waits.
    void SetThreadWaits(TAutoSaveWaits Waits) { FWaits = Waits; }
    bool Saving() const { return FJob && FJob->Running(); }

    // --- Event handlers ---
    void rgIncludeImagesClick();
    void edtBeforeAfterFailEnter(QLineEdit* Edit);
    // Key is a Qt key code; it is set to 0 when the key is swallowed.
    void edtBeforeAfterFailKeyDown(int& Key);
    // The key preview; True when the key was taken.
    bool FormKeyDown(int Key);
    void btnSaveAsClick();
    void btnCancelClick();

    // --- Components (names as the form has them) ---
    QGroupBox* rgIncludeImages = nullptr;
    QButtonGroup* rgIncludeImagesItems = nullptr; // ids 0..2: "No Images", "Some Images", "All Images"
    QGroupBox* gbSomeImages = nullptr;
    QLabel* imAutoSaveLocation1 = nullptr;
    QLineEdit* edtBeforeAfterFail = nullptr;
    QLabel* Label2 = nullptr;
    QRadioButton* rbtnFailures = nullptr;
    QRadioButton* rbtnCautions = nullptr;
    QLabel* imAutoSaveLocation2 = nullptr;
    QLineEdit* edtFrames = nullptr;
    QLabel* Label3 = nullptr;
    QWidget* GroupBox2 = nullptr; // the caption-less group of chkOnlyIfFail, drawn without a frame
    QCheckBox* chkOnlyIfFail = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnSaveAs = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void reject() override;

private:
    void CreateComponents();
    // The options the threads read, from the components.
    TSettings SavingOptions() const;
    // Asks once when files the save replaces or deletes exist, and refuses a target that is a file of
    // the set; False when the save must not go on (the user was told why).
    bool TargetAccepted(const TSaveJob& Job, const std::string& Target);
    // Tells the user, before anything is written, of the streams whose copies hold only the records
    // that could be read.
    void TellRecordsLeftUnread(const TSaveJob& Job);
    // Tells the user what became of each stream when the save failed (every file it wrote was
    // removed) or when a stream had no frames to save.
    void ReportSave(const TSaveReport& Report);
    void SetOptionsEnabled(bool Enabled);
    void ShowError(const std::string& Text);

    TPrompter& FPrompter;
    std::vector<TSaveStream> FSources;
    std::unique_ptr<TSaveJob> FJob;
    TAutoSaveWaits FWaits;
    bool FCancelled = false;
    int32_t FFirstFrame = 0, FLastFrame = 0;
    std::string FInitialDir;
};

// Opens the dialog over Parent for the streams of one set with the frames First..Last, each stream's
// clamped to its own frames (Last SaveToStreamEnd: to each stream's end). With a stream of the set not
// loaded (nullptr), tells the user why instead. The file dialog starts in InitialDir, which then holds
// the folder of the set saved last.
void ShowSaveResults(QWidget* Parent, TPrompter& Prompter, const std::vector<TZebController*>& Streams,
    int64_t First, int64_t Last, std::string& InitialDir);
