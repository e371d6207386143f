// The window shows what a set's files hold now, as writers of our own write them: pausing, stopping
// short, finishing, resuming, copying a finished set in, rewriting their records as they finish,
// writing another analysis over the set or putting one at its name. Each row of the table is a writer's
// steps on one small generated set, and what the window shows once they are done.
#include "tests/app/MainWindowTestSupport.h"

#include "results/files/ResultsFormat.h"
#include "results/pictures/PictureUtils.h"
#include "tests/support/PictureFileWriter.h"
#include "tests/views/InformationGridTestSupport.h"
#include "views/ZebFrameSequenceDisplay.h"
#include "views/ZebOverallInformationGrid.h"
#include "views/ZebSummaryInformationGrid.h"

#include <QTabBar>

#include <filesystem>
#include <functional>
#include <regex>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

constexpr uint32_t Busy = ResultsStatusFlag::BusyWriting;
// Frames 150 to 152 of every analysis fail; the rest pass.
constexpr uint32_t FirstFailing = 150, LastFailing = 152;

// A writer of one results file, the steps a table row takes, and the window it is watched in.
class WriterScenario : public TMainWindowTest, public ::testing::Test {
public:
    std::string Path = Folder.File("live.vxr");
    uint32_t Written = 0;

    static std::vector<TFixtureRecord> Records(uint32_t first, uint32_t count)
    {
        std::vector<TFixtureRecord> records = NumberedFixtureRecords(first, count);
        for (TFixtureRecord& record : records)
            if (record.FrameNumber >= FirstFailing && record.FrameNumber <= LastFailing)
                record.Luminance = 6;
        return records;
    }

    // An analysis of `frames` records written so far, started at `creation`.
    static TFixtureResultsFile Analysis(
        uint32_t frames, uint32_t total, uint32_t status, double creation = 46000.25)
    {
        TFixtureResultsFile file = FixtureSet(0);
        file.Header.FrameTotal = total;
        file.Header.StatusWord = status;
        file.Header.Creation = creation;
        file.Records = Records(0, frames);
        return file;
    }

    // The writer starts: its header and first records are in the file; then the viewer opens it.
    void StartAndOpen(uint32_t frames, uint32_t total, uint32_t status = Busy)
    {
        Analysis(frames, total, status).WriteTo(Path);
        Written = frames;
        Window->LoadResultsIntoTab(Path, 0);
    }
    void Append(uint32_t count)
    {
        AppendFixtureRecords(Path, 19, Records(Written, count));
        Written += count;
    }
    void SetStatus(uint32_t status) const { PatchFixtureWord(Path, ResultsHeaderOffset::StatusWord, status); }
    void SetTotal(uint32_t total) const { PatchFixtureWord(Path, ResultsHeaderOffset::FrameTotal, total); }

    // Time passes with the main timer running: four ticks (one read of a followed file) every 250 ms,
    // and with them a look at every set's files each second.
    void Pass(std::chrono::milliseconds time)
    {
        for (auto passed = 0ms; passed < time; passed += 250ms) {
            Now += 250ms;
            for (int i = 0; i < 4; ++i)
                Tick();
        }
    }
    // The writer writes `count` records in steps of ten, 250 ms apart.
    void WriteSteadily(uint32_t count)
    {
        for (uint32_t left = count; left > 0;) {
            const uint32_t step = std::min(10u, left);
            Append(step);
            left -= step;
            Pass(250ms);
        }
    }
    // The writer finishes: its busy bit cleared, and the viewer sees it quiet for long enough.
    void Finish()
    {
        SetStatus(0);
        Pass(6s);
    }

    TGridCell Verdict(TZebInformationGridBase& grid) const
    {
        RenderGrid(grid);
        return ValueCells(grid, 6).at(0);
    }
    TGridCell SummaryVerdict() const
    {
        return Verdict(*Window->findChild<TZebSummaryInformationGrid*>("FSummaryGrid"));
    }
    // The boxes shown, each with the set's path written as $.
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> boxes;
        for (const std::string& text : Prompter->ErrorTexts())
            boxes.push_back(std::regex_replace(text, std::regex(Path), "$$"));
        return boxes;
    }
};

