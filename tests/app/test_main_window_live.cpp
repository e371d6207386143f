// The main timer: following growing sets, closing a broken-off analysis, and the traffic light.
#include "tests/app/MainWindowTestSupport.h"

#include "results/files/File64.h"
#include "results/files/ResultsFormat.h"
#include "tests/support/PictureFileWriter.h"
#include "tests/views/InformationGridTestSupport.h"
#include "views/ZebFrameSequenceDisplay.h"
#include "views/ZebLargeImageDisplay.h"
#include "views/ZebOverallInformationGrid.h"
#include "views/ZebSummaryInformationGrid.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTabBar>

#include <algorithm>
#include <filesystem>
#include <utility>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

constexpr uint32_t BusyBit = 1;

class MainWindowLive : public TMainWindowTest, public ::testing::Test {
protected:
    // A set the analyser is still writing: `frames` of `total` expected frames, busy bit set.
    std::string WriteGrowingSet(const std::string& name, uint32_t frames, uint32_t total)
    {
        TFixtureResultsFile file = FixtureSet(frames);
        file.Header.FrameTotal = total;
        file.Header.StatusWord = BusyBit;
        return Write(name, file);
    }

    void Append(const std::string& path, uint32_t first, uint32_t count)
    {
        AppendFixtureRecords(path, 19, NumberedFixtureRecords(first, count));
    }

    // The analyser's status word, rewritten in place as the analyser does.
    static void SetStatusWord(const std::string& path, uint32_t status)
    {
        PatchFixtureWord(path, ResultsHeaderOffset::StatusWord, status);
    }

    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            Tick();
    }

    // The analyser clears its busy bit; the polls that follow take its last record, and five quiet
    // seconds later following ends.
    void WriterFinishes(const std::string& path)
    {
        SetStatusWord(path, 0);
        Now += 1s;
        Ticks(4);
        Now += 6s;
        Ticks(4);
    }

    // The verdict row of the summary grid as painted now: its text and fill.
    TGridCell SummaryVerdict() const
    {
        auto& grid = *Window->findChild<TZebSummaryInformationGrid*>("FSummaryGrid");
        RenderGrid(grid);
        return ValueCells(grid, 6).at(0);
    }
};

TEST_F(MainWindowLive, FollowsAGrowingSetOnEveryFourthTick)
{
    const std::string path = WriteGrowingSet("live.vxr", 40, 100);
    Window->LoadResultsIntoTab(path, 0);
    TZebController* live = Window->Controller(0);
    ASSERT_EQ(live->State(), zebsAnalysing);
    EXPECT_EQ(live->GetCurrentFrame(), 38); // the last record read: the writer's last one waits
    EXPECT_FALSE(Window->MenuItem("mitmSaveResultsAs")->isEnabled());

    Append(path, 40, 20);
    Ticks(3);
    EXPECT_EQ(live->GetFrameCount(), 39); // the busy writer's last record waits for its successor
    Tick();
    EXPECT_EQ(live->GetFrameCount(), 59);
    EXPECT_EQ(live->GetCurrentFrame(), 58);
    EXPECT_EQ(Window->tmrMain->interval(), 10);

    // The analyser finishes and clears its busy bit: its last record is taken, and five quiet seconds
    // end the live state.
    SetStatusWord(path, 0);
    Ticks(4);
    EXPECT_EQ(live->GetFrameCount(), 60);
    Now += 6s;
    Ticks(4);
    EXPECT_EQ(live->State(), zebsViewing);
    EXPECT_EQ(Window->tmrMain->interval(), 5);
    EXPECT_TRUE(Window->MenuItem("mitmSaveResultsAs")->isEnabled());
    EXPECT_TRUE(Prompter->Boxes.empty());
}

