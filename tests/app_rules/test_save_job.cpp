// Saving a result set as a new set, without the dialog: the files written for each kind of set, each
// stream's own range, the expected total of a copy (of a damaged stream too), the checks before
// writing, one thread per stream, cancelling, and what a failed save reports and leaves behind (on full
// and read-only file systems too).
#include "app/rules/SaveJob.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "tests/app_rules/SaveJobTestSets.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/TempDirectory.h"

namespace {

using namespace std::chrono_literals;

constexpr TAutoSaveWaits FastWaits{1ms, 1ms};
const std::string CreateError =
    "Error creating results file. Check you have permissions to write to the location of the results file.";

std::vector<TStreamOutcome> Outcomes(const TSaveReport& report)
{
    std::vector<TStreamOutcome> outcomes;
    for (const TStreamReport& stream : report.Streams)
        outcomes.push_back(stream.Outcome);
    return outcomes;
}

std::vector<std::string> FileNames(const std::vector<std::string>& paths)
{
    std::vector<std::string> names;
    for (const std::string& path : paths)
        names.push_back(std::filesystem::path(path).filename().string());
    return names;
}

class SaveJobTest : public ::testing::Test {
protected:
    TTempDirectory SourceFolder, TargetFolder;
    std::vector<std::unique_ptr<TZebController>> Set;

    std::unique_ptr<TSaveJob> JobFor(TTestType testType, uint32_t frames, int32_t first, int32_t last)
    {
        return JobFor(
            testType, std::vector<uint32_t>(size_t(ResultsFileCount(testType)), frames), first, last);
    }

    std::unique_ptr<TSaveJob> JobFor(
        TTestType testType, const std::vector<uint32_t>& frames, int32_t first, int32_t last)
    {
        Set = OpenSaveTestSet(SourceFolder.File("clip"), testType, frames);
        std::vector<TSaveStream> streams;
        for (const auto& controller : Set)
            streams.push_back(SaveStreamOf(*controller));
        return std::make_unique<TSaveJob>(std::move(streams), first, last);
    }

    static TSettings Options(TVXPImageDensity images)
    {
        TSettings options;
        options.AutoSaveIncludeImages = images;
        options.AutoSaveSecondsAroundFail = 1;
        return options;
    }

    // Runs the save until its threads are done or one failed, however long that takes, and stops it.
    static TSaveReport RunToEnd(TSaveJob& job, TSaveJobState expected = TSaveJobState::Finished)
    {
        EXPECT_EQ(job.Wait(1ms, [](int32_t) { return true; }), expected);
        return job.Stop();
    }

    std::string Target(const std::string& name) const { return TargetFolder.File(name); }
};

struct TNamingCase {
    TTestType TestType;
    TVXPImageDensity Images;
    std::set<std::string> Written;
};

TEST_F(SaveJobTest, WritesTheFilesOfEveryStreamAndTheReaderReadsThemBack)
{
    const TNamingCase cases[] = {
        {ttNone, piAllImages, {"out.vxr", "out.vxp", "out.vxm"}},
        {ttNone, piNoImages, {"out.vxr"}},
        {ttCentreCutout, piAllImages,
            {"out.vxr", "out.vxp", "out.vxm", "out_cco.vxr", "out_cco.vxp", "out_cco.vxm"}},
        {ttCentreCutout, piNoImages, {"out.vxr", "out_cco.vxr"}},
        {tt3DS, piNoImages, {"out_left.vxr", "out_right.vxr", "out_bottom.vxr"}},
    };
    for (const TNamingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "test type " << int(c.TestType) << ", images " << int(c.Images));
        std::filesystem::remove_all(TargetFolder.Path() / "");
        std::filesystem::create_directories(TargetFolder.Path());
        auto job = JobFor(c.TestType, 30, 0, 29);
        std::set<std::string> planned;
        for (const std::string& file : job->TargetFiles(Target("out.vxr"), c.Images))
            planned.insert(std::filesystem::path(file).filename().string());
        EXPECT_EQ(planned, c.Written);

        job->Start(Target("out.vxr"), Options(c.Images), FastWaits);
        const TSaveReport report = RunToEnd(*job);
        EXPECT_FALSE(report.Failed);
        EXPECT_EQ(Outcomes(report),
            std::vector<TStreamOutcome>(size_t(ResultsFileCount(c.TestType)), TStreamOutcome::Written));
        EXPECT_EQ(FolderListing(TargetFolder.Path()), c.Written);
        for (int32_t i = 0; i < ResultsFileCount(c.TestType); ++i) {
            const TSavedStream saved =
                ReadSavedStream(Target("out" + ResultsFileSuffix(c.TestType, i) + ".vxr"));
            ASSERT_TRUE(saved.Opened);
            EXPECT_EQ(saved.Frames, 30);
            EXPECT_EQ(saved.Luminances, std::set<int16_t>{Set[size_t(i)]->GetFrame(0)->Luminance})
                << "stream " << i;
            EXPECT_EQ(saved.FramesWithPictures, c.Images == piAllImages ? 30 : 0);
        }
    }
}

