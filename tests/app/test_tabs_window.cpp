// Tab changes in the real main window: the linked copy of the viewing position, unlinked and empty
// tabs, the replay stopping, the link button, and showing the tab strip.
#include "tests/app/CommandWindowFixture.h"

#include <QFrame>
#include <QLabel>

#include "views/ZebGraph.h"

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

TEST_F(TabsWindow, UnlinkedTabsKeepTheirOwnState)
{
    OpenLeftAndRight();
    Window->btnLinkTabs->click();
    Left().SetCurrentFrame(700);
    Left().SetOverlayMask(zebmtPredRedMask);
    Left().SetMarkedStart(100);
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
