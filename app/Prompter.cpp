// The real prompter over Qt's dialogs, message boxes and desktop services.
#include "app/Prompter.h"

#include "app/QtText.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <QUrl>

// Splits on '|' and takes the parts in pairs, description then patterns, and joins the results
// with ";;". For example, "Results|*.vxr;*.vxb" gives "Results (*.vxr *.vxb)". A last part with no
// partner is dropped.
std::string QtFileFilter(const std::string& ProgramFilter)
{
    const QStringList parts = Q(ProgramFilter).split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    return filters.join(";;").toStdString();
}

std::unique_ptr<QFileDialog> NewFileDialog(QWidget* Owner, const TFileDialogSettings& Settings)
{
    auto dialog = std::make_unique<QFileDialog>(
        Owner, Q(Settings.Title), Q(Settings.InitialDir), Q(QtFileFilter(Settings.Filter)));
    // Open dialogs accept only a file that exists, while save dialogs accept any name, new or
    // existing.
    const bool open = Settings.Kind == TFileDialogSettings::fdOpen;
    dialog->setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog->setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog->setViewMode(QFileDialog::Detail);
    // The program matches extensions case-sensitively, so the dialog offers only the names it will open.
    dialog->setFilter(dialog->filter() | QDir::CaseSensitive);
    // The save dialogs ask their own overwrite question.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    // With an empty proposed name, the dialog starts with nothing selected.
    if (!Settings.FileName.empty())
        dialog->selectFile(Q(Settings.FileName));
    return dialog;
}

bool TWidgetPrompter::ExecuteFileDialog(TFileDialogSettings& Dialog)
{
    const std::unique_ptr<QFileDialog> dialog = NewFileDialog(FOwner, Dialog);
    // Cancelling, or accepting with no file selected, returns false and leaves Dialog.FileName as
    // it was.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return false;
    Dialog.FileName = dialog->selectedFiles().front().toStdString();
    return true;
}

void TWidgetPrompter::ErrorBox(const std::string& Title, const std::string& Text)
{
    QMessageBox box(QMessageBox::Critical, Q(Title), Q(Text), QMessageBox::Ok, FOwner);
    // Plain text, so a message with angle brackets or ampersands shows as written and is not read
    // as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void TWidgetPrompter::InformationBox(const std::string& Title, const std::string& Text)
{
    QMessageBox box(QMessageBox::Information, Q(Title), Q(Text), QMessageBox::Ok, FOwner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool TWidgetPrompter::QuestionBox(const std::string& Title, const std::string& Text)
{
    // Only the Yes button gives true; No and closing the box give false.
    QMessageBox box(QMessageBox::Question, Q(Title), Q(Text), QMessageBox::Yes | QMessageBox::No, FOwner);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}

bool TWidgetPrompter::OpenUrl(const std::string& Url)
{
    // fromUserInput turns a bare path or host name into a file or web URL. An invalid result
    // returns false without calling the desktop.
    const QUrl url = QUrl::fromUserInput(Q(Url));
    return url.isValid() && QDesktopServices::openUrl(url);
}

// The base version only runs the dialog; a scripted prompter can override it to give a result
// without showing a window.
int TPrompter::ExecDialog(QDialog& Dialog) { return Dialog.exec(); }