// An analyser that reserves zeros ahead of its records, a mebibyte at a time, and writes each record's
// frame number before the rest, some of them between the viewer's polls: among them the last whole
// record slot of its first reserve. The followed set ends on exactly what was written and stays open;
// the zeros ahead of the writer are no damage.
TEST_F(MainWindowLive, PreallocatedSetEndsOnExactlyWhatWasWritten)
{
    const std::string path = Folder.File("live.vxr");
    TFixtureHeader header;
    header.StatusWord = BusyBit;
    header.FrameTotal = 0; // no total: only the zeros could make the set look partial
    const std::vector<uint8_t> headerBytes = FixtureHeaderBytes(header);
    bool error = false;
    TFile64 writer(path, TFile64::fmCreate, error);
    ASSERT_FALSE(error);
    writer.SetChunkSize(1);
    writer.Write(headerBytes.data(), int32_t(headerBytes.size()));
    Window->LoadResultsIntoTab(path, 0);
    TZebController* live = Window->Controller(0);
    ASSERT_EQ(live->State(), zebsAnalysing);

    constexpr uint32_t lastSlotOfTheFirstReserve = (1048576 - ResultsHeaderSize) / ResultsRecordSize - 1;
    std::vector<TFixtureRecord> records = NumberedFixtureRecords(0, 20000);
    for (TFixtureRecord& record : records)
        record.Red = uint8_t(record.FrameNumber % 3); // passing values that tell records apart
    for (const TFixtureRecord& record : records) {
        const std::vector<uint8_t> bytes = FixtureRecordBytes(record, 19);
        writer.Write(bytes.data(), 4); // the frame number
        const uint32_t frame = record.FrameNumber;
        if (frame % 2500 == 0 || frame == lastSlotOfTheFirstReserve) {
            Ticks(4);
            ASSERT_EQ(live->GetFrameCount(), int32_t(frame)) << frame;
            ASSERT_EQ(live->State(), zebsAnalysing) << frame;
        }
        writer.Write(bytes.data() + 4, int32_t(bytes.size() - 4));
    }
    Ticks(4);
    EXPECT_EQ(live->GetFrameCount(), 19999);
    EXPECT_EQ(SummaryVerdict().Text, "PASS (ANALYSING)");
    writer.SetSize(writer.Position());
    SetStatusWord(path, 0);
    Ticks(4);
    Now += 6s;
    Ticks(4);
    ASSERT_EQ(Window->Controller(0), live);
    EXPECT_EQ(live->State(), zebsViewing);
    ASSERT_EQ(live->GetFrameCount(), 20000);
    for (uint32_t i = 0; i < 20000; ++i)
        ASSERT_EQ(int(live->GetFrame(int32_t(i))->Red), int(records[i].Red) * 100) << i;
    EXPECT_EQ(SummaryVerdict().Text, "PASS");
    EXPECT_TRUE(Prompter->Boxes.empty());
}

// A finished set whose record 1000 carries a damaged frame number and whose only failure lies beyond
// it: what was read shows, and the user is told once, by the file, the first frame not read and the
// records left unread; the verdict is that of partial results.
TEST_F(MainWindowLive, DamagedFinishedSetSaysSoOnceAndReadsAsPartial)
{
    TFixtureResultsFile file = FixtureSet(3000);
    file.Header.FrameTotal = 0;
    file.Records[1000].FrameNumber = 744;
    for (uint32_t frame = 2000; frame <= 2010; ++frame)
        file.Records[frame].Luminance = 6;
    const std::string path = Write("damaged.vxr", file);
    Window->LoadResultsIntoTab(path, 0);
    Ticks(8);
    TZebController* set = Window->Controller(0);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->State(), zebsViewing);
    EXPECT_EQ(set->GetFrameCount(), 1000); // the record before the damaged one is whole
    EXPECT_EQ(Prompter->ErrorTexts(),
        std::vector<std::string>{"The results file " + path +
            " is damaged: reading stopped at frame 1000, and 2000 records from there on were left unread. "
            "The results shown are partial."});
    const TGridCell verdict = SummaryVerdict();
    EXPECT_EQ(verdict.Text, "PASS (PARTIAL RESULTS)");
    EXPECT_EQ(verdict.Fill, GridProvisionalColour);

    // Opened again, it is another set: told again, once.
    Window->LoadResultsIntoTab(path, 0);
    Ticks(8);
    EXPECT_EQ(Prompter->ErrorTexts().size(), 2u);
}

