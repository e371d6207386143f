#pragma once
// The main window of the command, replay and tab tests: the shared main-window test set-up, shown, with
// the end-of-pass pauses of the replay recorded, and
// result sets of one to three streams with failing frames, a mask file or a growing results file.
#include <gtest/gtest.h>

#include <QAction>
#include <QTabBar>
#include <QToolButton>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "results/files/ResultsFileNaming.h"
#include "tests/app/MainWindowTestSupport.h"
#include "tests/support/PictureFileWriter.h"

// One results file of a set: its frame count, the frames that fail on the red trace, and whether a mask
// file lies beside it or the analyser is still writing it.
struct TStreamFixture {
    int32_t Frames = 0;
    std::vector<uint32_t> Failing;
    bool WithMask = false;
    bool Analysing = false;
};

inline TStreamFixture StreamOf(int32_t Frames, std::vector<uint32_t> Failing = {})
{
    TStreamFixture Stream;
    Stream.Frames = Frames;
    Stream.Failing = std::move(Failing);
    return Stream;
}

class CommandWindowTest : public testing::Test, public TMainWindowTest {
protected:
    // Prepare runs before the window is built, as in TMainWindowTest (the session file the start reads).
    explicit CommandWindowTest(const std::function<void(TMainWindowTest&)>& Prepare = [](TMainWindowTest&) {})
        : TMainWindowTest(Prepare)
    {
        Window->SetReplayPause([this](std::chrono::milliseconds Length) { Pauses.push_back(Length); });
        Window->show();
    }

    // Writes the streams of a set of TestType (one per file of the type, in file order) and returns the
    // name of its first results file.
    std::string WriteSet(TTestType TestType, const std::vector<TStreamFixture>& Streams) const
    {
        const std::string Base = Folder.File("clip.vxr");
        for (size_t i = 0; i < Streams.size(); ++i)
            WriteStream(ResultsFileName(Base, ResultsFileSuffix(TestType, int32_t(i)), TestType), TestType,
                Streams[i]);
        return ResultsFileName(Base, ResultsFileSuffix(TestType, 0), TestType);
    }

    // Writes a single-stream set under its own name.
    std::string WriteSingle(const std::string& Name, const TStreamFixture& Stream) const
    {
        const std::string FileName = Folder.File(Name);
        WriteStream(FileName, ttNone, Stream);
        return FileName;
    }

    void SwitchToTab(int Tab) { Window->tabcResults->setCurrentIndex(Tab); }
    void Trigger(const char* Item) { Window->MenuItem(Item)->trigger(); }
    std::string Caption(const char* Item) const { return Window->MenuItem(Item)->text().toStdString(); }
    TZebController& Current() const { return *Window->CurrentController(); }

    std::vector<std::chrono::milliseconds> Pauses;

private:
    static void WriteStream(const std::string& FileName, TTestType TestType, const TStreamFixture& Stream)
    {
        TFixtureResultsFile File = FixtureSet(uint32_t(Stream.Frames));
        File.Header.TestType = TestType;
        if (Stream.Analysing) {
            File.Header.FrameTotal += 100;
            File.Header.StatusWord = 1; // the analyser's busy bit
        }
        for (uint32_t Frame : Stream.Failing)
            File.Records[Frame].Red = 6; // 600 thousandths: FAIL
        File.WriteTo(FileName);
        if (Stream.WithMask) {
            TFixturePictureFile Mask;
            Mask.Width = 4;
            Mask.Height = 4;
            Mask.WriteTo(ResultsSiblingName(FileName, MaskExtension));
        }
    }
};
