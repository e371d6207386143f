#pragma once
// What the main-window tests share: the real TfrmMain, started as the program starts it, with a
// scripted prompter, a clock the test moves, a private configuration folder, and fixture result sets
// written by the project's fixture writer into a temporary folder. No timer fires by itself (the test
// programs' timers are inert): tests call the handlers by hand.
#include "app/MainWindow.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "tests/app/FakePrompter.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"
#include "tests/views/ViewTestSupport.h"
#include "views/ZebFrameSequenceDisplay.h"

#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <filesystem>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

// A result set of `frames` passing frames; tests adjust the header before writing.
inline TFixtureResultsFile FixtureSet(uint32_t frames, const std::string& tabTitle = "Main")
{
    TFixtureResultsFile file;
    file.Header.FrameTotal = frames;
    file.Header.TabTitle = tabTitle;
    file.Header.CompanyName = "Acme";
    file.Header.AnalysisName = "Broadcast";
    file.Records = NumberedFixtureRecords(0, frames);
    return file;
}

// The window's view as it paints now.
inline QImage RenderView(QWidget& view)
{
    QImage image(view.size(), QImage::Format_RGB32);
    view.render(&image);
    return image;
}

// The middle of `frame`'s thumbnail in the strip `image` (of the strip `strip`, its cursor on `current`).
inline TColour ThumbnailMiddle(const QImage& image, const QWidget& strip, int32_t current, uint32_t frame)
{
    const TZebStripLayout layout = TZebStripLayout::Of(strip.width(), 72, current);
    const int cell = int(int64_t(frame) - layout.FrameOfCell(0));
    return PixelAt(image, layout.CellX(cell) + 10 + 29, 21 + 23);
}

class TMainWindowTest : public TQtApplicationUser {
public:
    TTempDirectory Folder;
    std::chrono::steady_clock::time_point Now =
        std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    TFakePrompter* Prompter = nullptr;
    std::unique_ptr<TfrmMain> Window;

    TMainWindowTest()
        : TMainWindowTest([](TMainWindowTest&) {})
    {
    }

    // Prepare runs once the configuration folders point into Folder, before the window is built: the
    // place for the files the start reads, and for the program's texts.
    explicit TMainWindowTest(const std::function<void(TMainWindowTest&)>& Prepare)
    {
        ::setenv("XDG_CONFIG_HOME", Folder.File("config").c_str(), 1);
        OverrideSystemConfigDirectory(Folder.File("system") + "/");
        Prepare(*this);
        Window = std::make_unique<TfrmMain>();
        auto prompter = std::make_unique<TFakePrompter>();
        Prompter = prompter.get();
        Window->SetPrompter(std::move(prompter));
        Window->SetClock([this] { return Now; });
        Window->InitialiseViewer();
    }

    std::string Write(const std::string& name, const TFixtureResultsFile& file) const
    {
        const std::string path = Folder.File(name);
        file.WriteTo(path);
        return path;
    }

    // Puts names into the per-user settings file's hand-off list, as the analyser does.
    void HandOver(std::string text) const
    {
        std::filesystem::create_directories(PerUserConfigDirectory());
        std::replace(text.begin(), text.end(), '\n', '|');
        TIniFile settings(PerUserSettingsFileName());
        settings.WriteString("OPEN_RESULT", "Filename", text);
    }

    // One main-timer tick, as the timer would run it.
    void Tick() { Window->tmrMainTimer(); }

    std::string TabCaption(int tab) const { return Window->tabcResults->tabText(tab).toStdString(); }
};