const std::string StoppedAt100 =
    "The analysis writing $ stopped at frame 100; the results shown are partial.";
const std::string AnotherAnalysisBox =
    "The results file $ now holds another analysis; it is shown from its start.";

// A table row: the writer's steps once the set is open, and what the window shows at the end.
struct TScenario {
    const char* Name;
    std::function<void(WriterScenario&)> Steps;
    int32_t Frames;
    TStreamCondition Condition;
    const char* Verdict;
    TTrafficLight Light;
    std::vector<std::string> Boxes;
};

TEST_F(WriterScenario, TheWindowShowsWhatTheFilesHoldNow)
{
    const TScenario scenarios[] = {
        // An analysis that crashed: its partial results stay open, and the user is told once.
        {"CrashedShortOfItsTotal",
            [](WriterScenario& w) {
                w.StartAndOpen(100, 250);
                w.Pass(60s);
            },
            100, TStreamCondition::WriterStopped, "PASS (PARTIAL RESULTS)", TTrafficLight::None,
            {StoppedAt100}},
        {"CrashedAfterAFailure",
            [](WriterScenario& w) {
                w.StartAndOpen(200, 250);
                w.Pass(60s);
            },
            200, TStreamCondition::WriterStopped, "FAIL (PARTIAL RESULTS)", TTrafficLight::Fail,
            {"The analysis writing $ stopped at frame 200; the results shown are partial."}},
        // Healthy writers that pause are followed on, and nothing is told.
        {"PrerollOfEightSeconds",
            [](WriterScenario& w) {
                w.StartAndOpen(0, 250);
                w.Pass(8s);
                w.WriteSteadily(250);
                w.Finish();
            },
            250, TStreamCondition::Finished, "FAIL", TTrafficLight::Fail, {}},
        {"StallOfSevenSeconds",
            [](WriterScenario& w) {
                w.StartAndOpen(50, 250);
                w.Pass(7s);
                w.WriteSteadily(200);
                w.Finish();
            },
            250, TStreamCondition::Finished, "FAIL", TTrafficLight::Fail, {}},
        {"BufferFlushedEverySixSeconds",
            [](WriterScenario& w) {
                w.StartAndOpen(0, 750);
                for (int flush = 0; flush < 5; ++flush) {
                    w.Append(150);
                    w.Pass(6100ms);
                }
                w.Finish();
            },
            750, TStreamCondition::Finished, "FAIL", TTrafficLight::Fail, {}},
        // A writer that stopped and resumes is followed again, and told again only once it stops again.
        {"StopsResumesAndStopsAgain",
            [](WriterScenario& w) {
                w.StartAndOpen(100, 400);
                w.Pass(20s);
                w.WriteSteadily(100);
                ASSERT_EQ(w.Window->Controller(0)->State(), zebsAnalysing);
                w.Pass(45s);
            },
            200, TStreamCondition::WriterStopped, "FAIL (PARTIAL RESULTS)", TTrafficLight::Fail,
            {StoppedAt100, "The analysis writing $ stopped at frame 200; the results shown are partial."}},
        // A finished set still being copied in when opened.
        {"FinishedSetCopiedIn",
            [](WriterScenario& w) {
                w.StartAndOpen(100, 400, 0);
                w.Pass(1s);
                ASSERT_EQ(w.Window->Controller(0)->State(), zebsViewing);
                for (int piece = 0; piece < 3; ++piece) {
                    w.Append(100);
                    w.Pass(1500ms);
                    // Followed until the set holds its expected total.
                    ASSERT_EQ(w.Window->Controller(0)->State(), piece < 2 ? zebsAnalysing : zebsViewing);
                }
            },
            400, TStreamCondition::Finished, "FAIL", TTrafficLight::Fail, {}},
        // A writer that clears its busy bit for a while, then sets it again and writes on.
        {"BusyBitClearedForSevenSeconds",
            [](WriterScenario& w) {
                w.StartAndOpen(100, 250);
                w.SetStatus(0);
                w.Pass(7s);
                ASSERT_EQ(w.Window->Controller(0)->State(), zebsViewing);
                w.SetStatus(Busy);
                w.WriteSteadily(150);
                w.Finish();
            },
            250, TStreamCondition::Finished, "FAIL", TTrafficLight::Fail, {}},
        // A writer that paused at its expected total, then raised it and wrote on.
        {"TotalRaisedAfterAPauseAtIt",
            [](WriterScenario& w) {
                w.StartAndOpen(100, 100);
                w.Pass(6500ms);
                ASSERT_EQ(w.Window->Controller(0)->State(), zebsViewing);
                w.SetTotal(200);
                w.WriteSteadily(100);
                w.Finish();
            },
            200, TStreamCondition::Finished, "FAIL", TTrafficLight::Fail, {}},
        // A finished set over which another analysis is written in place, or put at its name.
        {"AnotherAnalysisWrittenInPlace",
            [](WriterScenario& w) {
                w.StartAndOpen(300, 300, 0);
                w.Pass(2s);
                TFixtureResultsFile other = Analysis(120, 120, 0, 46001.5);
                other.WriteTo(w.Path);
                w.Pass(2s);
            },
            120, TStreamCondition::Finished, "PASS", TTrafficLight::Pass, {AnotherAnalysisBox}},
        {"AnotherAnalysisRenamedOverIt",
            [](WriterScenario& w) {
                w.StartAndOpen(120, 120, 0);
                w.Pass(2s);
                Analysis(300, 300, 0, 46001.5).WriteTo(w.Path + ".part");
                std::filesystem::rename(w.Path + ".part", w.Path);
                w.Pass(2s);
            },
            300, TStreamCondition::Finished, "FAIL", TTrafficLight::Fail, {AnotherAnalysisBox}},
        {"TheSameAnalysisCopiedOverItByRename",
            [](WriterScenario& w) {
                w.StartAndOpen(100, 300, 0);
                w.Pass(2s);
                Analysis(300, 300, 0).WriteTo(w.Path + ".part");
                std::filesystem::rename(w.Path + ".part", w.Path);
                w.Pass(2s);
            },
            300, TStreamCondition::Finished, "FAIL", TTrafficLight::Fail, {AnotherAnalysisBox}},
        {"RestartedAnalysis",
            [](WriterScenario& w) {
                w.StartAndOpen(200, 400);
                w.Pass(2s);
                Analysis(0, 100, Busy, 46001.5).WriteTo(w.Path);
                w.Pass(2s);
                w.Written = 0;
                w.WriteSteadily(100);
                w.Finish();
            },
            100, TStreamCondition::Finished, "PASS", TTrafficLight::Pass, {AnotherAnalysisBox}},
        // A writer that rewrites the header's texts as it finishes: the same analysis, its texts taken.
        {"HeaderTextsToldAnewAtTheEnd",
            [](WriterScenario& w) {
                w.StartAndOpen(100, 100);
                TFixtureHeader header = Analysis(100, 100, 0).Header;
                header.ID_Extra = "Second pass";
                header.TabTitle = "Final";
                PatchFixtureBytes(w.Path, 0, FixtureHeaderBytes(header));
                w.Pass(2s);
                EXPECT_EQ(w.Window->Controller(0)->MaterialExtra(), "Second pass");
                EXPECT_EQ(w.TabCaption(0), "Final");
            },
            100, TStreamCondition::Finished, "PASS", TTrafficLight::Pass, {}},
    };
    for (const TScenario& s : scenarios) {
        SCOPED_TRACE(s.Name);
        Prompter->Boxes.clear();
        s.Steps(*this);
        Now += 501ms;
        Tick();
        const TZebController* shown = Window->Controller(0);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->GetFrameCount(), s.Frames);
        EXPECT_EQ(shown->Condition(), s.Condition);
        EXPECT_EQ(SummaryVerdict().Text, s.Verdict);
        EXPECT_EQ(Window->TrafficLight(), s.Light);
        EXPECT_EQ(Boxes(), s.Boxes);
        EXPECT_EQ(
            Window->MenuItem("mitmSaveResultsAs")->isEnabled(), s.Condition == TStreamCondition::Finished);
        Window->CloseCurrentResults(false);
        std::filesystem::remove(Path);
    }
}