// The Complete Summary of a set whose streams differ: one whole and passing, one short of its expected
// total, one damaged with its failures past the damage. Its verdict is that of partial results, and
// the light gives none.
TEST_F(MainWindowLive, CompleteSummaryWeighsEveryStream)
{
    const auto stream = [](uint32_t frames, uint32_t total) {
        TFixtureResultsFile file = FixtureSet(frames);
        file.Header.TestType = tt3DS;
        file.Header.FrameTotal = total;
        return file;
    };
    TFixtureResultsFile bottom = stream(200, 0);
    bottom.Records[100].FrameNumber = 9;
    for (uint32_t frame = 150; frame < 160; ++frame)
        bottom.Records[frame].Luminance = 6;
    Write("set_right.vxr", stream(100, 200));
    Write("set_bottom.vxr", bottom);
    Window->OpenResultsFile(Write("set_left.vxr", stream(100, 100)));
    Now += 501ms;
    Ticks(4);
    ASSERT_NE(Window->Controller(2), nullptr);
    EXPECT_EQ(Window->Controller(2)->RecordsLeftUnread(), 100u);
    auto& grid = *Window->FOverallGrid;
    RenderGrid(grid);
    const TGridCell verdict = ValueCells(grid, 6).at(0);
    EXPECT_EQ(verdict.Text, "PASS (PARTIAL RESULTS)");
    EXPECT_EQ(verdict.Fill, GridProvisionalColour);
    EXPECT_EQ(Window->TrafficLight(), TTrafficLight::None);
}

// A finished three-stream set whose right stream holds 300 of its 450 frames: with the caution band on,
// its passing streams give neither a PASS nor a CAUTION light, nor an icon, as the grids read partial
// results; the right tab's own summary reads partial too.
TEST_F(MainWindowLive, ASetShortOfItsTotalShowsNoPassingLight)
{
    const auto stream = [](uint32_t frames) {
        TFixtureResultsFile file = FixtureSet(frames);
        file.Header.TestType = tt3DS;
        file.Header.FrameTotal = 450;
        file.Records[20].Luminance = 4; // a CAUTION
        return file;
    };
    Window->Settings().ShowCautionBand = true;
    Write("set_right.vxr", stream(300));
    Write("set_bottom.vxr", stream(450));
    Window->OpenResultsFile(Write("set_left.vxr", stream(450)));
    Now += 501ms;
    Ticks(4);
    EXPECT_EQ(Window->TrafficLight(), TTrafficLight::None);
    EXPECT_TRUE(QApplication::windowIcon().isNull());
    auto& grid = *Window->FOverallGrid;
    RenderGrid(grid);
    EXPECT_EQ(ValueCells(grid, 6).at(0).Text, "CAUTION (PARTIAL RESULTS)");
    EXPECT_EQ(SummaryVerdict().Text, "CAUTION");
    {
        const QSignalBlocker quiet(Window->tabcResults);
        Window->tabcResults->setCurrentIndex(1);
    }
    Window->UpdateDisplay();
    EXPECT_EQ(SummaryVerdict().Text, "CAUTION (PARTIAL RESULTS)");
}

// A writer that misnumbers record 100 and goes on writing: the reading stands at the damage, but the
// file still changes (appended to, or written into its reserve), so the set is followed for as long as
// it is written. Once the writer has finished, the damage is told as for a finished set.
TEST_F(MainWindowLive, DamagedLiveSetIsFollowedWhileItsWriterWrites)
{
    constexpr uint32_t Records = 600, Damaged = 100;
    std::vector<TFixtureRecord> records = NumberedFixtureRecords(0, Records);
    records[Damaged].FrameNumber = 7;
    const size_t headerSize = FixtureHeaderSize(19), recordSize = FixtureRecordSize(19);
    for (const bool preallocating : {false, true}) {
        SCOPED_TRACE(preallocating ? "Preallocating" : "Appending");
        Prompter->Boxes.clear();
        const std::string path = WriteGrowingSet("live.vxr", 50, Records);
        if (preallocating)
            AppendFixtureBytes(path, std::vector<uint8_t>((Records + 400 - 50) * recordSize, 0));
        Window->LoadResultsIntoTab(path, 0);
        TZebController* live = Window->Controller(0);
        const auto written = std::filesystem::last_write_time(path);
        for (uint32_t first = 50; first < Records; first += 10) {
            const std::vector<TFixtureRecord> step(records.begin() + first, records.begin() + first + 10);
            if (preallocating) {
                std::vector<uint8_t> bytes;
                for (const TFixtureRecord& record : step) {
                    const std::vector<uint8_t> one = FixtureRecordBytes(record, 19);
                    bytes.insert(bytes.end(), one.begin(), one.end());
                }
                PatchFixtureBytes(path, headerSize + first * recordSize, bytes);
                // Each step a later modification time, whatever the clock's granularity.
                std::filesystem::last_write_time(path, written + std::chrono::seconds(first));
            } else {
                AppendFixtureRecords(path, 19, step);
            }
            Now += 200ms;
            Ticks(4);
            ASSERT_EQ(Window->Controller(0), live) << first;
            ASSERT_EQ(live->State(), zebsAnalysing) << first;
            ASSERT_EQ(live->GetFrameCount(), int32_t(std::min(first + 9, Damaged - 1))) << first;
        }
        EXPECT_TRUE(Prompter->Boxes.empty());
        if (preallocating)
            std::filesystem::resize_file(path, headerSize + Records * recordSize);
        WriterFinishes(path);
        ASSERT_EQ(Window->Controller(0), live);
        EXPECT_EQ(live->State(), zebsViewing);
        EXPECT_EQ(Prompter->ErrorTexts(),
            std::vector<std::string>{"The results file " + path +
                " is damaged: reading stopped at frame 100, and 500 records from there on were left unread. "
                "The results shown are partial."});
        EXPECT_EQ(SummaryVerdict().Text, "PASS (PARTIAL RESULTS)");
    }
}

