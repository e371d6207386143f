// Saving a result set as a new set, without the dialog: the files written for each kind of set, the
// checks before writing, one thread per stream, cancelling, and the combined error text.
#include "app/rules/SaveJob.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "tests/app_rules/SaveJobTestSets.h"
#include "tests/support/TempDirectory.h"

namespace {

using namespace std::chrono_literals;

constexpr TAutoSaveWaits FastWaits{1ms, 1ms};
const std::string CreateError =
    "Error creating results file. Check you have permissions to write to the location of the results file.";

class SaveJobTest : public ::testing::Test {
protected:
    TTempDirectory SourceFolder, TargetFolder;
    std::vector<std::unique_ptr<TZebController>> Set;

    std::unique_ptr<TSaveJob> JobFor(TTestType testType, uint32_t frames, int32_t first, int32_t last)
    {
        Set = OpenSaveTestSet(SourceFolder.File("clip"), testType, frames);
        std::vector<TSaveStream> streams;
        for (const auto& controller : Set)
            streams.push_back({&controller->FileSource(), controller->FileName()});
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
    static std::optional<std::string> RunToEnd(
        TSaveJob& job, TSaveJobState expected = TSaveJobState::Finished)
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
        EXPECT_EQ(RunToEnd(*job), std::nullopt);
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
    EXPECT_EQ(RunToEnd(*job), std::nullopt);
    EXPECT_EQ(ReadSavedStream(Target("part.vxr")).Frames, 10);
}

TEST_F(SaveJobTest, ListsEveryExistingFileItWouldReplace)
{
    auto job = JobFor(ttCentreCutout, 5, 0, 4);
    std::ofstream(Target("out_cco.vxp")) << "x";
    std::ofstream(Target("out.vxm")) << "x";
    EXPECT_EQ(job->ExistingTargetFiles(Target("out.vxr"), piSomeImages),
        (std::vector{Target("out.vxm"), Target("out_cco.vxp")}));
    EXPECT_TRUE(job->ExistingTargetFiles(Target("out.vxr"), piNoImages).empty());
}

TEST_F(SaveJobTest, FindsATargetThatIsAFileOfTheSetBeingSaved)
{
    auto job = JobFor(ttCentreCutout, 5, 0, 4);
    EXPECT_EQ(
        job->TargetThatIsASource(SourceFolder.File("clip.vxr"), piNoImages), SourceFolder.File("clip.vxr"));
    // Through another spelling of the same folder, and as a sibling of another stream.
    const std::string indirect =
        (SourceFolder.Path() / ".." / SourceFolder.Path().filename() / "clip.x").string();
    EXPECT_EQ(job->TargetThatIsASource(indirect, piNoImages),
        (SourceFolder.Path() / ".." / SourceFolder.Path().filename() / "clip.vxr").string());
    EXPECT_EQ(job->TargetThatIsASource(Target("clip.vxr"), piAllImages), std::nullopt);
}

TEST_F(SaveJobTest, OneFailingStreamOfTwoGivesEveryThreadsText)
{
    auto job = JobFor(ttCentreCutout, 30, 0, 29);
    // The second stream's results file cannot be created: a folder that is not empty has its name.
    std::filesystem::create_directories(Target("out_cco.vxr"));
    std::ofstream(Target("out_cco.vxr") + "/keep") << "x";
    job->Start(Target("out.vxr"), Options(piNoImages), FastWaits);
    EXPECT_EQ(RunToEnd(*job, TSaveJobState::Failed), ". " + CreateError + ". ");
    EXPECT_FALSE(job->Running());
}

TEST_F(SaveJobTest, CancelBeforeTheSourceIsTakenWritesAndReportsNothing)
{
    auto job = JobFor(ttNone, 200, 0, 199);
    // The threads look for their source only after an hour, so the cancel comes first on any machine.
    job->Start(Target("out"), Options(piNoImages), {std::chrono::hours(1), 1ms});
    EXPECT_EQ(job->Wait(1ms, [](int32_t) { return false; }), TSaveJobState::Cancelled);
    EXPECT_EQ(job->Stop(), std::nullopt);
    EXPECT_TRUE(FolderListing(TargetFolder.Path()).empty());
}

TEST_F(SaveJobTest, ASetWithAStreamNotLoadedIsNotStarted)
{
    Set = OpenSaveTestSet(SourceFolder.File("clip"), ttCentreCutout, 5);
    TSaveJob job({{&Set[0]->FileSource(), Set[0]->FileName()}, {nullptr, ""}}, 0, 4);
    EXPECT_FALSE(job.AllStreamsLoaded());
    EXPECT_THROW(job.Start(Target("out"), Options(piNoImages), FastWaits), std::logic_error);
    EXPECT_FALSE(job.Running());
    EXPECT_EQ(job.Poll(), TSaveJobState::Finished);
}

} // namespace