// The writer appends its last records and clears its busy bit while the set loads: the busy bit read
// with the records makes the set followed, and the records written meanwhile are read.
TEST_F(WriterScenario, RecordsWrittenDuringTheLoadAreRead)
{
    Analysis(4000, 4100, Busy).WriteTo(Path);
    Written = 4000;
    bool wrote = false;
    Window->SetLoadProgressObserver([&] {
        if (std::exchange(wrote, true))
            return;
        Append(100);
        SetStatus(0);
    });
    Window->LoadResultsIntoTab(Path, 0);
    ASSERT_TRUE(wrote);
    Pass(1s);
    const TZebController* set = Window->Controller(0);
    EXPECT_EQ(set->GetFrameCount(), 4100);
    EXPECT_EQ(set->State(), zebsViewing);
    EXPECT_EQ(SummaryVerdict().Text, "FAIL");
    EXPECT_TRUE(Prompter->Boxes.empty());
}

// As it finishes, a writer rewrites the timecode of every record (the set's start moved to 10:00:00:00)
// before its final header: the followed set shows the timecodes the file now holds. A whole record
// before a damaged one is taken once the writer has finished.
TEST_F(WriterScenario, RecordsRewrittenAsTheWriterFinishesAreReadAgain)
{
    StartAndOpen(60, 0);
    std::vector<TFixtureRecord> tail = Records(60, 40);
    tail[20].FrameNumber = 3; // record 80 is damaged
    AppendFixtureRecords(Path, 19, tail);
    Pass(1s);
    const TZebController* set = Window->Controller(0);
    ASSERT_EQ(set->GetFrameCount(), 79);
    constexpr uint32_t TenHours = 10 * 3600 * 25;
    for (uint32_t record = 0; record < 100; ++record)
        PatchFixtureWord(Path,
            ResultsHeaderSize + size_t(record) * ResultsRecordSize + ResultsRecordOffset::TimeCode,
            TenHours + record);
    Finish();
    ASSERT_EQ(Window->Controller(0), set);
    EXPECT_EQ(set->GetFrameCount(), 80);
    EXPECT_EQ(FormatPackedTimeCode(set->GetFrame(0)->TimeCode), "10:00:00:00");
    EXPECT_EQ(FormatPackedTimeCode(set->GetFrame(79)->TimeCode), "10:00:03:04");
    EXPECT_EQ(Boxes(),
        std::vector<std::string>{"The results file $ is damaged: reading stopped at frame 80, and 20 "
                                 "records from there on were left unread. The results shown are partial."});
}

