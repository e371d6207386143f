// TfrmMain: saving a picture of the window as a PNG file, and opening the help page.
#include "app/MainWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

#include <filesystem>

#include "app/DataFiles.h"
#include "app/MainTexts.h"
#include "app/Toaster.h"
#include "settings/TextFormat.h"

namespace {

TResourceString rsSaveScreenshot{"main.rssavescreenshot", "Save Screenshot"};
TResourceString rsPngImagesFilter{"main.rspngimages", "PNG images|*.png"};
TResourceString rsAlreadyExists{"main.rsalreadyexists", "%s already exists. Do you want to replace it?"};
TResourceString rsSaved{"main.rssaved", "Saved"};
TResourceString rsHelpNotInstalled{
    "main.rshelpnotinstalled", "The help files are not installed. Reinstalling the %s may help."};
TResourceString rsViewer{"main.rsviewer", "Viewer"};
TResourceString rsHelpNotOpened{
    "main.rshelpnotopened", "The help page could not be opened. You can open %s in a web browser."};

constexpr auto ScreenshotSettleTime = std::chrono::milliseconds(200);

} // namespace

void TfrmMain::mitmScreenshotClick()
{
    dlgSaveFile.Kind = TFileDialogSettings::fdSave;
    dlgSaveFile.Title = rsSaveScreenshot;
    dlgSaveFile.DefaultExt = ".png";
    dlgSaveFile.Filter = rsPngImagesFilter;
    if (!ExecuteFileDialog(dlgSaveFile))
        return;
    const std::string fileName = dlgSaveFile.FileName;
    std::error_code ignored;
    if (std::filesystem::exists(fileName, ignored) &&
        !FPrompter->QuestionBox(rsApplicationTitle,
            FormatText(rsAlreadyExists, {std::filesystem::path(fileName).filename().string()})))
        return;

    // Let the closed dialog disappear and the window repaint (real time: the desktop has to catch up); no
    // input is taken meanwhile, so no other command can start.
    update();
    const auto settled = std::chrono::steady_clock::now() + ScreenshotSettleTime;
    while (std::chrono::steady_clock::now() < settled)
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);

    // Encoded in memory first, so that a write error never reaches the encoder. The file is written
    // beside the target and put in its place only once all of it is on disk: a full disk or a failed
    // write leaves no partial file (the QSaveFile removes it), and an existing file stays as it was.
    QByteArray png;
    QBuffer encoded(&png);
    QImageWriter writer(&encoded, "png");
    if (!encoded.open(QIODevice::WriteOnly) || !writer.write(CaptureWindow())) {
        FPrompter->ErrorBox(rsErrorTitle, writer.errorString().toStdString());
        return;
    }
    QSaveFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit()) {
        FPrompter->ErrorBox(rsErrorTitle, file.errorString().toStdString()); // the system's reason
        return;
    }
    FToaster->Toast(rsSaved);
}

void TfrmMain::btnScreenshotClick() { mitmScreenshotClick(); }

QImage TfrmMain::CaptureWindow()
{
    QImage image = grab().toImage().convertToFormat(QImage::Format_RGB888);
    if (image.size() != size())
        image = image.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

void TfrmMain::mitmOpenHelpClick() { OpenHelp(); }

void TfrmMain::OpenHelp()
{
    const std::string helpPage = FindDataFile("index.html");
    if (helpPage.empty()) {
        FPrompter->InformationBox(rsApplicationTitle, FormatText(rsHelpNotInstalled, {rsViewer.Text()}));
        return;
    }
    // Without a program to hand the page to (no xdg-open), the user still learns where the page is.
    if (!FPrompter->OpenUrl(helpPage))
        FPrompter->InformationBox(rsApplicationTitle, FormatText(rsHelpNotOpened, {helpPage}));
}