TEST_F(SaveJobTest, SavesTheRangeRenumberedFromZero)
{
    auto job = JobFor(ttNone, 50, 10, 19);
    job->Start(Target("part"), Options(piNoImages), FastWaits);
    EXPECT_FALSE(RunToEnd(*job).Failed);
    EXPECT_EQ(ReadSavedStream(Target("part.vxr")).Frames, 10);
}

struct TRangeCase {
    const char* Name;
    int32_t First, Last;
    std::vector<int32_t> Saved; // frames of each stream's saved file; -1 for no file
};

TEST_F(SaveJobTest, EachStreamIsSavedOverItsOwnFrames)
{
    // Streams of 100, 40 and 25 frames, whichever tab the save started from.
    const TRangeCase cases[] = {
        {"whole set", 0, SaveToStreamEnd, {100, 40, 25}},
        {"section within every stream", 5, 14, {10, 10, 10}},
        {"section past the shorter streams' ends", 30, 59, {30, 10, -1}},
        {"section past every end", 200, 299, {-1, -1, -1}},
    };
    const char* names[] = {"out_left.vxr", "out_right.vxr", "out_bottom.vxr"};
    for (const TRangeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(TargetFolder.Path() / "");
        std::filesystem::create_directories(TargetFolder.Path());
        auto job = JobFor(tt3DS, {100, 40, 25}, c.First, c.Last);
        job->Start(Target("out.vxr"), Options(piAllImages), FastWaits);
        const TSaveReport report = RunToEnd(*job);
        EXPECT_FALSE(report.Failed);
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(names[i]);
            EXPECT_EQ(job->StreamRange(i).Empty(), c.Saved[i] < 0);
            EXPECT_EQ(report.Streams.at(i).FileName, Target(names[i]));
            EXPECT_EQ(report.Streams.at(i).Outcome,
                c.Saved[i] < 0 ? TStreamOutcome::NoFramesInRange : TStreamOutcome::Written);
            const TSavedStream saved = ReadSavedStream(Target(names[i]));
            EXPECT_EQ(saved.Opened ? saved.Frames : -1, c.Saved[i]);
            EXPECT_EQ(saved.FramesWithPictures, std::max(c.Saved[i], 0));
        }
        // A stream without frames in the range leaves no file at all.
        for (size_t i = 0; i < 3; ++i) {
            if (c.Saved[i] >= 0)
                continue;
            for (const char* extension : {".vxr", ".vxp", ".vxm"})
                EXPECT_FALSE(std::filesystem::exists(
                    TargetFolder.Path() / std::filesystem::path(names[i]).replace_extension(extension)));
        }
    }
}

struct TCopyTotalCase {
    const char* Name;
    uint32_t Records;       // the records the source file holds
    uint32_t SourceTotal;   // the expected total its header gives
    uint32_t DamagedRecord; // the record whose frame number is damaged; 0 for none
    int32_t First, Last;
    uint32_t CopyTotal; // the expected total of the copy; 0 when there is no copy
};

// The copy of a stream keeps the expected total of its source; the copy of a stream whose reading
// stopped at a damaged record gives at least the records its source file holds, read or not, so that it
// reads as partial results as its source does. Before the save, such a stream is named when it is
// saved at all.
TEST_F(SaveJobTest, TheCopyOfAStreamReadInPartReadsAsPartial)
{
    const TCopyTotalCase cases[] = {
        {"whole", 60, 60, 0, 0, SaveToStreamEnd, 60},
        {"short of its total", 40, 60, 0, 0, SaveToStreamEnd, 60},
        {"damaged, without a total", 60, 0, 30, 0, SaveToStreamEnd, 60},
        {"damaged, with a total of the records it holds", 60, 60, 30, 0, SaveToStreamEnd, 60},
        {"damaged, with a total beyond them", 60, 80, 30, 0, SaveToStreamEnd, 80},
        {"damaged, with a total within them", 60, 45, 30, 0, SaveToStreamEnd, 60},
        {"damaged, a section of what was read", 60, 0, 30, 5, 14, 60},
        {"damaged, a section past what was read", 60, 0, 30, 40, 49, 0},
    };
    for (const TCopyTotalCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(TargetFolder.Path() / "");
        std::filesystem::create_directories(TargetFolder.Path());
        const std::string source = WriteSaveTestStream(SourceFolder.File("clip"), ttNone, 0, c.Records);
        SetSaveTestFrameTotal(source, c.SourceTotal);
        if (c.DamagedRecord)
            DamageSaveTestRecord(source, c.DamagedRecord);
        Set.clear();
        Set.push_back(OpenSaveTestStream(source, 0));
        ASSERT_EQ(Set[0]->RecordsLeftUnread() > 0, c.DamagedRecord > 0);
        TSaveJob job({SaveStreamOf(*Set[0])}, c.First, c.Last);
        const TSaveRange range = job.StreamRange(0);
        EXPECT_EQ(job.StreamsWithRecordsLeftUnread(),
            c.DamagedRecord && !range.Empty() ? std::vector{source} : std::vector<std::string>{});

        job.Start(Target("out.vxr"), Options(piNoImages), FastWaits);
        EXPECT_FALSE(RunToEnd(job).Failed);
        const TSavedStream saved = ReadSavedStream(Target("out.vxr"));
        ASSERT_EQ(saved.Opened, c.CopyTotal > 0);
        if (!saved.Opened)
            continue;
        EXPECT_EQ(saved.Frames, range.Last - range.First + 1);
        EXPECT_EQ(saved.FrameTotal, c.CopyTotal);
    }
}