// A pictures file that the writer creates late, and pictures it writes after its busy bit was cleared:
// the strip shows each picture once it is there.
TEST_F(WriterScenario, PicturesThatAppearLateAreShown)
{
    constexpr int Size = 8;
    const auto colourOf = [](uint32_t frame) { return MakeColour(uint8_t(10 + 2 * frame), 200, 100); };
    const TFixturePictureFile pictures = FixtureSolidPictures(100, Size, colourOf);
    const std::vector<uint8_t> complete = pictures.Bytes();
    const std::vector<uint64_t> positions = pictures.EntryPositions();
    TFixtureResultsFile results = Analysis(100, 100, Busy);
    for (uint32_t frame = 0; frame < 100; ++frame)
        results.Records[frame].PictureRef = positions[frame];
    results.WriteTo(Path);
    Window->show();
    Window->LoadResultsIntoTab(Path, 0);
    Window->CurrentController()->SetCurrentFrame(60);
    Finish();
    ASSERT_EQ(Window->CurrentController()->State(), zebsViewing);

    auto& strip = *Window->findChild<TZebFrameSequenceDisplay*>("FFrameSequence");
    const auto thumbnailMiddle = [&](uint32_t frame) {
        return ThumbnailMiddle(
            RenderView(strip), strip, Window->CurrentController()->GetCurrentFrame(), frame);
    };
    EXPECT_NE(thumbnailMiddle(55), colourOf(55)); // no pictures file yet

    // The pictures file appears with the pictures of frames 0 to 57.
    WriteFixtureBytes(Folder.File("live.vxp"),
        std::vector<uint8_t>(complete.begin(), complete.begin() + std::ptrdiff_t(positions[58])));
    Pass(1s);
    EXPECT_EQ(thumbnailMiddle(55), colourOf(55));
    EXPECT_NE(thumbnailMiddle(60), colourOf(60));

    // The rest of the pictures are written.
    WriteFixtureBytes(Folder.File("live.vxp"), complete);
    Pass(1s);
    EXPECT_EQ(thumbnailMiddle(60), colourOf(60));
    EXPECT_EQ(thumbnailMiddle(55), colourOf(55));
}

