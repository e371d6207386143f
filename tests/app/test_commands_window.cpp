// The navigation, mark, mask, zoom, diagnostics and caution-band commands in the real main window: the
// plain arrows through the key preview, when the refresh runs, the menus' enabled state and captions.
#include "tests/app/CommandWindowFixture.h"

#include <QLabel>
#include <QMenu>
#include <QTest>

#include <cmath>

#include "views/ZebGraph.h"
#include "views/ZebScrollBar.h"

namespace {

// Each test builds the real main window through CommandWindowTest, and most load fixture sets
// written into the test's temporary folder.
class CommandsWindow : public CommandWindowTest {
protected:
    // The refresh rewrites the status bar; a text it never writes shows whether it ran.
    void MarkStatusBar() { Window->StatusPanels[0]->setText("untouched"); }
    // This only works while the refresh always writes panel 0, so a refresh that skipped panel 0
    // would look like no refresh at all.
    bool Refreshed() const { return Window->StatusPanels[0]->text() != "untouched"; }
};

// The keys are sent to the tab bar, so a frame change shows that the window's key preview handled
// the arrow before the tab bar could switch tabs.
TEST_F(CommandsWindow, PlainArrowsStepThroughTheKeyPreviewAheadOfTheTabBar)
{
    // Two streams of 50 frames each, so the last frame is 49 and setting 48 leaves exactly one
    // step to the right.
    Window->OpenResultsFile(WriteSet(tt3DSideBySide, {StreamOf(50), StreamOf(50)}));
    ASSERT_TRUE(Window->tabcResults->isVisible());
    Current().SetCurrentFrame(48);

    QTest::keyClick(Window->tabcResults, Qt::Key_Right);
    EXPECT_EQ(Current().GetCurrentFrame(), 49);
    // On the last frame the step stays there and the key is still taken from the tab bar.
    QTest::keyClick(Window->tabcResults, Qt::Key_Right);
    EXPECT_EQ(Current().GetCurrentFrame(), 49);
    EXPECT_EQ(Window->CurrentTab(), 0);
    // Keypad arrows count as plain arrows.
    QTest::keyClick(Window->tabcResults, Qt::Key_Left, Qt::KeypadModifier);
    EXPECT_EQ(Current().GetCurrentFrame(), 48);

    // FormKeyDown reports whether it took the key: only Left and Right with no modifier or the
    // keypad modifier are taken. Shift, Control, Up and Space are passed on.
    const struct {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        bool Consumed;
    } Cases[] = {{Qt::Key_Left, Qt::NoModifier, true}, {Qt::Key_Right, Qt::KeypadModifier, true},
        {Qt::Key_Right, Qt::ShiftModifier, false}, {Qt::Key_Left, Qt::ControlModifier, false},
        {Qt::Key_Up, Qt::NoModifier, false}, {Qt::Key_Space, Qt::NoModifier, false}};
    for (const auto& c : Cases)
        EXPECT_EQ(Window->FormKeyDown(c.Key, c.Modifiers), c.Consumed) << c.Key << " " << c.Modifiers;
}

// With nothing loaded, FormKeyDown returns false, so the arrow goes to whatever control has focus.
TEST_F(CommandsWindow, ArrowsOnAnEmptyTabAreLeftToTheFocusedControl)
{
    EXPECT_FALSE(Window->FormKeyDown(Qt::Key_Right, Qt::NoModifier));
    // With the first tab empty the tab bar takes the arrow and moves to the next tab.
    Window->LoadResultsIntoTab(WriteSingle("set.vxr", StreamOf(50)), 1);
    Window->ShowResultTabs();
    SwitchToTab(0);
    // Tab 0 holds no results, so the window passes the arrow on and the tab bar moves to tab 1.
    QTest::keyClick(Window->tabcResults, Qt::Key_Right);
    EXPECT_EQ(Window->CurrentTab(), 1);
}

// Each refresh hands the scroll bar the controller it shows; the drag goes on through them.
TEST_F(CommandsWindow, ScrollBarDragFollowsThePointerAcrossRefreshes)
{
    // 1001 frames give frame numbers 0 to 1000, which is the 1000 in the expected-frame formula
    // below.
    Window->OpenResultsFile(WriteSingle("set.vxr", StreamOf(1001)));
    TZebScrollBar* Bar = Window->FScrollBar;
    const int W = Bar->width();
    ASSERT_GT(W, 400);
    QTest::mousePress(Bar, Qt::LeftButton, {}, QPoint(20, 12));
    for (const int X : {W / 4, W / 2, 3 * W / 4, W - 8}) {
        QTest::mouseMove(Bar, QPoint(X, 12));
        // The track is taken as W - 15 pixels wide, starting 7.5 px in. For example, with W = 415
        // and X = W/2 = 207, 1000 * 199.5 / 400 = 498.75, which rounds to frame 499.
        EXPECT_EQ(Current().GetCurrentFrame(), std::lrint(1000.0 * (X - 7.5) / (W - 15))) << X;
        // A refresh in the middle of the drag hands the bar its controller again; the next move
        // must still follow the pointer.
        Window->UpdateDisplay();
    }
    QTest::mouseRelease(Bar, Qt::LeftButton, {}, QPoint(W - 8, 12));
    EXPECT_FALSE(Bar->Dragging());
}

// Next Failure refreshes the display even when no results are loaded.
TEST_F(CommandsWindow, NavigationMovesToFailuresAndAlwaysRefreshes)
{
    MarkStatusBar();
    Window->btnNextFailure->click();
    EXPECT_TRUE(Refreshed());

    // The failing frames are 20 and 60. Advance and the Next Failure button both go forward to the
    // next failure, and Go Back returns to the one before.
    Window->OpenResultsFile(WriteSingle("set.vxr", StreamOf(100, {20, 60})));
    Current().SetCurrentFrame(0);
    Trigger("mitmAdvance");
    EXPECT_EQ(Current().GetCurrentFrame(), 20);
    Window->btnNextFailure->click();
    EXPECT_EQ(Current().GetCurrentFrame(), 60);
    Trigger("mitmGoBack");
    EXPECT_EQ(Current().GetCurrentFrame(), 20);
}

TEST_F(CommandsWindow, MarksWithoutResultsDoNothingAndDoNotRefresh)
{
    // Both the menu items and the pop-up item are tried; with no results loaded, none of them may
    // touch the status bar.
    for (const char* Item : {"mitmResultsStart", "mitmResultsEnd", "mitmClearMarkers", "pmSetResultsStart"}) {
        MarkStatusBar();
        Trigger(Item);
        EXPECT_FALSE(Refreshed()) << Item;
    }
}

TEST_F(CommandsWindow, MarksFromTheMenusAndThePopUpMenu)
{
    Window->OpenResultsFile(WriteSingle("set.vxr", StreamOf(300)));
    Current().SetCurrentFrame(100);
    MarkStatusBar();
    Trigger("mitmResultsStart");
    EXPECT_TRUE(Refreshed());
    Current().SetCurrentFrame(200);
    Trigger("pmSetResultsEnd");
    EXPECT_EQ(Current().GetMarkedStart(), 100);
    EXPECT_EQ(Current().GetMarkedEnd(), 200);
    // After clearing, the marks cover the whole set: frames 0 to 299 of the 300.
    Trigger("pmClearMarkers");
    EXPECT_EQ(Current().GetMarkedStart(), 0);
    EXPECT_EQ(Current().GetMarkedEnd(), 299);
}

// The caption shows the action the item will take next, so "Show" means the band is hidden now.
TEST_F(CommandsWindow, CautionBandToggleCarriesToTheNextLoad)
{
    Window->OpenResultsFile(WriteSingle("one.vxr", StreamOf(10)));
    EXPECT_EQ(Caption("mitmCautions"), "Show Caution Band");
    Trigger("mitmCautions");
    EXPECT_TRUE(Current().CautionsEnabled());
    EXPECT_EQ(Caption("mitmCautions"), "Hide Caution Band");
    EXPECT_TRUE(Window->Settings().ShowCautionBand);

    // The setting saved by the toggle is applied to a set loaded later.
    Window->OpenResultsFile(WriteSingle("two.vxr", StreamOf(10)));
    EXPECT_TRUE(Current().CautionsEnabled());
    EXPECT_EQ(Caption("mitmCautions"), "Hide Caution Band");
    Trigger("mitmCautions");
    EXPECT_FALSE(Window->Settings().ShowCautionBand);
    EXPECT_EQ(Caption("mitmCautions"), "Show Caution Band");
}

TEST_F(CommandsWindow, MaskMenuFollowsTheMaskFileAndTheAnalysis)
{
    // The mask menu stays disabled until a loaded set has a mask file beside it.
    QAction* MaskMenu = Window->MenuItem("mitmMask");
    EXPECT_FALSE(MaskMenu->isEnabled());

    TStreamFixture Masked = StreamOf(10);
    Masked.WithMask = true;
    Window->OpenResultsFile(WriteSingle("masked.vxr", Masked));
    ASSERT_TRUE(Current().HasMask());
    EXPECT_TRUE(MaskMenu->isEnabled());
    EXPECT_TRUE(Window->MenuItem("mitmNoMask")->isChecked());
    Trigger("mitmRedMask");
    EXPECT_EQ(Current().OverlayMask(), zebmtPredRedMask);
    EXPECT_TRUE(Window->MenuItem("mitmRedMask")->isChecked());

    // A new load starts without an overlay.
    Window->OpenResultsFile(WriteSingle("masked2.vxr", Masked));
    EXPECT_TRUE(Window->MenuItem("mitmNoMask")->isChecked());

    Window->OpenResultsFile(WriteSingle("plain.vxr", StreamOf(10)));
    EXPECT_FALSE(MaskMenu->isEnabled());
    EXPECT_FALSE(Window->MenuItem("mitmLumMask")->isEnabled());

    // Analysing makes the fixture add 100 to FrameTotal and set the busy bit. The controller then
    // reports zebsAnalysing, and the menu stays disabled even though a mask file is present.
    Masked.Analysing = true;
    Window->OpenResultsFile(WriteSingle("growing.vxr", Masked));
    ASSERT_EQ(Current().State(), zebsAnalysing);
    EXPECT_FALSE(MaskMenu->isEnabled());
}

// With no results loaded, zooming leaves the graph at 1.0.
TEST_F(CommandsWindow, ZoomWorksWithoutResultsAndIsKeptPerUnlinkedTab)
{
    Window->btnZoomIn->click();
    EXPECT_EQ(Window->FGraph->Zoom, 1.0);
    EXPECT_EQ(Window->ViewState(0).Zoom, 1.0);
    Trigger("mitmResetZoom");

    Window->OpenResultsFile(WriteSet(tt3DSideBySide, {StreamOf(100), StreamOf(100)}));
    Window->btnLinkTabs->click();
    ASSERT_FALSE(Window->TabsLinked());
    // Each zoom-in doubles the zoom (0.5 to 1.0 to 2.0) and each zoom-out halves it (0.5 to 0.25).
    // While unlinked, every tab keeps its own value.
    Trigger("mitmZoomIn");
    Trigger("mitmZoomIn");
    EXPECT_EQ(Window->FGraph->Zoom, 2.0);
    SwitchToTab(1);
    EXPECT_EQ(Window->FGraph->Zoom, 0.5);
    Window->btnZoomOut->click();
    EXPECT_EQ(Window->FGraph->Zoom, 0.25);
    SwitchToTab(0);
    EXPECT_EQ(Window->FGraph->Zoom, 2.0);

    // Reset Zoom holds through a refresh and a round trip over the tabs.
    Trigger("mitmResetZoom");
    // The arrow steps a frame and so triggers a refresh; the reset value of 0.5 must survive it.
    QTest::keyClick(Window->tabcResults, Qt::Key_Right);
    EXPECT_EQ(Window->FGraph->Zoom, 0.5);
    SwitchToTab(1);
    SwitchToTab(0);
    EXPECT_EQ(Window->FGraph->Zoom, 0.5);
}

// After unlinking, turning diagnostics off on tab 0 leaves tab 1 showing them. The caption keeps
// reflecting the last toggle instead of the tab's own state, until that tab is toggled twice.
TEST_F(CommandsWindow, DiagnosticsToggleKeepsItsCaptionAcrossTabChanges)
{
    Window->OpenResultsFile(WriteSet(tt3DSideBySide, {StreamOf(100), StreamOf(100)}));
    Window->btnLinkTabs->click();
    Trigger("mitmDiagnostics");
    EXPECT_FALSE(Window->FGraph->ShowDiagnostics);
    EXPECT_FALSE(Window->ViewState(0).ShowDiagnostics);
    EXPECT_EQ(Caption("mitmDiagnostics"), "Show Diagnostics");
    SwitchToTab(1);
    EXPECT_TRUE(Window->FGraph->ShowDiagnostics);
    EXPECT_EQ(Caption("mitmDiagnostics"), "Show Diagnostics");
    Trigger("mitmDiagnostics");
    Trigger("mitmDiagnostics");
    EXPECT_EQ(Caption("mitmDiagnostics"), "Hide Diagnostics");
    EXPECT_TRUE(Window->ViewState(1).ShowDiagnostics);
    EXPECT_FALSE(Window->ViewState(0).ShowDiagnostics);
}

} // namespace
