// The controller over result sets written to disk: opening, the shown names, the values derived from
// the header, and following a results file that is still growing (on a clock the test moves).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "results/controller/ZebController.h"
#include "results/files/ResultsFileNaming.h"
#include "results/files/ResultsFormat.h"
#include "results/model/Errors.h"
#include "tests/support/OpenedFixtureSet.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"

namespace {

using namespace std::chrono_literals;
using TClockTime = std::chrono::steady_clock::time_point;

// Status bits as they sit in a header's StatusWord. Busy is the default status
// LiveFollowing::Start writes; MarkedForDeletion is only ever combined with it.
constexpr uint32_t Busy = ResultsStatusFlag::BusyWriting;
constexpr uint32_t MarkedForDeletion = ResultsStatusFlag::MarkedForDeletion;

// Packs the standard into the low byte of AnalysisWord, the source type into the next byte and the
// analysed area into the third. For example, standard 2 with source 4 gives 2 + 4·256 = 1026 in
// the low two bytes, plus the area times 65536.
TFixtureHeader HeaderWith(uint8_t Standard, uint8_t Source, uint8_t Area)
{
    TFixtureHeader Header;
    Header.AnalysisWord = uint32_t(Standard) | uint32_t(Source) << 8 | uint32_t(Area) << 16;
    return Header;
}

// A one-file set with this header and a few numbered, passing records.
TFixtureResultsFile FileWith(const TFixtureHeader& Header, uint32_t Records = 3)
{
    TFixtureResultsFile File;
    File.Header = Header;
    File.Records = NumberedFixtureRecords(0, Records);
    return File;
}

TEST(ZebController, StartsIdleWithPlaceholderNames)
{
    // Nothing is read before Open. Every check down to NeedRefresh is of the controller as
    // constructed: the tag and name as given, idle, frame 0, no cautions.
    TZebController Controller("/nonexistent/set.vxr", 2);
    EXPECT_EQ(Controller.Tag(), 2);
    EXPECT_EQ(Controller.FileName(), "/nonexistent/set.vxr");
    EXPECT_EQ(Controller.State(), zebsIdle);
    EXPECT_EQ(Controller.OverlayMask(), zebmtNone);
    EXPECT_EQ(Controller.GetCurrentFrame(), 0);
    EXPECT_FALSE(Controller.Initialised());
    EXPECT_FALSE(Controller.GetCautionsEnabled());
    EXPECT_FALSE(Controller.NeedRefresh());

    EXPECT_FALSE(Controller.Open()); // a missing file is no error, just not opened
    // After the failed Open the names fall back as for a zero header. The company and analysis
    // show "Unknown", standard 0 is named "Ofcom (ITU)" and source 0 "None".
    EXPECT_EQ(Controller.GetCompanyName(), "Unknown");
    EXPECT_EQ(Controller.GetAnalysisName(), "Unknown");
    EXPECT_EQ(Controller.GetStandardName(), "Ofcom (ITU)");
    EXPECT_EQ(Controller.GetSourceTypeName(), "None");
}

TEST(ZebController, ForeignFileRaisesTheReadersError)
{
    TTempDirectory Dir;
    TFixtureResultsFile File;
    // A magic word other than the format's makes Open throw EzebFileError, where the missing file
    // above only returned false.
    File.Header.Magic = 0x414141;
    File.WriteTo(Dir.File("foreign.vxr"));
    TZebController Controller(Dir.File("foreign.vxr"), 0);
    EXPECT_THROW(Controller.Open(), EzebFileError);
}

TEST(ZebController, NamesAndTheirFallbacks)
{
    // Each row gives the header's names and codes and what the getters must show. An empty company
    // shows "Unknown", and a set analysis name is shown as stored. Per the rows, an empty analysis
    // name shows the standard's name, with 2 and 7 both named "Unknown Standard".
    const struct {
        const char* Company;
        const char* Analysis;
        uint8_t Standard;
        uint8_t Source;
        const char* ShownCompany;
        const char* ShownAnalysis;
        const char* SourceName;
    } Cases[] = {
        {"", "", 0, 0, "Unknown", "Ofcom (ITU)", "None"},
        {"Acme", "", 1, 1, "Acme", "ZEB-NG", "Movie File"},
        {"", "", 2, 4, "Unknown", "Unknown Standard", "SDI"},
        {"", "", 3, 5, "Unknown", "Japan NAB 2006", "Decklink Composite"},
        {"", "", 4, 9, "Unknown", "ZEB-NG_DS", "Decklink HDMI"},
        {"", "", 7, 3, "Unknown", "Unknown Standard", "SVideo"},
        {"Acme", "House rules", 2, 8, "Acme", "House rules", "Decklink Component"},
    };
    for (const auto& c : Cases) {
        // The area is fixed, so only the standard and source vary. GetAnalysisStandard returns the
        // raw low byte even where the standard has no name (7).
        TFixtureHeader Header = HeaderWith(c.Standard, c.Source, aa169);
        Header.CompanyName = c.Company;
        Header.AnalysisName = c.Analysis;
        TOpenedFixtureSet Set(FileWith(Header));
        ASSERT_TRUE(Set.Opened);
        const TZebController& Controller = *Set.Controller;
        EXPECT_EQ(Controller.GetCompanyName(), c.ShownCompany) << "standard " << int(c.Standard);
        EXPECT_EQ(Controller.GetAnalysisName(), c.ShownAnalysis) << "standard " << int(c.Standard);
        EXPECT_EQ(Controller.GetAnalysisStandard(), c.Standard);
        EXPECT_EQ(Controller.GetSourceTypeName(), c.SourceName) << "source " << int(c.Source);
    }
}

TEST(ZebController, OpenTakesOverTheHeader)
{
    // Standard 0, source 1 and the left 3DS area, so AnalysisArea must come back as aa3DSLeft from
    // the third byte.
    TFixtureHeader Header = HeaderWith(0, 1, aa3DSLeft);
    Header.TabTitle = "Left eye";
    Header.ID_Title = "Feature";
    // The group result sits above GroupResultShift with the subliminals bit beside it. The busy
    // bit stays clear, so IsWriting is false and all 12 records are counted.
    Header.StatusWord =
        uint32_t(rstCaution) << ResultsStatusFlag::GroupResultShift | ResultsStatusFlag::SubliminalsAvailable;
    TOpenedFixtureSet Set(FileWith(Header, 12));
    ASSERT_TRUE(Set.Opened);
    TZebController& Controller = *Set.Controller;
    EXPECT_TRUE(Controller.Initialised());
    EXPECT_EQ(Controller.TabTitle(), "Left eye");
    EXPECT_EQ(Controller.AnalysisArea(), aa3DSLeft);
    // The version is read from the fixture's header; LiveFollowing::Append passes the same 19 when
    // it adds records.
    EXPECT_EQ(Controller.ResultsFileVersion(), 19);
    EXPECT_EQ(Controller.GroupResult(), rstCaution);
    EXPECT_TRUE(Controller.SubliminalsAvailable());
    EXPECT_FALSE(Controller.IsWriting());
    EXPECT_FALSE(Controller.HasMask());
    EXPECT_EQ(Controller.GetFrameCount(), 12);
    EXPECT_EQ(Controller.MaterialTitle(), "Feature");
    // SetMaterialTitle writes into the header held by Results(), so MaterialTitle and ID_Title
    // stay one value.
    Controller.SetMaterialTitle("Trailer");
    EXPECT_EQ(Controller.Results().Header().ID_Title, "Trailer");
    // The caution band is the viewer's own switch: the main window sets it after opening.
    EXPECT_FALSE(Controller.GetCautionsEnabled());
}

TEST(ZebController, RatesFromTheHeader)
{
    // Each row gives a rate, the drop flag and the interlacing, then the expected timecode base
    // and field rate. Interlaced rates double (25 to 50, 24 to 48), and drop frame gives 59.94 for
    // interlaced 30 and progressive 60. The last row, 29 with unknown interlacing, comes out as
    // base 25 and 50 fields.
    const struct {
        uint16_t FrameRate;
        bool DropFrame;
        uint8_t Interlacing;
        int32_t Base;
        double FieldRate;
    } Cases[] = {
        {25, false, ilTopFieldFirst, 25, 50.0},
        {30, true, ilTopFieldFirst, 30, 59.94},
        {30, false, ilProgressive, 30, 30.0},
        {60, true, ilProgressive, 60, 59.94},
        {60, false, ilProgressive, 60, 60.0},
        {20, false, ilProgressive, 20, 20.0},
        {24, false, ilBottomFieldFirst, 24, 48.0},
        {50, false, ilProgressive, 50, 50.0},
        {29, false, ilUnknown, 25, 50.0},
    };
    for (const auto& c : Cases) {
        TFixtureHeader Header;
        Header.FrameRate = c.FrameRate;
        // Drop frame is a bit of HeaderFlags, separate from the numeric rate.
        Header.HeaderFlags = c.DropFrame ? ResultsHeaderFlag::DropFrame : 0;
        Header.FrameInterlacing = c.Interlacing;
        TOpenedFixtureSet Set(FileWith(Header));
        ASSERT_TRUE(Set.Opened);
        EXPECT_EQ(Set.Controller->GetTimeCodeBase(), c.Base)
            << "rate " << c.FrameRate << " drop " << c.DropFrame;
        EXPECT_DOUBLE_EQ(Set.Controller->GetFieldRate(), c.FieldRate)
            << "rate " << c.FrameRate << " drop " << c.DropFrame << " interlacing " << int(c.Interlacing);
    }
}

TEST(ZebController, AspectRatioByAnalysedArea)
{
    // Each row gives the area, the standard and the expected ratio. The standard can change the
    // result for one area: aa169 gives 16/9 with standard 0 but 4/3 with standard 4, and aa43 with
    // standard 1 gives 16/9.
    const struct {
        uint8_t Area;
        uint8_t Standard;
        double Ratio;
    } Cases[] = {
        {aaDSDual, 0, 2.0 / 3.0},
        {aa169, 4, 4.0 / 3.0},
        {aa169, 0, 16.0 / 9.0},
        {aaDSTop, 0, 4.0 / 3.0},
        {aaDSModeC, 4, 4.0 / 3.0},
        {aa3DSLeft, 4, 5.0 / 3.0},
        {aa3DSRight, 0, 5.0 / 3.0},
        {aa3DSBottom, 0, 4.0 / 3.0},
        {aa43, 1, 16.0 / 9.0},
        {aaNone, 4, 4.0 / 3.0},
    };
    for (const auto& c : Cases) {
        TOpenedFixtureSet Set(FileWith(HeaderWith(c.Standard, 0, c.Area)));
        ASSERT_TRUE(Set.Opened);
        EXPECT_DOUBLE_EQ(Set.Controller->GetAspectRatio(), c.Ratio)
            << "area " << int(c.Area) << " standard " << int(c.Standard);
    }
}

TEST(ZebController, ResultsFileCountOfTheTestType)
{
    // Each row gives the number of result files a test type produces: centre cutout 2, 3DS 3,
    // watershed 2, the rest 1. The end-to-end test loops over this count.
    const struct {
        uint16_t TestType;
        int32_t Count;
    } Cases[] = {
        {ttNone, 1},
        {ttCentreCutout, 2},
        {tt3DS, 3},
        {ttWatershed, 2},
        {ttGame, 1},
    };
    for (const auto& c : Cases) {
        TFixtureHeader Header;
        Header.TestType = c.TestType;
        TOpenedFixtureSet Set(FileWith(Header));
        ASSERT_TRUE(Set.Opened);
        EXPECT_EQ(Set.Controller->GetResultsFileCount(), c.Count) << "test type " << c.TestType;
    }
}

// A results file the test keeps appending to, followed by a controller whose clock the test moves.
class LiveFollowing : public testing::Test {
protected:
    // Writes a fresh file with the given status, then builds a controller whose clock is the
    // fixture's Now, so time passes only when a test adds to Now. Open must succeed before
    // ReadNewFrames takes the first records. With the busy bit set the last record is held back:
    // 10 written give 9 counted.
    void Start(uint32_t Frames, uint32_t Status = Busy)
    {
        TFixtureResultsFile File;
        File.Header.StatusWord = Status;
        File.Records = NumberedFixtureRecords(0, Frames);
        File.WriteTo(Path);
        Written = Frames;
        // The lambda captures this. Controller is the last member, so it is destroyed before Now
        // and the directory it reads.
        Controller = std::make_unique<TZebController>(Path, 0, [this] { return Now; });
        ASSERT_TRUE(Controller->Open());
        Controller->ReadNewFrames();
    }

