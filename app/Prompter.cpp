// The real prompter over Qt's dialogs, message boxes and desktop services.
#include "app/Prompter.h"

#include "app/QtText.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <QUrl>

std::string QtFileFilter(const std::string& PascalFilter)
{
    const QStringList parts = Q(PascalFilter).split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    return filters.join(";;").toStdString();
}

bool TWidgetPrompter::ExecuteFileDialog(TFileDialogSettings& Dialog)
{
    QFileDialog dialog(FOwner, Q(Dialog.Title), Q(Dialog.InitialDir), Q(QtFileFilter(Dialog.Filter)));
    const bool open = Dialog.Kind == TFileDialogSettings::fdOpen;
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setViewMode(QFileDialog::Detail);
    // The save dialogs ask their own overwrite question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!Dialog.FileName.empty())
        dialog.selectFile(Q(Dialog.FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    Dialog.FileName = dialog.selectedFiles().front().toStdString();
    return true;
}

void TWidgetPrompter::ErrorBox(const std::string& Title, const std::string& Text)
{
    QMessageBox box(QMessageBox::Critical, Q(Title), Q(Text), QMessageBox::Ok, FOwner);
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
    QMessageBox box(QMessageBox::Question, Q(Title), Q(Text), QMessageBox::Yes | QMessageBox::No, FOwner);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}

bool TWidgetPrompter::OpenUrl(const std::string& Url)
{
    const QUrl url = QUrl::fromUserInput(Q(Url));
    return url.isValid() && QDesktopServices::openUrl(url);
}

int TPrompter::ExecDialog(QDialog& Dialog) { return Dialog.exec(); }
