// A followed results file that is cut and written anew by a new analysis: the reader takes nothing of
// the new analysis (no records, no pictures) and the controller ends the set with its error state.
// A file that only loses a zero-filled tail its writer had reserved goes on being followed.
#include "results/controller/ZebController.h"
#include "results/files/ResultsFormat.h"
#include "results/files/ZebFileSource.h"

#include "tests/support/PictureFileWriter.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr uint32_t Busy = ResultsStatusFlag::BusyWriting;

class RewrittenResultsFile : public ::testing::Test {
protected:
    TTempDirectory Dir;
    std::string Path = Dir.File("live.vxr");
    std::vector<uint64_t> PictureRefs;

    RewrittenResultsFile()
    {
        TFixturePictureFile pictures;
        pictures.Width = 2;
        pictures.Height = 1;
        pictures.Entries.push_back(FixtureEntry(1, std::vector<uint8_t>(6, 77)));
        pictures.WriteTo(Dir.File("live.vxp"));
        PictureRefs = pictures.EntryPositions();
    }

    // Writes (in place: the same file, cut first) an analysis of `records` frames whose luminance is
    // `luminance`, followed by `zeroRecords` zero-filled records.
    void Write(uint32_t records, uint8_t luminance, uint32_t zeroRecords = 0)
    {
        TFixtureResultsFile file;
        file.Header.StatusWord = Busy;
        file.Records = NumberedFixtureRecords(0, records);
        for (TFixtureRecord& record : file.Records) {
            record.Luminance = luminance;
            record.PictureRef = PictureRefs[0];
        }
        std::vector<uint8_t> bytes = file.Bytes();
        bytes.resize(bytes.size() + size_t(zeroRecords) * FixtureRecordSize(19), 0);
        WriteFixtureBytes(Path, bytes);
    }
};

TEST_F(RewrittenResultsFile, ReaderTakesNothingOnceTheFileIsShorterThanWhatWasRead)
{
    const struct {
        uint32_t OldRecords, NewRecords;
    } Cases[] = {
        {10, 4}, // shorter than the records read
        {10, 0}, // cut to a few bytes
        {0, 0},  // a header read, no record yet
    };
    for (const auto& c : Cases) {
        Write(c.OldRecords, 1);
        TResults results;
        TzebFileSource source(Path, &results);
        ASSERT_TRUE(source.Open());
        source.ReadFrames();
        ASSERT_EQ(results.GetCount(), int32_t(c.OldRecords));
        if (c.NewRecords == 0)
            WriteFixtureBytes(Path, std::vector<uint8_t>(8, 0));
        else
            Write(c.NewRecords, 9);
        source.ReadFrames();
        EXPECT_TRUE(source.ResultsFileReplaced()) << c.OldRecords << " -> " << c.NewRecords;
        Write(40, 9); // the new analysis grows past the old length
        source.ReadFrames();
        EXPECT_EQ(results.GetCount(), int32_t(c.OldRecords));
        EXPECT_TRUE(source.ResultsFileReplaced());
        TImageHeader image;
        EXPECT_EQ(source.GetImage(0, image), -1);
    }
}

TEST_F(RewrittenResultsFile, ControllerEndsTheSetWithItsErrorState)
{
    Write(10, 1);
    TZebController controller(Path, 0);
    ASSERT_TRUE(controller.Open());
    controller.ReadNewFrames();
    TImageHeader image;
    ASSERT_EQ(controller.GetFrameImage(0, image), 0);
    controller.UpdateLiveState(false);
    EXPECT_EQ(controller.State(), zebsAnalysing);

    Write(3, 9);
    controller.UpdateLiveState(false);
    EXPECT_EQ(controller.State(), zebsError);
    Write(40, 9);
    controller.UpdateLiveState(false);
    EXPECT_EQ(controller.State(), zebsError);
    EXPECT_EQ(controller.GetFrameCount(), 10);
    for (int32_t frame = 0; frame < 10; ++frame)
        EXPECT_EQ(controller.GetFrame(frame)->Luminance, 100) << frame; // the old analysis alone
    EXPECT_EQ(controller.GetFrameImage(1, image), -1);                  // no picture of the new one
}

TEST_F(RewrittenResultsFile, CuttingAReservedZeroTailIsNoRewrite)
{
    Write(10, 1, 20); // the zero tail holds back the last written record
    TResults results;
    TzebFileSource source(Path, &results);
    ASSERT_TRUE(source.Open());
    source.ReadFrames();
    ASSERT_EQ(results.GetCount(), 9);
    Write(12, 1); // the writer ends: two more records, the reserve cut off
    source.ReadFrames();
    EXPECT_FALSE(source.ResultsFileReplaced());
    EXPECT_EQ(results.GetCount(), 12);
}

} // namespace