// A writer that dies after writing every frame its header expects, its busy bit still set: the
// analysis is complete, so after five quiet seconds the set is viewed with every record, the last one
// too, instead of being closed. Zeros the writer had reserved ahead are no records; a damaged record
// is told as in any finished set.
TEST_F(MainWindowLive, WriterThatDiedAfterItsLastFrameLeavesAViewableSet)
{
    struct TCase {
        const char* Name;
        uint32_t ReservedSlots;
        uint32_t DamagedAt; // 0: none
        int32_t Frames;
        TTrafficLight Light;
        size_t Boxes;
    };
    const TCase cases[] = {
        {"Appending", 0, 0, 200, TTrafficLight::Fail, 0},
        {"Preallocating", 300, 0, 200, TTrafficLight::Fail, 0},
        {"WithADamagedRecord", 0, 170, 170, TTrafficLight::Fail, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Prompter->Boxes.clear();
        TFixtureResultsFile file = FixtureSet(200);
        file.Header.FrameTotal = 200;
        file.Header.StatusWord = BusyBit;
        file.Records[150].Luminance = 6;
        if (c.DamagedAt)
            file.Records[c.DamagedAt].FrameNumber = 1;
        const std::string path = Write("died.vxr", file);
        AppendFixtureBytes(path, std::vector<uint8_t>(c.ReservedSlots * FixtureRecordSize(19), 0));
        Window->LoadResultsIntoTab(path, 0);
        TZebController* set = Window->Controller(0);
        Ticks(4);
        ASSERT_EQ(set->State(), zebsAnalysing);
        EXPECT_EQ(set->GetFrameCount(),
            c.DamagedAt ? int32_t(c.DamagedAt) - 1 : 199); // the busy writer's last record waits
        Now += 6s;
        Ticks(4);
        ASSERT_EQ(Window->Controller(0), set);
        EXPECT_EQ(set->State(), zebsViewing);
        EXPECT_EQ(set->GetFrameCount(), c.Frames);
        EXPECT_EQ(Prompter->ErrorTexts().size(), c.Boxes);
        EXPECT_EQ(Window->TrafficLight(), c.Light);
    }
}

// An analyser that writes each picture after the record that points to it, into a pictures file it
// extends ahead with zeros, one entry in pieces. While the set grows, the strip and the large display
// show what the file holds at the time (the picture being written in part); once the writer has
// finished, every frame shows its picture as written.
TEST_F(MainWindowLive, PicturesReadWhileTheSetGrewAreReadAgainAtTheEnd)
{
    constexpr int Size = 8;
    const auto colourOf = [](uint32_t frame) { return MakeColour(uint8_t(20 + 10 * frame), 200, 100); };
    const TFixturePictureFile pictures = FixtureSolidPictures(12, Size, colourOf);
    const std::vector<uint8_t> complete = pictures.Bytes();
    const std::vector<uint64_t> positions = pictures.EntryPositions();
    // Written so far: the entries before frame 9, and frame 9's magic, descriptor and first two rows.
    std::vector<uint8_t> partial(complete.begin(), complete.begin() + std::ptrdiff_t(positions[9] + 8 + 48));
    partial.resize(complete.size() + 4096, 0);
    WriteFixtureBytes(Folder.File("live.vxp"), partial);

    TFixtureResultsFile results = FixtureSet(12);
    results.Header.StatusWord = BusyBit;
    for (uint32_t frame = 0; frame < 12; ++frame)
        results.Records[frame].PictureRef = positions[frame];
    const std::string path = Write("live.vxr", results);
    Window->show(); // the views at their size in the window
    Window->LoadResultsIntoTab(path, 0);
    TZebController* live = Window->Controller(0);
    ASSERT_EQ(live->State(), zebsAnalysing);
    live->SetCurrentFrame(9);
    Window->UpdateDisplay();

    auto& strip = *Window->findChild<TZebFrameSequenceDisplay*>("FFrameSequence");
    auto& large = *Window->findChild<TZebLargeImageDisplay*>("FLargeImage");
    // The middle of frame's thumbnail in the strip, and of the large picture.
    const auto thumbnailMiddle = [&](const QImage& image, uint32_t frame) {
        return ThumbnailMiddle(image, strip, live->GetCurrentFrame(), frame);
    };
    const auto largeMiddle = [&] {
        const QImage image = RenderView(large);
        return PixelAt(image, image.width() / 2, image.height() / 2);
    };
    const QImage growing = RenderView(strip);
    EXPECT_EQ(thumbnailMiddle(growing, 8), colourOf(8));
    EXPECT_EQ(thumbnailMiddle(growing, 9), clBlack); // the rows not written yet
    EXPECT_EQ(largeMiddle(), clBlack);

    // Frame 10's picture, missing when first shown, is shown once it is written: a missing picture of a
    // growing set is asked for again.
    const auto largeCorner = [&] { return PixelAt(RenderView(large), 2, 2); };
    live->SetCurrentFrame(10);
    Window->UpdateDisplay();
    EXPECT_EQ(largeCorner(), clBlack);
    const auto entry10 = complete.begin() + std::ptrdiff_t(positions[10]);
    PatchFixtureBytes(Folder.File("live.vxp"), positions[10], {entry10, entry10 + 8 + Size * Size * 3});
    Ticks(4);
    EXPECT_EQ(largeCorner(), colourOf(10));
    live->SetCurrentFrame(9);
    Window->UpdateDisplay();
    EXPECT_EQ(largeMiddle(), clBlack);

    PatchFixtureBytes(Folder.File("live.vxp"), 0, complete);
    SetStatusWord(path, 0);
    Ticks(4);
    Now += 6s;
    Ticks(4);
    ASSERT_EQ(live->State(), zebsViewing);
    ASSERT_EQ(live->GetCurrentFrame(), 9);
    const QImage finished = RenderView(strip);
    for (uint32_t frame : {8u, 9u, 10u, 11u})
        EXPECT_EQ(thumbnailMiddle(finished, frame), colourOf(frame)) << frame;
    EXPECT_EQ(largeMiddle(), colourOf(9));
}

TEST_F(MainWindowLive, TicksDuringALoadWaitForIt)
{
    const std::string live = WriteGrowingSet("live.vxr", 40, 100);
    Window->LoadResultsIntoTab(live, 0);
    Append(live, 40, 20);
    HandOver(Write("handed.vxr", FixtureSet(10)));
    Window->tmrOpenFile->start();
    // While the next load processes events, the main timer ticks often enough to read, and the open
    // timer comes due: neither may read or open under the load.
    bool ticked = false;
    Window->SetLoadProgressObserver([&] {
        if (std::exchange(ticked, true))
            return;
        Ticks(4);
        Window->tmrOpenFileTimer();
    });
    Window->LoadResultsIntoTab(Write("other.vxr", FixtureSet(5000)), 1);
    ASSERT_TRUE(ticked);
    EXPECT_EQ(Window->Controller(0)->GetFrameCount(), 39); // the busy writer's last record waits
    EXPECT_TRUE(Window->tmrOpenFile->isActive());
    EXPECT_EQ(Window->Controller(1)->GetFrameCount(), 5000);

    // The ticks after the load do the work.
    Ticks(4);
    EXPECT_EQ(Window->Controller(0)->GetFrameCount(), 59);
    Window->tmrOpenFileTimer();
    EXPECT_FALSE(Window->tmrOpenFile->isActive());
    EXPECT_EQ(Window->Controller(0)->FileName(), Folder.File("handed.vxr"));
}

TEST_F(MainWindowLive, ReachingTheExpectedTotalWithTheBusyBitClearEndsTheLiveState)
{
    const std::string path = WriteGrowingSet("live.vxr", 40, 60);
    Window->LoadResultsIntoTab(path, 0);
    Append(path, 40, 20);
    SetStatusWord(path, 0);
    Ticks(4);
    ASSERT_EQ(Window->Controller(0)->GetFrameCount(), 60);
    Tick();
    EXPECT_EQ(Window->Controller(0)->State(), zebsViewing);
}

// While the busy bit is set a set is followed, whatever its count and expected total: one opened before
// its first record, and one whose writer goes on past the total it announced (also one that updates
// the total in place). Following ends once the writer has finished, on every record it wrote, with the
// total its header then holds.
TEST_F(MainWindowLive, BusyWriterIsFollowedWhateverItsCountAndTotal)
{
    struct TCase {
        const char* Name;
        uint32_t FramesAtOpen, TotalAtOpen, FramesWritten, TotalAtEnd;
    };
    const TCase cases[] = {
        {"BeforeItsFirstRecord", 0, 0, 100, 0},
        {"PastItsExpectedTotal", 20, 50, 120, 50},
        {"TotalUpdatedInPlace", 20, 50, 120, 120},
        {"AtItsExpectedTotal", 50, 50, 120, 120},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = WriteGrowingSet("live.vxr", c.FramesAtOpen, c.TotalAtOpen);
        Window->LoadResultsIntoTab(path, 0);
        TZebController* live = Window->Controller(0);
        ASSERT_EQ(live->State(), zebsAnalysing);
        Now += 501ms;
        Tick();
        if (c.FramesAtOpen == 0) {
            EXPECT_EQ(Window->TrafficLight(), TTrafficLight::None); // no frames: no verdict, never a PASS
        }

        // The writer goes on in steps, with a FAIL at frames 70 to 72, updating the total at record 20.
        for (uint32_t written = c.FramesAtOpen; written < c.FramesWritten;) {
            const uint32_t count = std::min(10u, c.FramesWritten - written);
            std::vector<TFixtureRecord> records = NumberedFixtureRecords(written, count);
            for (TFixtureRecord& record : records)
                if (record.FrameNumber >= 70 && record.FrameNumber <= 72)
                    record.Luminance = 6;
            AppendFixtureRecords(path, 19, records);
            written += count;
            if (written >= 20)
                PatchFixtureWord(path, ResultsHeaderOffset::FrameTotal, c.TotalAtEnd);
            Now += 1s;
            Ticks(4);
            ASSERT_EQ(live->State(), zebsAnalysing) << written;
        }
        WriterFinishes(path);
        ASSERT_EQ(Window->Controller(0), live);
        EXPECT_EQ(live->State(), zebsViewing);
        EXPECT_EQ(live->GetFrameCount(), int32_t(c.FramesWritten));
        EXPECT_EQ(live->GetFrameTotal(), c.TotalAtEnd);
        EXPECT_EQ(live->GetCurrentFrame(), int32_t(c.FramesWritten) - 1);
        Window->MenuItem("mitmGoBack")->trigger(); // Ctrl+Left: the previous failure
        EXPECT_EQ(live->GetCurrentFrame(), 70);
        Now += 501ms;
        Tick();
        EXPECT_EQ(Window->TrafficLight(), TTrafficLight::Fail);
        EXPECT_TRUE(Prompter->Boxes.empty());
    }
}

// An analysis whose writer went quiet short of its expected total, its busy bit still set (it crashed,
// or pauses): the set stays open with every record the file holds, as partial results, and the user is
// told once. A set marked for deletion is still closed, once it is shown.
TEST_F(MainWindowLive, QuietWriterLeavesPartialResultsAndAFileMarkedForDeletionIsClosed)
{
    const std::string path = WriteGrowingSet("live.vxr", 40, 100);
    HandOver(path + "\n" + Write("b.vxr", FixtureSet(10)));
    Window->tmrOpenFileTimer();
    Ticks(4); // the first read notes the time of the last growth
    Now += 14s;
    Ticks(4);
    ASSERT_EQ(Window->Controller(0)->State(), zebsAnalysing); // a writer may pause a while
    Now += 2s;
    Ticks(4); // still busy, but quiet for more than fifteen seconds
    TZebController* stopped = Window->Controller(0);
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(stopped->Condition(), TStreamCondition::WriterStopped);
    EXPECT_EQ(stopped->GetFrameCount(), 40); // the last record too: nothing writes it any more
    EXPECT_EQ(Prompter->ErrorTexts(),
        std::vector<std::string>{
            "The analysis writing " + path + " stopped at frame 40; the results shown are partial."});
    EXPECT_EQ(SummaryVerdict().Text, "PASS (PARTIAL RESULTS)");
    EXPECT_EQ(Window->TrafficLight(), TTrafficLight::None);
    Now += 60s;
    Ticks(8);
    EXPECT_EQ(Prompter->ErrorTexts().size(), 1u);

    // Marked for deletion while another tab is shown: closed only once its tab is shown.
    SetStatusWord(path, BusyBit | ResultsStatusFlag::MarkedForDeletion);
    {
        const QSignalBlocker quiet(Window->tabcResults);
        Window->tabcResults->setCurrentIndex(1);
    }
    Now += 2s;
    Ticks(4);
    ASSERT_EQ(Window->Controller(0), stopped);
    EXPECT_EQ(stopped->State(), zebsError);
    {
        const QSignalBlocker quiet(Window->tabcResults);
        Window->tabcResults->setCurrentIndex(0);
    }
    Tick();
    EXPECT_EQ(Window->Controller(0), nullptr);
    EXPECT_EQ(Prompter->ErrorTexts().back(), "Analysis terminated unexpectedly, results closed.");
    EXPECT_EQ(Window->StatusTexts(0)[0], "No Results Loaded");
}

// The analyser restarts into the same names and, before the next poll, has written more frames of its
// new analysis than the viewer had taken. The followed set takes none of them into the old analysis:
// the stream is loaded again from its start, with the new analysis alone, and the user is told once.
TEST_F(MainWindowLive, RestartedAnalysisIsLoadedAgainFromItsStart)
{
    const auto analysis = [](uint32_t frames, double creation, uint8_t luminance) {
        TFixtureResultsFile file = FixtureSet(frames);
        file.Header.FrameTotal = 1000;
        file.Header.StatusWord = BusyBit;
        file.Header.Creation = creation;
        for (TFixtureRecord& record : file.Records)
            record.Luminance = luminance;
        return file;
    };
    const std::string path = Write("live.vxr", analysis(100, 46000.25, 1));
    HandOver(path + "\n" + Write("other.vxr", FixtureSet(10)));
    Window->tmrOpenFileTimer();
    {
        const QSignalBlocker quiet(Window->tabcResults);
        Window->tabcResults->setCurrentIndex(1);
    }
    Ticks(4);
    ASSERT_EQ(Window->Controller(0)->GetFrameCount(), 99); // the busy writer's last record waits

    Write("live.vxr", analysis(150, 46001.5, 5));
    Ticks(4);
    Now += 1s; // the next look at the set's files
    Ticks(4);
    TZebController* reloaded = Window->Controller(0);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->State(), zebsAnalysing);
    ASSERT_EQ(reloaded->GetFrameCount(), 149);
    for (int32_t frame = 0; frame < 149; ++frame)
        ASSERT_EQ(reloaded->GetFrame(frame)->Luminance, 500) << frame;
    EXPECT_EQ(Prompter->ErrorTexts(),
        std::vector<std::string>{
            "The results file " + path + " now holds another analysis; it is shown from its start."});
    EXPECT_EQ(Window->CurrentTab(), 1);
}