struct TExistingCase {
    const char* Name;
    TVXPImageDensity Images;
    int32_t First, Last;
    std::vector<std::string> Replaced, Deleted;
};

TEST_F(SaveJobTest, ListsEveryExistingFileItWouldReplaceOrDelete)
{
    // Streams of 20 and 10 frames; out.vxm, out_cco.vxr and out_cco.vxp exist.
    const TExistingCase cases[] = {
        {"with pictures", piSomeImages, 0, SaveToStreamEnd, {"out.vxm", "out_cco.vxr", "out_cco.vxp"}, {}},
        // Without images the writer deletes the pictures and mask files beside each results file.
        {"no images", piNoImages, 0, SaveToStreamEnd, {"out_cco.vxr"}, {"out.vxm", "out_cco.vxp"}},
        // A stream without frames in the range leaves no file of its name.
        {"second stream empty", piAllImages, 15, 19, {"out.vxm"}, {"out_cco.vxr", "out_cco.vxp"}},
    };
    for (const TExistingCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto job = JobFor(ttCentreCutout, {20, 10}, c.First, c.Last);
        for (const char* name : {"out.vxm", "out_cco.vxr", "out_cco.vxp"})
            std::ofstream(Target(name)) << "x";
        const TExistingTargets existing = job->ExistingTargetFiles(Target("out.vxr"), c.Images);
        EXPECT_EQ(FileNames(existing.Replaced), c.Replaced);
        EXPECT_EQ(FileNames(existing.Deleted), c.Deleted);
    }
    std::filesystem::remove_all(TargetFolder.Path() / "");
    std::filesystem::create_directories(TargetFolder.Path());
    EXPECT_TRUE(JobFor(ttCentreCutout, 5, 0, 4)->ExistingTargetFiles(Target("out.vxr"), piNoImages).Empty());
}

TEST_F(SaveJobTest, FindsATargetThatIsAFileOfTheSetBeingSaved)
{
    auto job = JobFor(ttCentreCutout, 5, 0, 4);
    EXPECT_EQ(job->TargetThatIsASource(SourceFolder.File("clip.vxr")), SourceFolder.File("clip.vxr"));
    // Through another spelling of the same folder, and as a sibling of another stream.
    const std::string indirect =
        (SourceFolder.Path() / ".." / SourceFolder.Path().filename() / "clip.x").string();
    EXPECT_EQ(job->TargetThatIsASource(indirect),
        (SourceFolder.Path() / ".." / SourceFolder.Path().filename() / "clip.vxr").string());
    EXPECT_EQ(job->TargetThatIsASource(Target("clip.vxr")), std::nullopt);
}

TEST_F(SaveJobTest, OneStreamThatCannotBeCreatedFailsTheSaveAndLeavesNoFileOfIt)
{
    auto job = JobFor(ttCentreCutout, 30, 0, 29);
    // The second stream's results file cannot be created: a folder that is not empty has its name.
    std::filesystem::create_directories(Target("out_cco.vxr"));
    std::ofstream(Target("out_cco.vxr") + "/keep") << "x";
    job->Start(Target("out.vxr"), Options(piAllImages), FastWaits);
    const TSaveReport report = RunToEnd(*job, TSaveJobState::Failed);
    EXPECT_TRUE(report.Failed);
    ASSERT_EQ(report.Streams.size(), 2u);
    // The first stream was either done or stopped when the failure was seen.
    EXPECT_NE(report.Streams[0].Outcome, TStreamOutcome::Failed);
    EXPECT_EQ(report.Streams[1].Outcome, TStreamOutcome::Failed);
    EXPECT_EQ(report.Streams[1].ErrorText, CreateError);
    EXPECT_EQ(FolderListing(TargetFolder.Path()), std::set<std::string>{"out_cco.vxr"});
    EXPECT_FALSE(job->Running());
}

