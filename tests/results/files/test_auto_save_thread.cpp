// Background saving: one stream written on its own thread in blocks, progress over the whole set, the
// options taken from the settings, the error texts, and a writer error that must not hang the owner.
#include "results/files/AutoSaveThread.h"

#include "tests/results/files/AwaitWorkDone.h"
#include "tests/results/files/SaverTestSet.h"
#include "tests/support/PictureFileWriter.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Both waits are one millisecond to keep the thread's pauses short. Only the stop-before-source
// test lengthens the first, to 100 ms.
constexpr TAutoSaveWaits FastWaits{1ms, 1ms};

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

class AutoSaveThreadTest : public ::testing::Test {
protected:
    TTempDirectory Dir;
    std::string SourceName = Dir.File("source.vxr");
    // A base name; the thread adds .vxr, .vxp and .vxm to it.
    std::string Target = Dir.File("target");
    TSettings Settings;

    // An open file source over `count` passing frames; `badPictureAt` gives that frame a raw picture
    // too wide for JPEG.
    std::unique_ptr<TzebFileSource> OpenSource(TResults& results, uint32_t count, int64_t badPictureAt = -1)
    {
        TFixtureResultsFile file;
        file.Records = NumberedFixtureRecords(0, count);
        if (badPictureAt >= 0) {
            TFixturePictureFile pictures;
            pictures.Width = 65535;
            pictures.Height = 1;
            pictures.Entries.push_back(FixtureEntry(1, std::vector<uint8_t>(65535 * 3, 90)));
            pictures.WriteTo(Dir.File("source.vxp"));
            // Only record badPictureAt refers to the picture, so frames before it are written and
            // the writer fails there. WriterErrorIsReportedAndTheRestIsNotWritten sets it at 5 and
            // expects records 0 to 4.
            file.Records[size_t(badPictureAt)].PictureRef = pictures.EntryPositions()[0];
            file.Header.FrameWidth = 65535; // frames as wide, so that the picture is one the set can hold
            file.Header.FrameHeight = 1;
        }
        file.WriteTo(SourceName);
        auto source = std::make_unique<TzebFileSource>(SourceName, &results);
        // EXPECT rather than ASSERT, since the helper must return a value.
        EXPECT_TRUE(source->Open());
        source->ReadFrames();
        EXPECT_EQ(results.GetCount(), int32_t(count));
        return source;
    }

    static void Stop(TAutoSaveThread& thread)
    {
        // Asks the thread to stop, then blocks until it has ended.
        thread.Terminate();
        thread.WaitFor();
    }

    std::vector<uint32_t> SavedFrameNumbers()
    {
        // Reads the written results file as raw bytes. It skips the header and takes the frame
        // number of each whole record; a trailing partial record and a file with no bytes give
        // nothing.
        const auto bytes = FileBytes(Target + ".vxr");
        std::vector<uint32_t> numbers;
        for (size_t at = ResultsHeaderSize; at + ResultsRecordSize <= bytes.size(); at += ResultsRecordSize)
            numbers.push_back(RecordFrameNumber(bytes.data() + at));
        return numbers;
    }
};

// Inclusive of last: ZeroTo(20) holds 21 numbers.
std::vector<uint32_t> ZeroTo(uint32_t last)
{
    std::vector<uint32_t> numbers;
    for (uint32_t i = 0; i <= last; ++i)
        numbers.push_back(i);
    return numbers;
}

TEST_F(AutoSaveThreadTest, RangeOf21FramesIsWrittenWhole)
{
    TResults results;
    auto source = OpenSource(results, 30);
    // First frame 0, last 20, both included: 21 of the 30 frames are saved.
    TAutoSaveThread thread(Target, &Settings, false, 0, 20, FastWaits);
    thread.SetFileSource(source.get());
    AwaitWorkDone(thread);
    EXPECT_FALSE(thread.GetError());
    Stop(thread);
    EXPECT_EQ(SavedFrameNumbers(), ZeroTo(20));
    EXPECT_FALSE(Exists(Target + ".vxp")); // piNoImages: the results file alone
    EXPECT_FALSE(Exists(Target + ".vxm"));
}

TEST_F(AutoSaveThreadTest, AnEmptyRangeWritesNoFrameAndLeavesNoFile)
{
    // A stream with no frames in the range to save: its last frame comes before its first.
    TResults results;
    auto source = OpenSource(results, 30);
    {
        // The range is empty because last (-1) comes before first (0).
        TAutoSaveThread thread(Target, &Settings, false, 0, -1, FastWaits);
        thread.SetFileSource(source.get());
        AwaitWorkDone(thread);
        EXPECT_FALSE(thread.GetError());
        // The writer is created even so, but no results file is left once the thread is destroyed
        // at the closing brace.
        EXPECT_TRUE(thread.WriterCreated());
        EXPECT_EQ(SavedFrameNumbers(), std::vector<uint32_t>{});
    }
    EXPECT_FALSE(Exists(Target + ".vxr"));
}

