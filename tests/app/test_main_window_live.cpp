// The main timer: following growing sets, closing a broken-off analysis, and the traffic light.
#include "tests/app/MainWindowTestSupport.h"

#include "results/files/ResultsFormat.h"

#include <QApplication>
#include <QLabel>
#include <QTabBar>

#include <fstream>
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
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(ResultsHeaderOffset::StatusWord);
        const char bytes[4] = {
            char(status & 0xFF), char((status >> 8) & 0xFF), char((status >> 16) & 0xFF), char(status >> 24)};
        file.write(bytes, 4);
    }

    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            Tick();
    }
};

TEST_F(MainWindowLive, FollowsAGrowingSetOnEveryFourthTick)
{
    const std::string path = WriteGrowingSet("live.vxr", 40, 100);
    Window->LoadResultsIntoTab(path, 0);
    TZebController* live = Window->Controller(0);
    ASSERT_EQ(live->State(), zebsAnalysing);
    EXPECT_EQ(live->GetCurrentFrame(), 39);
    EXPECT_FALSE(Window->MenuItem("mitmSaveResultsAs")->isEnabled());

    Append(path, 40, 20);
    Ticks(3);
    EXPECT_EQ(live->GetFrameCount(), 40);
    Tick();
    EXPECT_EQ(live->GetFrameCount(), 60);
    EXPECT_EQ(live->GetCurrentFrame(), 59);
    EXPECT_EQ(Window->tmrMain->interval(), 10);

    // The analyser finishes and clears its busy bit; five quiet seconds end the live state.
    SetStatusWord(path, 0);
    Now += 6s;
    Ticks(4);
    EXPECT_EQ(live->State(), zebsViewing);
    EXPECT_EQ(Window->tmrMain->interval(), 5);
    EXPECT_TRUE(Window->MenuItem("mitmSaveResultsAs")->isEnabled());
    EXPECT_TRUE(Prompter->Boxes.empty());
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
    EXPECT_EQ(Window->Controller(0)->GetFrameCount(), 40);
    EXPECT_TRUE(Window->tmrOpenFile->isActive());
    EXPECT_EQ(Window->Controller(1)->GetFrameCount(), 5000);

    // The ticks after the load do the work.
    Ticks(4);
    EXPECT_EQ(Window->Controller(0)->GetFrameCount(), 60);
    Window->tmrOpenFileTimer();
    EXPECT_FALSE(Window->tmrOpenFile->isActive());
    EXPECT_EQ(Window->Controller(0)->FileName(), Folder.File("handed.vxr"));
}

TEST_F(MainWindowLive, ReachingTheExpectedTotalEndsTheLiveStateWithoutAnotherRead)
{
    const std::string path = WriteGrowingSet("live.vxr", 40, 60);
    Window->LoadResultsIntoTab(path, 0);
    Append(path, 40, 20);
    Ticks(4);
    ASSERT_EQ(Window->Controller(0)->GetFrameCount(), 60);
    Tick();
    EXPECT_EQ(Window->Controller(0)->State(), zebsViewing);
}

TEST_F(MainWindowLive, BrokenOffAnalysisClosesTheSet)
{
    const std::string path = WriteGrowingSet("live.vxr", 40, 100);
    Window->LoadResultsIntoTab(path, 0);
    Ticks(4); // the first read notes the time of the last growth
    Now += 6s;
    Ticks(4); // still busy, but quiet for more than five seconds
    EXPECT_EQ(Window->Controller(0), nullptr);
    EXPECT_EQ(Prompter->ErrorTexts(),
        std::vector<std::string>{"Analysis terminated unexpectedly, results closed."});
    EXPECT_EQ(Window->StatusTexts(0)[0], "No Results Loaded");
}

TEST_F(MainWindowLive, SetInAnotherTabIsReadButClosedOnlyWhenShown)
{
    HandOver(WriteGrowingSet("a.vxr", 40, 100) + "\n" + Write("b.vxr", FixtureSet(10)));
    Window->tmrOpenFileTimer();
    {
        const QSignalBlocker quiet(Window->tabcResults);
        Window->tabcResults->setCurrentIndex(1);
    }
    Ticks(4);
    Now += 6s;
    Ticks(4);
    ASSERT_NE(Window->Controller(0), nullptr);
    EXPECT_EQ(Window->Controller(0)->State(), zebsError);
    {
        const QSignalBlocker quiet(Window->tabcResults);
        Window->tabcResults->setCurrentIndex(0);
    }
    Tick();
    EXPECT_EQ(Window->Controller(0), nullptr);
    EXPECT_EQ(Prompter->ErrorTexts().size(), 1u);
}

// The analyser restarts into the same names and, before the next poll, has written more frames of its
// new analysis than the viewer had taken. The followed set takes none of them: it ends in error with
// the old analysis' frames alone and is closed once shown, so the two can never be saved as one set.
TEST_F(MainWindowLive, RestartedAnalysisIsNotMixedIntoTheFollowedSet)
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
    TZebController* live = Window->Controller(0);
    ASSERT_EQ(live->State(), zebsAnalysing);
    ASSERT_EQ(live->GetFrameCount(), 100);

    Write("live.vxr", analysis(150, 46001.5, 5));
    Ticks(4);
    EXPECT_EQ(live->State(), zebsError);
    Now += 6s;
    Ticks(8);
    EXPECT_EQ(live->State(), zebsError);
    ASSERT_EQ(live->GetFrameCount(), 100);
    for (int32_t frame = 0; frame < 100; ++frame)
        ASSERT_EQ(live->GetFrame(frame)->Luminance, 100) << frame;
    EXPECT_TRUE(Prompter->Boxes.empty());

    {
        const QSignalBlocker quiet(Window->tabcResults);
        Window->tabcResults->setCurrentIndex(0);
    }
    Tick();
    EXPECT_EQ(Window->Controller(0), nullptr);
    EXPECT_EQ(Prompter->ErrorTexts(),
        std::vector<std::string>{"Analysis terminated unexpectedly, results closed."});
    EXPECT_FALSE(Window->MenuItem("mitmSaveResultsAs")->isEnabled());
    EXPECT_FALSE(Window->MenuItem("mitmSaveSelection")->isEnabled());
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
        uint8_t Light;
        const char* Text;
    };
    const TCase cases[] = {
        {0, true, 1, "PASS"}, {3, true, 2, "CAUTION"}, {3, false, 1, "PASS"}, {5, false, 3, "FAIL"}};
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
    EXPECT_EQ(Window->TrafficLight(), 0);
    EXPECT_TRUE(Window->pnlTrafficLight->isHidden());
}

TEST_F(MainWindowLive, TrafficLightCombinesTheStreamsOfASet)
{
    struct TCase {
        uint8_t First, Second;
        uint8_t Light;
    };
    Window->Settings().ShowCautionBand = true;
    for (const TCase& c : {TCase{0, 3, 2}, TCase{5, 0, 3}, TCase{3, 5, 3}, TCase{0, 0, 1}}) {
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
    ASSERT_EQ(Window->TrafficLight(), 1);
    Window->LoadResultsIntoTab(Write("fail.vxr", VerdictSet(5)), 0);
    Now += 400ms;
    Tick();
    EXPECT_EQ(Window->TrafficLight(), 1);
    Now += 101ms;
    Tick();
    EXPECT_EQ(Window->TrafficLight(), 3);
}

} // namespace