TEST_F(SaveJobTest, AStreamWrittenCompletelyGoesWhenAnotherFailsWhileFinishing)
{
    auto job = JobFor(ttCentreCutout, 30, 0, 29);
    job->Start(Target("out.vxr"), Options(piAllImages), FastWaits);
    ASSERT_EQ(job->Wait(1ms, [](int32_t) { return true; }), TSaveJobState::Finished);
    // Both streams have done their work; the second one's results file is lost before it is finished.
    std::filesystem::remove(Target("out_cco.vxr"));
    const TSaveReport report = job->Stop();
    EXPECT_TRUE(report.Failed);
    EXPECT_EQ(Outcomes(report), (std::vector{TStreamOutcome::Written, TStreamOutcome::Failed}));
    EXPECT_EQ(report.Streams[1].ErrorText, "Stream write error");
    EXPECT_TRUE(FolderListing(TargetFolder.Path()).empty());
}

// Every stream either failed or was stopped by the failure, and nothing of the save is left.
void ExpectAFailedSaveLeftNothing(const TSaveReport& report, const std::filesystem::path& folder)
{
    EXPECT_TRUE(report.Failed);
    bool someFailed = false;
    for (const TStreamReport& stream : report.Streams) {
        EXPECT_NE(stream.Outcome, TStreamOutcome::Written) << stream.FileName;
        someFailed = someFailed || stream.Outcome == TStreamOutcome::Failed;
    }
    EXPECT_TRUE(someFailed);
    EXPECT_TRUE(FolderListing(folder).empty());
}

TEST_F(SaveJobTest, AFullDiskLeavesNoFileOfTheSave)
{
    // Results files of 2454 + 54 x 3000 bytes, and pictures: more than the disk holds (or, without the
    // right to mount, than a file may grow to).
    auto job = JobFor(ttCentreCutout, 3000, 0, 2999);
    const TSmallFileSystem disk(TSmallFileSystem::Full, 96 * 1024);
    if (!disk.Ready())
        GTEST_SKIP() << "no small file system: " << disk.Why();
    job->Start(disk.File("out.vxr"), Options(piAllImages), FastWaits);
    const TSaveReport report = RunToEnd(*job, TSaveJobState::Failed);
    ExpectAFailedSaveLeftNothing(report, disk.Path());
}

TEST_F(SaveJobTest, AReadOnlyFolderFailsEveryStreamAndLeavesNothing)
{
    auto job = JobFor(tt3DS, 30, 0, 29);
    const TSmallFileSystem disk(TSmallFileSystem::ReadOnly);
    if (!disk.Ready())
        GTEST_SKIP() << "no read-only file system: " << disk.Why();
    job->Start(disk.File("out.vxr"), Options(piNoImages), FastWaits);
    const TSaveReport report = RunToEnd(*job, TSaveJobState::Failed);
    ExpectAFailedSaveLeftNothing(report, disk.Path());
    for (const TStreamReport& stream : report.Streams) {
        if (stream.Outcome == TStreamOutcome::Failed) {
            EXPECT_EQ(stream.ErrorText, CreateError);
        }
    }
}

TEST_F(SaveJobTest, CancelBeforeTheSourceIsTakenWritesAndReportsNothing)
{
    auto job = JobFor(ttNone, 200, 0, 199);
    // The threads look for their source only after an hour, so the cancel comes first on any machine.
    job->Start(Target("out"), Options(piNoImages), {std::chrono::hours(1), 1ms});
    EXPECT_EQ(job->Wait(1ms, [](int32_t) { return false; }), TSaveJobState::Cancelled);
    const TSaveReport report = job->Stop();
    EXPECT_FALSE(report.Failed);
    EXPECT_EQ(Outcomes(report), std::vector{TStreamOutcome::Stopped});
    EXPECT_TRUE(FolderListing(TargetFolder.Path()).empty());
}

TEST_F(SaveJobTest, ASetWithAStreamNotLoadedIsNotStarted)
{
    Set = OpenSaveTestSet(SourceFolder.File("clip"), ttCentreCutout, 5);
    TSaveJob job({SaveStreamOf(*Set[0]), {}}, 0, 4);
    EXPECT_FALSE(job.AllStreamsLoaded());
    EXPECT_THROW(job.Start(Target("out"), Options(piNoImages), FastWaits), std::logic_error);
    EXPECT_FALSE(job.Running());
    EXPECT_EQ(job.Poll(), TSaveJobState::Finished);
}

} // namespace