// While a dialog that borrows the set's controllers is open (its own event loop runs the main timer),
// the sets are left alone: another analysis put at the set's name is loaded once the dialog is closed.
TEST_F(WriterScenario, ADialogOpenOnTheSetHoldsOffItsReload)
{
    StartAndOpen(120, 120, 0);
    const TZebController* shown = Window->Controller(0);
    Prompter->OnDialog = [&](QDialog&) {
        Analysis(300, 300, 0, 46001.5).WriteTo(Path + ".part");
        std::filesystem::rename(Path + ".part", Path);
        Pass(3s);
        EXPECT_EQ(Window->Controller(0), shown);
        EXPECT_TRUE(Prompter->Boxes.empty());
        return 0;
    };
    Window->MenuItem("mitmClipInformation")->trigger();
    Prompter->OnDialog = nullptr;
    Pass(1s);
    EXPECT_EQ(Window->Controller(0)->GetFrameCount(), 300);
    EXPECT_EQ(Boxes(), std::vector<std::string>{AnotherAnalysisBox});
}

// Three streams, one of which stops short while the others are written on, and one whose file
// appears only after the set was opened: each is shown as its files hold it, the stopped one alone
// is told, and the set's verdict weighs them all.
TEST_F(WriterScenario, ThreeStreamsAreWatchedEachOnItsOwn)
{
    const auto stream = [](uint32_t frames, uint32_t status, bool failing) {
        TFixtureResultsFile file = Analysis(frames, 250, status);
        file.Header.TestType = tt3DS;
        if (!failing)
            for (TFixtureRecord& record : file.Records)
                record.Luminance = 0;
        return file;
    };
    const std::string left = Folder.File("set_left.vxr"), right = Folder.File("set_right.vxr"),
                      bottom = Folder.File("set_bottom.vxr");
    stream(50, Busy, false).WriteTo(left);
    stream(100, Busy, false).WriteTo(right);
    Window->OpenResultsFile(left);
    ASSERT_EQ(Window->Controller(2), nullptr);
    Pass(3s);
    // The bottom stream appears three seconds in and fails.
    stream(250, 0, true).WriteTo(bottom);
    Pass(1s);
    ASSERT_NE(Window->Controller(2), nullptr);
    EXPECT_EQ(Window->Controller(2)->GetFrameCount(), 250);
    // The left stream is written on to its end while the right one has stopped at 100.
    for (uint32_t written = 50; written < 250; written += 10) {
        AppendFixtureRecords(left, 19, Records(written, 10));
        Pass(250ms);
    }
    Pass(12s);
    PatchFixtureWord(left, ResultsHeaderOffset::StatusWord, 0);
    Pass(6s);
    EXPECT_EQ(Window->Controller(0)->Condition(), TStreamCondition::Finished);
    EXPECT_EQ(Window->Controller(0)->GetFrameCount(), 250);
    EXPECT_EQ(Window->Controller(1)->Condition(), TStreamCondition::WriterStopped);
    EXPECT_EQ(Window->Controller(1)->GetFrameCount(), 100);
    EXPECT_EQ(Prompter->ErrorTexts(),
        std::vector<std::string>{
            "The analysis writing " + right + " stopped at frame 100; the results shown are partial."});
    EXPECT_EQ(Verdict(*Window->FOverallGrid).Text, "FAIL (PARTIAL RESULTS)");
    EXPECT_EQ(Window->FOverallGrid->Controllers().size(), 3u);
    EXPECT_EQ(Window->tabcResults->count(), 3);
    Now += 501ms;
    Tick();
    EXPECT_EQ(Window->TrafficLight(), TTrafficLight::Fail);
}

} // namespace