// A set of one stream whose frames carry the given luminance (tenths; 3 = CAUTION, 5 = FAIL).
TFixtureResultsFile VerdictSet(uint8_t luminance, uint16_t testType = ttNone)
{
    TFixtureResultsFile file = FixtureSet(20);
    file.Header.TestType = testType;
    file.Records[10].Luminance = luminance;
    return file;
}

TEST_F(MainWindowLive, TrafficLightOfOneStream)
{
    struct TCase {
        uint8_t Luminance;
        bool CautionBand;
        TTrafficLight Light;
        const char* Text;
    };
    const TCase cases[] = {
        {0, true, TTrafficLight::Pass, "PASS"},
        {3, true, TTrafficLight::Caution, "CAUTION"},
        {3, false, TTrafficLight::Pass, "PASS"},
        {5, false, TTrafficLight::Fail, "FAIL"},
    };
    for (const TCase& c : cases) {
        Window->Settings().ShowCautionBand = c.CautionBand;
        Window->LoadResultsIntoTab(Write("set.vxr", VerdictSet(c.Luminance)), 0);
        Now += 501ms;
        Tick();
        EXPECT_EQ(Window->TrafficLight(), c.Light) << int(c.Luminance) << c.CautionBand;
        EXPECT_EQ(Window->lblTrafficLight->text().toStdString(), c.Text);
        EXPECT_FALSE(Window->pnlTrafficLight->isHidden());
    }
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    Window->CloseCurrentResults(false);
    Now += 501ms;
    Tick();
    EXPECT_EQ(Window->TrafficLight(), TTrafficLight::None);
    EXPECT_TRUE(Window->pnlTrafficLight->isHidden());
}

