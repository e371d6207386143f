// Tab changes in the real main window: the linked copy of the viewing position, marks reaching every
// linked tab at once and the verdicts they give, unlinked and empty tabs, the replay stopping, the link
// button, and showing the tab strip.
#include "tests/app/CommandWindowFixture.h"

#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "tests/views/InformationGridTestSupport.h"
#include "views/ZebGraph.h"
#include "views/ZebOverallInformationGrid.h"

using namespace std::chrono_literals;

namespace {

class TabsWindow : public CommandWindowTest {
protected:
    // A left stream of 2000 frames and a right one of 1990, the left one shown.
    void OpenLeftAndRight()
    {
        Window->OpenResultsFile(WriteSet(tt3DSideBySide, {StreamOf(2000), StreamOf(1990)}));
        ASSERT_NE(Window->Controller(1), nullptr);
        ASSERT_EQ(Window->CurrentTab(), 0);
    }
    TZebController& Left() const { return *Window->Controller(0); }
    TZebController& Right() const { return *Window->Controller(1); }
};

TEST_F(TabsWindow, LinkedCursorLandsOnTheSameFrameOrTheLast)
{
    OpenLeftAndRight();
    const std::vector<std::pair<int32_t, int32_t>> Cases = {{1999, 1989}, {1995, 1989}, {500, 500}};
    for (auto [From, Expected] : Cases) {
        SwitchToTab(0);
        Left().SetCurrentFrame(From);
        SwitchToTab(1);
        EXPECT_EQ(Right().GetCurrentFrame(), Expected) << From;
    }
}

TEST_F(TabsWindow, LinkedTabsCarryMaskBandZoomDiagnosticsAndMarks)
{
    OpenLeftAndRight();
    Left().SetOverlayMask(zebmtPredLumMask);
    Trigger("mitmCautions");
    Trigger("mitmZoomIn");
    Trigger("mitmDiagnostics");
    Left().SetCurrentFrame(100);
    Trigger("mitmResultsStart");
    Left().SetCurrentFrame(200);
    Trigger("mitmResultsEnd");

    SwitchToTab(1);
    EXPECT_EQ(Right().OverlayMask(), zebmtPredLumMask);
    EXPECT_TRUE(Right().CautionsEnabled());
    EXPECT_EQ(Window->FGraph->Zoom, 1.0);
    EXPECT_FALSE(Window->FGraph->ShowDiagnostics);
    EXPECT_EQ(Right().GetMarkedStart(), 100);
    EXPECT_EQ(Right().GetMarkedEnd(), 200);

    // Marks covering the whole left set clear the right set's marks.
    SwitchToTab(0);
    Trigger("mitmClearMarkers");
    SwitchToTab(1);
    EXPECT_EQ(Right().GetMarkedStart(), 0);
    EXPECT_EQ(Right().GetMarkedEnd(), 1989);
}

// Marks set or cleared on a linked tab reach the other tab at once, clamped to its frames as a tab
// change clamps them.
TEST_F(TabsWindow, LinkedMarksReachTheOtherTabAtOnce)
{
    OpenLeftAndRight();
    using TMarks = std::pair<int64_t, int64_t>;
    const struct {
        const char* Name;
        int Tab;
        int32_t Frame;
        const char* Command;
        TMarks Left, Right;
    } Steps[] = {
        {"start on the right", 1, 100, "mitmResultsStart", {100, 1989}, {100, 1989}},
        {"end on the right", 1, 200, "mitmResultsEnd", {100, 200}, {100, 200}},
        {"end on the left past the right's last frame", 0, 1995, "mitmResultsEnd", {100, 1995}, {100, 1989}},
        {"cleared on the left", 0, 1995, "mitmClearMarkers", {0, 1999}, {0, 1989}},
    };
    for (const auto& Step : Steps) {
        SwitchToTab(Step.Tab);
        Current().SetCurrentFrame(Step.Frame);
        Trigger(Step.Command);
        EXPECT_EQ(TMarks(Left().GetMarkedStart(), Left().GetMarkedEnd()), Step.Left) << Step.Name;
        EXPECT_EQ(TMarks(Right().GetMarkedStart(), Right().GetMarkedEnd()), Step.Right) << Step.Name;
    }
}

// A set whose right stream alone fails, marked on the right tab from frame 0 to 100 (where it passes),
// then cleared on the left tab. Linked, every stream is judged on the section marked, and on the whole
// set again once it is cleared. Unlinked, the right stream keeps its section: the set's verdict is
// told as that of a marked section.
TEST_F(TabsWindow, MarksJudgeEveryStreamOnTheSectionShown)
{
    struct TVerdict {
        std::string Text;
        TColour Fill;
        TTrafficLight Light;
        const char* LightImage; // shown by the light and as the application's icon
        std::string RightRedFrames;
    };
    const TVerdict Fail{"FAIL", GridFailColour, TTrafficLight::Fail, "fail", "10"};
    const TVerdict SectionPasses{
        "PASS (Marked Section)", GridProvisionalColour, TTrafficLight::Pass, "pass", "0"};
    const struct {
        const char* Name;
        int Tab;
        int32_t Frame; // -1: where the tab change put the cursor
        const char* Command;
        TVerdict Linked, Unlinked;
    } Steps[] = {
        {"Page Up on the right's frame 0", 1, 0, "mitmResultsStart", Fail, Fail},
        {"Page Down on the right's frame 100", 1, 100, "mitmResultsEnd", SectionPasses, SectionPasses},
        {"Delete on the left", 0, -1, "mitmClearMarkers", Fail, SectionPasses},
    };
    // The Complete Summary's verdict and the right stream's red frames in it, the traffic light and the
    // application's icon.
    const auto ExpectShown = [this](const TVerdict& Expected, const char* When) {
        Now += 501ms;
        Tick();
        auto& Grid = *Window->FOverallGrid;
        RenderGrid(Grid);
        const TGridCell Verdict = ValueCells(Grid, 6).at(0);
        EXPECT_EQ(Verdict.Text, Expected.Text) << When;
        EXPECT_EQ(Verdict.Fill, Expected.Fill) << When;
        EXPECT_EQ(ValueCells(Grid, 8).at(1).Text, Expected.RightRedFrames) << When;
        EXPECT_EQ(Window->TrafficLight(), Expected.Light) << When;
        const auto Pixels = [](const QPixmap& Image) {
            return Image.toImage().convertToFormat(QImage::Format_ARGB32);
        };
        const QPixmap Image(QString(":/kzeb/") + Expected.LightImage + ".png");
        EXPECT_TRUE(Pixels(Window->imTrafficLight->pixmap()) == Pixels(Image)) << When;
        EXPECT_TRUE(Pixels(QApplication::windowIcon().pixmap(Image.size())) == Pixels(Image)) << When;
    };
    std::vector<uint32_t> Failing;
    for (uint32_t Frame = 300; Frame < 310; ++Frame)
        Failing.push_back(Frame);

    for (const bool Linked : {true, false}) {
        SCOPED_TRACE(Linked ? "linked" : "unlinked");
        if (Window->TabsLinked() != Linked)
            Window->btnLinkTabs->click();
        Window->OpenResultsFile(WriteSet(tt3DS, {StreamOf(500), StreamOf(500, Failing), StreamOf(500)}));
        ExpectShown(Fail, "opened");
        for (const auto& Step : Steps) {
            SwitchToTab(Step.Tab);
            if (Step.Frame >= 0)
                Current().SetCurrentFrame(Step.Frame);
            Trigger(Step.Command);
            ExpectShown(Linked ? Step.Linked : Step.Unlinked, Step.Name);
        }
        Window->CloseAnalysisSet(false);
    }
}

TEST_F(TabsWindow, UnlinkedTabsKeepTheirOwnState)
{
    OpenLeftAndRight();
    Window->btnLinkTabs->click();
    Left().SetCurrentFrame(700);
    Left().SetOverlayMask(zebmtPredRedMask);
    Trigger("mitmResultsStart");
    Trigger("mitmCautions");
    Trigger("mitmZoomIn");
    SwitchToTab(1);
    EXPECT_EQ(Right().GetCurrentFrame(), 0);
    EXPECT_EQ(Right().OverlayMask(), zebmtNone);
    EXPECT_FALSE(Right().CautionsEnabled());
    EXPECT_EQ(Right().GetMarkedStart(), 0);
    EXPECT_EQ(Window->FGraph->Zoom, 0.5);
}

TEST_F(TabsWindow, NothingIsCopiedFromOrToAnEmptyTab)
{
    // A set loaded into the second tab leaves the first one empty.
    Window->LoadResultsIntoTab(WriteSingle("set.vxr", StreamOf(300)), 1);
    ASSERT_EQ(Window->Controller(0), nullptr);
    Trigger("mitmZoomIn");
    SwitchToTab(1);
    EXPECT_EQ(Window->FGraph->Zoom, 0.5);
    Current().SetCurrentFrame(250);
    SwitchToTab(0);
    EXPECT_EQ(Window->FGraph->Zoom, 1.0);
    EXPECT_EQ(Window->FGraph->Controller(), nullptr);
    SwitchToTab(1);
    EXPECT_EQ(Current().GetCurrentFrame(), 250);
}

TEST_F(TabsWindow, ATabChangeStopsTheReplay)
{
    OpenLeftAndRight();
    Window->StartReplay();
    ASSERT_TRUE(Window->Replaying());
    SwitchToTab(1);
    EXPECT_FALSE(Window->Replaying());
    EXPECT_EQ(Caption("mitmReplay"), "Start Replay");
}

TEST_F(TabsWindow, LinkButtonGlyphAndHint)
{
    OpenLeftAndRight();
    EXPECT_EQ(Window->btnLinkTabs->toolTip(), "Link tabs");
    EXPECT_EQ(Window->LinkTabsGlyph(), "");
    Window->btnLinkTabs->click();
    EXPECT_FALSE(Window->TabsLinked());
    EXPECT_EQ(Window->LinkTabsGlyph(), "link_break");
    EXPECT_EQ(Window->btnLinkTabs->toolTip(), "Link tabs");
    Window->btnLinkTabs->click();
    EXPECT_TRUE(Window->TabsLinked());
    EXPECT_EQ(Window->LinkTabsGlyph(), "link");
    EXPECT_EQ(Window->btnLinkTabs->toolTip(), "Unlink tabs");
}

TEST_F(TabsWindow, ShowingTheTabsTwiceMovesTheGraphOnce)
{
    ASSERT_FALSE(Window->ResultTabsShown());
    const int Top = Window->pnlGraph->y();
    Window->ShowResultTabs();
    Window->ShowResultTabs();
    EXPECT_EQ(Window->pnlGraph->y(), Top + 16);
    EXPECT_TRUE(Window->tabcResults->isVisible());
    EXPECT_TRUE(Window->btnLinkTabs->isEnabled());
    EXPECT_EQ(Window->pnlGraph->y() + Window->pnlGraph->height(), Window->pnlGraphControls->y());
    Window->HideResultTabs();
    EXPECT_EQ(Window->pnlGraph->y(), Top);
}

// Three single sets handed over, the third tab shown: a set opened through the dialog is the one shown
// afterwards, whether it fills tab 0 alone (the strip is hidden) or two tabs (the third is left empty).
TEST_F(TabsWindow, ASetOpenedWhileTheThirdTabIsShownIsShown)
{
    const struct {
        const char* Name;
        bool TwoStreams;
    } Cases[] = {{"single set", false}, {"two-stream set", true}};
    for (const auto& c : Cases) {
        HandOver(WriteSingle("a.vxr", StreamOf(10)) + "\n" + WriteSingle("b.vxr", StreamOf(20)) + "\n" +
            WriteSingle("c.vxr", StreamOf(30)));
        Window->tmrOpenFileTimer();
        ASSERT_NE(Window->Controller(2), nullptr) << c.Name;
        SwitchToTab(2);

        const std::string Opened = c.TwoStreams ? WriteSet(tt3DSideBySide, {StreamOf(40), StreamOf(40)})
                                                : WriteSingle("d.vxr", StreamOf(40));
        Prompter->FileAnswers.push_back(Opened);
        Window->OpenResults();
        EXPECT_EQ(Window->CurrentTab(), 0) << c.Name;
        ASSERT_NE(Window->CurrentController(), nullptr) << c.Name;
        EXPECT_EQ(Window->CurrentController()->GetFrameCount(), 40) << c.Name;
        EXPECT_EQ(Window->FGraph->Controller(), Window->CurrentController()) << c.Name;
        EXPECT_EQ(Window->StatusPanels[0]->text().toStdString(), Opened) << c.Name;
        EXPECT_EQ(Window->ResultTabsShown(), c.TwoStreams) << c.Name;
        EXPECT_TRUE(Prompter->ErrorTexts().empty()) << c.Name;

        Window->CloseAnalysisSet(false);
    }
}

} // namespace
