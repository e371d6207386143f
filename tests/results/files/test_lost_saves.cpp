// Saves that would end as successes with nothing (or too little) on disk: a target folder removed
// while the set is written, and a live save whose first write step fails at the file-size limit.
#include "results/files/AutoSaveThread.h"
#include "results/files/ResultsSaver.h"
#include "results/model/Errors.h"
#include "settings/FileSizeLimit.h"

#include "tests/results/files/AwaitWorkDone.h"
#include "tests/results/files/SaverTestSet.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sys/resource.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr TAutoSaveWaits FastWaits{1ms, 1ms};

// The message of the write error Work raises; empty when it raises none.
template <typename Work> std::string WriteErrorOf(Work&& work)
{
    try {
        work();
    } catch (const EWriteError& e) {
        return e.what();
    }
    return {};
}

class LostSaves : public ::testing::Test {
protected:
    TTempDirectory Dir;
    std::string Folder = Dir.File("out");
    std::string Target = Folder + "/target";
    TSettings Settings;

    LostSaves() { std::filesystem::create_directory(Folder); }

    // An open file source over `count` passing frames at 25 frames per second.
    std::unique_ptr<TzebFileSource> OpenSource(TResults& results, uint32_t count)
    {
        TFixtureResultsFile file;
        file.Records = NumberedFixtureRecords(0, count);
        file.WriteTo(Dir.File("source.vxr"));
        auto source = std::make_unique<TzebFileSource>(Dir.File("source.vxr"), &results);
        EXPECT_TRUE(source->Open());
        source->ReadFrames();
        return source;
    }
};

TEST_F(LostSaves, WriterReportsFilesWhoseFolderWasRemoved)
{
    for (const bool removed : {false, true}) {
        std::filesystem::create_directory(Folder);
        auto results = MakeSaverTestSet(30, {5});
        TResultsSaverOptions options;
        options.Compression = 2;
        options.SaveImages = options.SaveMasks = true;
        bool error = false;
        TResultsSaver saver(Target, options, results.get(), false, error);
        ASSERT_FALSE(error);
        ASSERT_EQ(saver.WriteFrameRange(0, 0, 30, true), 30);
        if (removed)
            std::filesystem::remove_all(Folder);
        const std::string expected = removed ? "Stream write error" : "";
        EXPECT_EQ(WriteErrorOf([&] { saver.CheckFilesStillExist(); }), expected);
        EXPECT_EQ(WriteErrorOf([&] { saver.Finish(); }), expected);
        EXPECT_EQ(std::filesystem::exists(Target + ".vxr"), !removed);
    }
}

TEST_F(LostSaves, BackgroundSaveReportsAFolderRemovedBeforeTheFilesAreFinished)
{
    TResults results;
    auto source = OpenSource(results, 50);
    TAutoSaveThread thread(Target, &Settings, false, 0, 49, FastWaits);
    thread.SetFileSource(source.get());
    AwaitWorkDone(thread);
    EXPECT_FALSE(thread.GetError());
    std::filesystem::remove_all(Folder);
    thread.Terminate();
    thread.WaitFor();
    EXPECT_TRUE(thread.GetError());
    EXPECT_EQ(thread.GetErrorText(), "Stream write error");
}

// Runs in a child process: a live save whose source holds exactly the frames of its first write step,
// under a file-size limit that step passes. Exits 0 when the thread reports the failed write and
// finishes without being told to stop.
[[noreturn]] void LiveSaveAtTheLimitAndExit(
    TzebFileSource& source, const std::string& target, const TSettings& settings)
{
    IgnoreFileSizeLimitSignal();
    const rlimit limit{3000, 3000}; // the header (2454 bytes) and ten records
    ::setrlimit(RLIMIT_FSIZE, &limit);
    TAutoSaveThread thread(target, &settings, true, 0, INT32_MAX, FastWaits);
    thread.SetFileSource(&source);
    AwaitWorkDone(thread);
    const bool reported =
        thread.GetError() && thread.GetErrorText() == "Failed to write results to autosave results saver.";
    thread.Terminate();
    thread.WaitFor();
    std::exit(reported ? 0 : 1);
}

TEST_F(LostSaves, LiveSaveReportsAFailedFirstStep)
{
    // One second before a failure at 25 frames per second: the first step writes 25 + 20 frames.
    Settings.AutoSaveSecondsAroundFail = 1;
    TResults results;
    auto source = OpenSource(results, 45);
    EXPECT_EXIT(LiveSaveAtTheLimitAndExit(*source, Target, Settings), ::testing::ExitedWithCode(0), "");
}

// Runs in a child process: a writer that wrote the header and ten records, finished under a file-size
// limit those pass but the other ninety records do not. Exits 0 when finishing raises the write error.
[[noreturn]] void FinishAtTheLimitAndExit(const std::string& target)
{
    IgnoreFileSizeLimitSignal();
    auto results = MakeSaverTestSet(100);
    bool error = false;
    TResultsSaver saver(target, TResultsSaverOptions{}, results.get(), false, error);
    const bool started = !error && saver.WriteFrameRange(0, 0, 10, true) == 10;
    const rlimit limit{3000, 3000}; // the header (2454 bytes) and ten records
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::exit(started && WriteErrorOf([&] { saver.Finish(); }) == "Stream write error" ? 0 : 1);
}

TEST_F(LostSaves, FinishingReportsTheRemainderItCouldNotWrite)
{
    EXPECT_EXIT(FinishAtTheLimitAndExit(Target), ::testing::ExitedWithCode(0), "");
}

} // namespace