TEST_F(MainWindowLive, TrafficLightCombinesTheStreamsOfASet)
{
    struct TCase {
        uint8_t First, Second;
        TTrafficLight Light;
    };
    Window->Settings().ShowCautionBand = true;
    for (const TCase& c : {TCase{0, 3, TTrafficLight::Caution}, TCase{5, 0, TTrafficLight::Fail},
             TCase{3, 5, TTrafficLight::Fail}, TCase{0, 0, TTrafficLight::Pass}}) {
        HandOver(Write("a.vxr", VerdictSet(c.First, ttCentreCutout)) + "\n" +
            Write("b.vxr", VerdictSet(c.Second, ttCentreCutout)));
        Window->tmrOpenFileTimer();
        Now += 501ms;
        Tick();
        EXPECT_EQ(Window->TrafficLight(), c.Light) << int(c.First) << "/" << int(c.Second);
    }
}

TEST_F(MainWindowLive, TrafficLightIsRecomputedAtMostTwiceASecond)
{
    Window->Settings().ShowCautionBand = true;
    Window->LoadResultsIntoTab(Write("pass.vxr", VerdictSet(0)), 0);
    Now += 1ms;
    Tick();
    ASSERT_EQ(Window->TrafficLight(), TTrafficLight::Pass);
    Window->LoadResultsIntoTab(Write("fail.vxr", VerdictSet(5)), 0);
    Now += 400ms;
    Tick();
    EXPECT_EQ(Window->TrafficLight(), TTrafficLight::Pass);
    Now += 101ms;
    Tick();
    EXPECT_EQ(Window->TrafficLight(), TTrafficLight::Fail);
}

