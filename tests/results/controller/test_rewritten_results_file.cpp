// A followed results file that is cut and written anew by a new analysis: the reader takes nothing of
// the new analysis (no records, no pictures) and the controller ends the set with its error state,
// also when the new analysis is already longer than what was taken. A file whose writer only rewrites
// its status word, expected total or timecodes in place, or fills and cuts a zero-filled reserve, goes
// on being followed.
#include "results/controller/ZebController.h"
#include "results/files/ResultsFormat.h"
#include "results/files/ZebFileSource.h"

#include "tests/support/PictureFileWriter.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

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
    // `luminance`, followed by `zeroRecords` zero-filled records. An analysis started at another time
    // has another creation time in its header.
    void Write(uint32_t records, uint8_t luminance, uint32_t zeroRecords = 0, double creation = 46000.25)
    {
        TFixtureResultsFile file;
        file.Header.StatusWord = Busy;
        file.Header.Creation = creation;
        file.Header.FrameTotal = 1000;
        file.Records = NumberedFixtureRecords(0, records);
        for (TFixtureRecord& record : file.Records) {
            record.Luminance = luminance;
            record.PictureRef = PictureRefs[0];
        }
        std::vector<uint8_t> bytes = file.Bytes();
        bytes.resize(bytes.size() + size_t(zeroRecords) * FixtureRecordSize(19), 0);
        WriteFixtureBytes(Path, bytes);
    }

    // Overwrites four bytes of the file where they stand, as a writer updates a field in place.
    void Patch(size_t offset, uint32_t value) const { PatchFixtureWord(Path, offset, value); }

    static size_t RecordOffset(uint32_t index)
    {
        return ResultsHeaderSize + size_t(index) * ResultsRecordSize;
    }
};

TEST_F(RewrittenResultsFile, ReaderTakesNothingOnceTheFileIsShorterThanWhatWasRead)
{
    // The busy writer's last record is not taken: it may still be writing it.
    const struct {
        uint32_t OldRecords, Taken, NewRecords;
    } Cases[] = {
        {10, 9, 4}, // shorter than the records read
        {10, 9, 0}, // cut to a few bytes
        {0, 0, 0},  // a header read, no record yet
    };
    for (const auto& c : Cases) {
        Write(c.OldRecords, 1);
        TResults results;
        TzebFileSource source(Path, &results);
        ASSERT_TRUE(source.Open());
        source.ReadFrames();
        ASSERT_EQ(results.GetCount(), int32_t(c.Taken));
        if (c.NewRecords == 0)
            WriteFixtureBytes(Path, std::vector<uint8_t>(8, 0));
        else
            Write(c.NewRecords, 9);
        source.ReadFrames();
        EXPECT_TRUE(source.ResultsFileReplaced()) << c.OldRecords << " -> " << c.NewRecords;
        Write(40, 9); // the new analysis grows past the old length
        source.ReadFrames();
        EXPECT_EQ(results.GetCount(), int32_t(c.Taken));
        EXPECT_TRUE(source.ResultsFileReplaced());
        TImageHeader image;
        EXPECT_EQ(source.GetImage(0, image), -1);
    }
}

// Between two polls the file changes but is not shorter than what was taken. An analyser that restarted
// and has already written more records than were taken is noticed by its header or by the last record
// taken reading differently; a writer that only rewrites fields in place, and appends, is followed on.
TEST_F(RewrittenResultsFile, ChangesAreNoticedByContentWhenTheFileIsNotShorter)
{
    const struct {
        const char* Name;
        std::function<void()> Change;
        bool Rewritten;
    } Cases[] = {
        {"restart with another header", [this] { Write(150, 1, 0, 46001.5); }, true},
        {"restart with the same header, other records", [this] { Write(150, 9); }, true},
        {"status word, expected total and timecodes rewritten in place",
            [this] {
                Patch(ResultsHeaderOffset::StatusWord, 0x3C); // busy bit cleared, verdicts set
                Patch(ResultsHeaderOffset::FrameTotal, 150);
                Patch(RecordOffset(98) + ResultsRecordOffset::TimeCode, 90000); // the last one taken
                AppendFixtureRecords(Path, 19, NumberedFixtureRecords(100, 50));
            },
            false},
    };
    for (const auto& c : Cases) {
        Write(100, 1);
        TResults results;
        TzebFileSource source(Path, &results);
        ASSERT_TRUE(source.Open());
        source.ReadFrames();
        ASSERT_EQ(results.GetCount(), 99); // the busy writer's last record waits
        c.Change();
        source.ReadFrames();
        EXPECT_EQ(source.ResultsFileReplaced(), c.Rewritten) << c.Name;
        EXPECT_EQ(results.GetCount(), c.Rewritten ? 99 : 150) << c.Name;
        EXPECT_EQ(results.GetFrame(98)->Luminance, 100) << c.Name;
        TImageHeader image;
        EXPECT_EQ(source.GetImage(0, image), c.Rewritten ? -1 : 0) << c.Name;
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
    EXPECT_EQ(controller.GetFrameCount(), 9); // the busy writer's last record was never taken
    for (int32_t frame = 0; frame < 9; ++frame)
        EXPECT_EQ(controller.GetFrame(frame)->Luminance, 100) << frame; // the old analysis alone
    EXPECT_EQ(controller.GetFrameImage(1, image), -1);                  // no picture of the new one
}

TEST_F(RewrittenResultsFile, FillingAndCuttingAReservedZeroTailIsNoRewrite)
{
    Write(10, 1, 20); // the zero tail holds back the last written record
    TResults results;
    TzebFileSource source(Path, &results);
    ASSERT_TRUE(source.Open());
    source.ReadFrames();
    ASSERT_EQ(results.GetCount(), 9);
    Write(11, 1, 19); // one record more written into the reserve
    source.ReadFrames();
    ASSERT_FALSE(source.ResultsFileReplaced());
    ASSERT_EQ(results.GetCount(), 10);
    Write(12, 1); // the writer ends: one more record, the reserve cut off, its busy bit cleared
    Patch(ResultsHeaderOffset::StatusWord, 0);
    source.ReadFrames();
    EXPECT_FALSE(source.ResultsFileReplaced());
    EXPECT_EQ(results.GetCount(), 12);
}

} // namespace