    void Append(uint32_t Count)
    {
        // The new records are numbered from Written, so numbers run on without gaps across
        // appends; for example Start(3) then Append(10) gives 0 to 12.
        AppendFixtureRecords(Path, 19, NumberedFixtureRecords(Written, Count));
        Written += Count;
    }

    // Patches StatusWord in place on disk without touching the records, so the controller sees the
    // change only at its next update.
    void SetStatus(uint32_t Status) { PatchFixtureWord(Path, ResultsHeaderOffset::StatusWord, Status); }

    TTempDirectory Dir;
    // Dir is declared first, so the directory exists when this name is built from it.
    std::string Path = Dir.File("live.vxr");
    uint32_t Written = 0;
    TClockTime Now{};
    std::unique_ptr<TZebController> Controller;
};

TEST_F(LiveFollowing, FollowsTheEndOnlyFromTheLastFrame)
{
    // Each row gives the frames at start, the cursor set, and the cursor after each of two appends
    // of 10. With 100 frames only cursor 99 moves (to 109, then 119). With 3 frames cursors 0 and
    // 1 both land on 12, then 22. With 6 frames cursor 2 stays, and an empty start moves from 0 to
    // 9, then 19.
    const struct {
        uint32_t Frames;
        int32_t Cursor;
        int32_t AfterFirst, AfterSecond;
    } Cases[] = {
        {100, 10, 10, 10},
        {100, 99, 109, 119},
        {3, 0, 12, 22},
        {3, 1, 12, 22},
        {6, 2, 2, 2},
        {0, 0, 9, 19},
    };
    for (const auto& c : Cases) {
        Start(c.Frames, 0); // a writer whose records are all final: every one is taken at once
        Controller->SetCurrentFrame(c.Cursor);
        // Cleared so that the check after the append shows the growth itself set it.
        Controller->SetNeedRefresh(false);
        Append(10);
        // The argument is the writer-finished flag; false here, so only the new records are read.
        Controller->UpdateLiveState(false);
        EXPECT_EQ(Controller->GetCurrentFrame(), c.AfterFirst) << c.Frames << " frames, cursor " << c.Cursor;
        EXPECT_TRUE(Controller->NeedRefresh());
        // Growth alone puts the controller into analysing in file mode, although the status word
        // says not busy.
        EXPECT_EQ(Controller->State(), zebsAnalysing);
        EXPECT_EQ(Controller->AnalysisMode(), cmFile);
        Append(10);
        Controller->UpdateLiveState(false);
        EXPECT_EQ(Controller->GetCurrentFrame(), c.AfterSecond) << c.Frames << " frames, cursor " << c.Cursor;
        // With status 0 nothing is held back, so all 20 appended records are counted.
        EXPECT_EQ(Controller->GetFrameCount(), int32_t(c.Frames + 20));
    }
}

TEST_F(LiveFollowing, IdleFileEndsTheAnalysis)
{
    const struct {
        uint32_t Status;
        std::chrono::milliseconds Idle;
        bool Finished;
        TStreamCondition Expected;
    } Cases[] = {
        // Idle up to 5 s (15 s with the busy bit set) and not finished: still followed as a growing
        // file; otherwise following has ended, and with it the file mode: the writer finished, or
        // stopped short with its busy bit set.
        {0, 5000ms, false, TStreamCondition::Following},
        {0, 5001ms, false, TStreamCondition::Finished},
        {Busy, 15000ms, false, TStreamCondition::Following},
        {Busy, 15001ms, false, TStreamCondition::WriterStopped},
        {0, 0ms, true, TStreamCondition::Finished},
        {Busy, 0ms, true, TStreamCondition::WriterStopped},
    };
    for (const auto& c : Cases) {
        Start(10, c.Status);
        Controller->UpdateLiveState(false); // the first check starts the idle time
        // The boundary rows show the limits are inclusive. Exactly 5000 ms (15000 ms when busy)
        // still follows; one millisecond more ends it.
        Now += c.Idle;
        Controller->UpdateLiveState(c.Finished);
        EXPECT_EQ(Controller->Condition(), c.Expected)
            << "busy " << (c.Status & Busy) << ", idle " << c.Idle.count() << " ms, finished " << c.Finished;
        const bool following = c.Expected == TStreamCondition::Following;
        // Following keeps zebsAnalysing with cmFile; any other condition returns to zebsViewing
        // with no analysis mode.
        EXPECT_EQ(Controller->State(), following ? zebsAnalysing : zebsViewing);
        EXPECT_EQ(Controller->AnalysisMode(), following ? cmFile : cmNone);
        // Records read from a file are never counted as captured frames.
        EXPECT_EQ(Controller->CapturedFrames(), 0);
        // A stopped writer's records are final: all ten are taken, and the user is told once.
        EXPECT_EQ(Controller->GetFrameCount(), following && (c.Status & Busy) ? 9 : 10);
        // TakeNews clears the WriterStopped flag it returns, so the second call below must report
        // false.
        EXPECT_EQ(Controller->TakeNews().WriterStopped, c.Expected == TStreamCondition::WriterStopped);
        EXPECT_FALSE(Controller->TakeNews().WriterStopped);
    }
}

TEST_F(LiveFollowing, GrowthRestartsTheIdleTime)
{
    Start(10, 0);
    Controller->UpdateLiveState(false);
    Now += 4s;
    Append(1);
    Controller->UpdateLiveState(false);
    Now += 4s;
    Controller->UpdateLiveState(false);
    EXPECT_EQ(Controller->State(), zebsAnalysing); // 4 s since the last growth
    // The growth at the append restarted the idle time, so after the two 4 s steps only 4 s had
    // passed. Adding 1001 ms makes 5001 ms, past the 5 s limit for a file without the busy bit.
    Now += 1001ms;
    Controller->UpdateLiveState(false);
    EXPECT_EQ(Controller->State(), zebsViewing);
}

TEST_F(LiveFollowing, MarkedForDeletionWinsEvenWhileGrowing)
{
    Start(10);
    Controller->UpdateLiveState(false);
    // The busy bit stays set, so the append that follows still holds its last record back. The
    // deletion mark still ends in zebsError despite the growth.
    SetStatus(Busy | MarkedForDeletion);
    Append(5);
    Controller->UpdateLiveState(false);
    EXPECT_EQ(Controller->State(), zebsError);
    EXPECT_EQ(Controller->GetFrameCount(), 14); // the busy writer's last record waits
    // IsWriting follows the busy bit of the patched header.
    EXPECT_TRUE(Controller->IsWriting());
}

// The writer has finished: its last record, held back while it was busy, is taken, the expected total
// is the one its header holds now, and pictures read while the set grew are dropped.
TEST_F(LiveFollowing, FinishingTakesTheLastRecordTheTotalAndFreshPictures)
{
    // Busy start: 10 written, 9 counted, cursor on frame 8, the last counted.
    Start(10);
    Controller->SetCurrentFrame(8);
    ASSERT_EQ(Controller->GetFrameCount(), 9);
    // Kept to show that finishing drops the pictures read while the set grew.
    const uint32_t generation = Controller->PicturesGeneration();
    // The total is patched after opening, so GetFrameTotal can only show 10 if the header is read
    // again on finishing.
    PatchFixtureWord(Path, ResultsHeaderOffset::FrameTotal, 10);
    SetStatus(0);
    Controller->SetNeedRefresh(false);
    // Finished with the busy bit cleared: the held record is taken (9 to 10), and the cursor, on
    // the last frame, moves with it to 9.
    Controller->UpdateLiveState(true);
    EXPECT_EQ(Controller->GetFrameCount(), 10);
    EXPECT_EQ(Controller->GetCurrentFrame(), 9);
    EXPECT_EQ(Controller->GetFrameTotal(), 10u);
    EXPECT_EQ(Controller->State(), zebsViewing);
    EXPECT_TRUE(Controller->NeedRefresh());
    EXPECT_NE(Controller->PicturesGeneration(), generation);
}

// The whole way a set takes: sibling files named from the test type, each opened and read with
// progress, then navigated to its failures and marked.
TEST(ZebControllerEndToEnd, OpensASetAndFindsItsFailures)
{
    TTempDirectory Dir;
    const std::string First = Dir.File("clip.vxr");
    TFixtureResultsFile File;
    File.Header.TestType = ttCentreCutout;
    File.Header.FrameTotal = 300;
    File.Records = NumberedFixtureRecords(0, 300);
    // Frames 50 to 59 fail on red and 200 to 204 on high luminance; frame 120 holds the only
    // caution.
    for (uint32_t i = 50; i < 60; ++i)
        File.Records[i].Red = 6; // 600: FAIL
    for (uint32_t i = 200; i < 205; ++i)
        File.Records[i].Luminance = 8; // 800: FAIL, high band
    File.Records[120].Spatial = 3;     // 300: CAUTION
    File.WriteTo(First);
    // The same records go under the centre-cutout sibling name. The loop rebuilds both names
    // through ResultsFileSuffix, and each must find a written file or Open fails.
    File.WriteTo(ResultsFileName(First, "_cco", ttCentreCutout));

    for (int32_t Stream = 0; Stream < ResultsFileCount(ttCentreCutout); ++Stream) {
        const std::string Name =
            ResultsFileName(First, ResultsFileSuffix(ttCentreCutout, Stream), ttCentreCutout);
        // The stream index doubles as the tag.
        TZebController Controller(Name, Stream);
        std::vector<double> Progress;
        // Records every reported position; the bool out-parameter is left as given.
        Controller.SetOnProgress([&Progress](double Pos, bool&) { Progress.push_back(Pos); });
        ASSERT_TRUE(Controller.Open()) << Name;
        Controller.ReadNewFrames();
        ASSERT_EQ(Controller.GetFrameCount(), 300);
        EXPECT_EQ(Controller.GetFrameTotal(), 300u);
        EXPECT_EQ(Controller.GetResultsFileCount(), 2);
        ASSERT_FALSE(Progress.empty());
        // The first report, 0.0, comes before any record is read.
        EXPECT_EQ(Progress.front(), 0.0);

        // Each failing run is one stop at its first frame: 50, then 200. After the last failure
        // the cursor goes to frame 299 and stays there on a further call. The caution at 120 is
        // not a stop.
        const int32_t NextStops[] = {50, 200, 299, 299};
        for (int32_t Expected : NextStops) {
            Controller.GotoNextFailure();
            EXPECT_EQ(Controller.GetCurrentFrame(), Expected);
        }
        // Going back stops at 200 and 50 again, then at frame 0.
        const int32_t PreviousStops[] = {200, 50, 0};
        for (int32_t Expected : PreviousStops) {
            Controller.GotoPreviousFailure();
            EXPECT_EQ(Controller.GetCurrentFrame(), Expected);
        }
        Controller.SetCurrentFrame(100);
        // From 100 the next incident is the caution at 120, which failure navigation passed over.
        Controller.GotoNextIncident();
        EXPECT_EQ(Controller.GetCurrentFrame(), 120);

        uint32_t TimeCode = 0;
        ASSERT_TRUE(Controller.GetFrameTimeCode(25, TimeCode));
        EXPECT_EQ(TimeCode, PackTimeCode(0, 0, 1, 0)); // frame 25 at 25 frames per second

        // Marks 40 to 150 hold the red failures and the caution but no luminance failure, so the
        // counts cover the marked range only.
        Controller.SetMarkedStart(40);
        Controller.SetMarkedEnd(150);
        TBandCounts Counts = Controller.GetBandCounts();
        EXPECT_EQ(Counts.RedFail, 10);
        EXPECT_EQ(Counts.SpatialCaution, 1);
        EXPECT_EQ(Counts.LumHigh, 0);
        // With cautions off, the worst result in the marks is rstFail.
        EXPECT_EQ(Controller.GetMarkedResult(), rstFail);

        // Marks 110 to 150 hold only the caution at 120. It is reported as rstCaution once
        // cautions are enabled.
        Controller.SetMarkedStart(110);
        Controller.SetCautionsEnabled(true);
        EXPECT_EQ(Controller.GetMarkedResult(), rstCaution);

        // Without marks the counts cover the whole set again: the 5 luminance failures and the 10
        // red ones.
        Controller.ClearMarks();
        Counts = Controller.GetBandCounts();
        EXPECT_EQ(Counts.LumHigh, 5);
        EXPECT_EQ(Counts.RedFail, 10);
    }
}

} // namespace