// A damaged set's traffic light shows a FAIL of what was read, and else no verdict (nor an icon): the
// records left unread may hold the failure.
TEST_F(MainWindowLive, DamagedSetShowsALightOnlyForAFailOfWhatWasRead)
{
    struct TCase {
        const char* Name;
        uint32_t FailAt;
        bool CautionBand;
        TTrafficLight Light;
    };
    const TCase cases[] = {
        {"FailPastTheDamage", 200, false, TTrafficLight::None},
        {"FailPastTheDamageCautionBefore", 200, true, TTrafficLight::None},
        {"FailBeforeTheDamage", 50, false, TTrafficLight::Fail},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Window->Settings().ShowCautionBand = c.CautionBand;
        Window->LoadResultsIntoTab(Write("pass.vxr", VerdictSet(0)), 0);
        Now += 501ms;
        Tick();
        ASSERT_EQ(Window->TrafficLight(), TTrafficLight::Pass);

        TFixtureResultsFile file = FixtureSet(300);
        file.Records[120].FrameNumber = 3;
        file.Records[60].Luminance = 4; // a CAUTION before the damage
        for (uint32_t frame = c.FailAt; frame < c.FailAt + 4; ++frame)
            file.Records[frame].Luminance = 6;
        // The box telling of the damage comes beside the light of what was read, not the PASS before.
        std::vector<TTrafficLight> lightsBesideBoxes;
        Prompter->OnBox = [&](const TFakePrompter::TBox&) {
            lightsBesideBoxes.push_back(Window->TrafficLight());
        };
        Window->LoadResultsIntoTab(Write("damaged.vxr", file), 0);
        Tick();
        EXPECT_EQ(lightsBesideBoxes, std::vector<TTrafficLight>{c.Light});
        Prompter->OnBox = nullptr;
        Now += 501ms;
        Tick();
        EXPECT_EQ(Window->TrafficLight(), c.Light);
        EXPECT_EQ(Window->pnlTrafficLight->isHidden(), c.Light == TTrafficLight::None);
        EXPECT_EQ(QApplication::windowIcon().isNull(), c.Light == TTrafficLight::None);
        Prompter->Boxes.clear();
    }
}

} // namespace