TEST_F(AutoSaveThreadTest, ProgressCountsOverTheWholeSet)
{
    TResults results;
    auto source = OpenSource(results, 5000);
    // Saving 1000 to 1999 of 5000 ends at progress 40, that is 2000 of 5000 as a percentage of the
    // whole set. The saved records are numbered again from 0, so they run 0 to 999.
    TAutoSaveThread thread(Target, &Settings, false, 1000, 1999, FastWaits);
    thread.SetFileSource(source.get());
    AwaitWorkDone(thread);
    EXPECT_EQ(thread.GetProgress(), 40);
    Stop(thread);
    EXPECT_EQ(SavedFrameNumbers(), ZeroTo(999));
}

TEST_F(AutoSaveThreadTest, PicturesOfASetWithoutFailuresGoWhenTheThreadIsFreed)
{
    TResults results;
    auto source = OpenSource(results, 10);
    Settings.AutoSaveIncludeImages = piAllImages;
    // Only-if-fail with all images: the picture and mask files exist while the thread lives. They
    // are deleted on its destruction because no frame failed, while the results file stays.
    Settings.AutoSaveOnlyIfFail = true;
    {
        TAutoSaveThread thread(Target, &Settings, false, 0, 9, FastWaits);
        thread.SetFileSource(source.get());
        AwaitWorkDone(thread);
        EXPECT_TRUE(Exists(Target + ".vxp"));
        EXPECT_TRUE(Exists(Target + ".vxm"));
    }
    EXPECT_TRUE(Exists(Target + ".vxr"));
    EXPECT_FALSE(Exists(Target + ".vxp"));
    EXPECT_FALSE(Exists(Target + ".vxm"));
}

TEST_F(AutoSaveThreadTest, StoppedBeforeTheSourceArrivesReportsIt)
{
    // Stopped before SetFileSource is ever called: this is reported as an error, and no results
    // file is made.
    TAutoSaveThread thread(Target, &Settings, false, 0, 9, {100ms, 1ms});
    Stop(thread);
    EXPECT_TRUE(thread.GetError());
    EXPECT_EQ(thread.GetErrorText(), "Failed to initialise autosave source filesource.");
    EXPECT_FALSE(Exists(Target + ".vxr"));
}

TEST_F(AutoSaveThreadTest, SecondSourceIsIgnored)
{
    TResults first, second;
    auto firstSource = OpenSource(first, 5);
    SourceName = Dir.File("other.vxr");
    auto secondSource = OpenSource(second, 8);
    TAutoSaveThread thread(Target, &Settings, false, 0, 100, FastWaits);
    thread.SetFileSource(firstSource.get());
    // The second source is ignored. Only the first's 5 frames are saved, though the range runs to
    // 100.
    thread.SetFileSource(secondSource.get());
    AwaitWorkDone(thread);
    Stop(thread);
    EXPECT_EQ(SavedFrameNumbers(), ZeroTo(4));
}

TEST_F(AutoSaveThreadTest, WriterCannotCreateItsFiles)
{
    TResults results;
    auto source = OpenSource(results, 5);
    // A target in a directory that does not exist; the checks below show the writer does not
    // create it.
    TAutoSaveThread thread(Dir.File("missing/target"), &Settings, false, 0, 4, FastWaits);
    thread.SetFileSource(source.get());
    AwaitWorkDone(thread);
    EXPECT_TRUE(thread.GetError());
    EXPECT_EQ(thread.GetErrorText(),
        "Error creating results file. Check you have permissions to write to the location of the results "
        "file.");
    Stop(thread);
    EXPECT_FALSE(Exists(Dir.File("missing")));
}

TEST_F(AutoSaveThreadTest, WriterErrorIsReportedAndTheRestIsNotWritten)
{
    TResults results;
    // The bad picture is at frame 5 and images are included. Writing stops there with the JPEG
    // error, leaving records 0 to 4.
    auto source = OpenSource(results, 30, 5);
    Settings.AutoSaveIncludeImages = piAllImages;
    TAutoSaveThread thread(Target, &Settings, false, 0, 29, FastWaits);
    thread.SetFileSource(source.get());
    AwaitWorkDone(thread);
    EXPECT_TRUE(thread.GetError());
    EXPECT_EQ(thread.GetErrorText(), "JPEG error");
    Stop(thread);
    EXPECT_EQ(SavedFrameNumbers(), ZeroTo(4));
}

} // namespace
