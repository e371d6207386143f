// The main window right after start-up, its layout rules and its close.
#include "tests/app/MainWindowTestSupport.h"

#include "app/Toaster.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Each test pairs the main window test support, which supplies Window and Prompter, with a gtest
// fixture.
class MainWindowStart : public TMainWindowTest, public ::testing::Test {
protected:
    void ShowWindow()
    {
        Window->show();
        // Showing only queues the show and layout events; processing them here lets the visibility
        // and geometry checks that follow see the laid-out window.
        QCoreApplication::processEvents();
    }

    // The first row below the graph panel, in its parent's coordinates. Comparing it with the
    // button row's top means the two panels neither overlap nor leave a gap.
    int GraphBottom() const { return Window->pnlGraph->y() + Window->pnlGraph->height(); }

    // Every menu caption of the menu bar, depth first.
    static void CollectCaptions(QMenu* menu, std::vector<std::string>& captions)
    {
        // Each caption is pushed before the captions of its own submenu, so the list reads depth
        // first. Separators add empty captions.
        for (QAction* action : menu->actions()) {
            captions.push_back(action->text().toStdString());
            // Plain items have no menu, so the recursion stops at them.
            if (action->menu())
                CollectCaptions(action->menu(), captions);
        }
    }
};

TEST_F(MainWindowStart, ShowsTheStartStateOfTheForm)
{
    ShowWindow();
    EXPECT_EQ(Window->windowTitle().toStdString(), "KorvanZeb Viewer 3.10.0");
    EXPECT_EQ(Window->height(), 570);
    EXPECT_EQ(Window->StatusPanels[0]->text().toStdString(), "No Results Loaded");
    // The object name streamed after each check names whichever widget failed, since the list
    // gives no other clue.
    for (QWidget* hidden : {static_cast<QWidget*>(Window->tabcResults),
             static_cast<QWidget*>(Window->btnLinkTabs), static_cast<QWidget*>(Window->pnlTrafficLight),
             static_cast<QWidget*>(Window->btnCloseFile), static_cast<QWidget*>(Window->btnCancelLoad),
             static_cast<QWidget*>(Window->ProgressBar1), static_cast<QWidget*>(Window->lblCurrentSource)})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    for (QFrame* shown :
        {Window->pnlGraph, Window->pnlFrameSequenceDisplay, Window->Panel4, Window->pnlDisplay})
        EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
    // At start the summary sheet is the current page and the page at index 2 is kept out of the
    // tab row.
    EXPECT_EQ(Window->GridPageControl->currentWidget(), Window->SummarySheet);
    EXPECT_FALSE(Window->GridPageControl->isTabVisible(2));
    EXPECT_EQ(Window->TrafficLight(), TTrafficLight::None);
    // Nothing is loaded yet, so every tab should hold the default view state (zoom 0.5,
    // diagnostics on) and no controller.
    for (int tab = 0; tab < TfrmMain::TabCount; ++tab) {
        EXPECT_EQ(Window->ViewState(tab).Zoom, 0.5);
        EXPECT_TRUE(Window->ViewState(tab).ShowDiagnostics);
        EXPECT_EQ(Window->Controller(tab), nullptr);
    }
}

TEST_F(MainWindowStart, HidesDisablesAndRemovesTheFormsSpareItems)
{
    // The window is not shown here: an action's own visible and enabled flags do not depend on the
    // window being on screen.
    for (const char* hidden :
        {"mitmSaveCSV", "MenuItem8", "mitmSaveCertificate", "mitmKZEBCert", "mitmPrintCertificate",
            "mitmPrint", "mitmSettings", "MenuItem12", "MenuItem9", "MenuItem15", "mitmSetTimecode",
            "mitmSaveImage", "mitmCloseTab", "mitmOpenSource", "mitmCalibrate", "mitmCASValues"})
        EXPECT_FALSE(Window->MenuItem(hidden)->isVisible()) << hidden;
    for (const char* disabled : {"mitmCautions", "mitmDiagnostics", "mitmClipInformation",
             "mitmSaveResultsAs", "mitmSaveSelection", "pmSaveSelection"})
        EXPECT_FALSE(Window->MenuItem(disabled)->isEnabled()) << disabled;
    EXPECT_EQ(Window->MenuItem("mitmCautions")->text().toStdString(), "Show Caution Band");
    EXPECT_EQ(Window->MenuItem("mitmDiagnostics")->text().toStdString(), "Hide &Diagnostics");
    EXPECT_FALSE(Window->MenuItem("mitmMask")->isEnabled());
    EXPECT_TRUE(Window->MenuItem("mitmNoMask")->isChecked());

    std::vector<std::string> captions;
    // The top-level menu bar captions are gathered first, then everything below each of them.
    for (QAction* top : Window->mnuMain->actions()) {
        captions.push_back(top->text().toStdString());
        CollectCaptions(top->menu(), captions);
    }
    // A count of 0 means the caption is nowhere in the menu tree. Together with the null lookup
    // below, this means these items are removed outright, not just hidden.
    for (const char* absent :
        {"Deck Controls", "Rewind", "Play", "Stop", "Fast Forward", "View and Print Screenshots..."})
        EXPECT_EQ(std::count(captions.begin(), captions.end(), absent), 0) << absent;
    EXPECT_EQ(Window->MenuItem("mitmDeckControls"), nullptr);
    EXPECT_EQ(Window->MenuItem("mitmOpen")->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(Window->MenuItem("mitmExit")->shortcut(), QKeySequence("Alt+F4"));
}

TEST_F(MainWindowStart, GraphEndsWhereTheButtonRowBegins)
{
    // The same edge rule is checked before showing, after showing and after a resize, so it holds
    // through each stage of layout.
    EXPECT_EQ(GraphBottom(), Window->pnlGraphControls->y());
    ShowWindow();
    EXPECT_EQ(GraphBottom(), Window->pnlGraphControls->y());
    Window->resize(900, 700);
    // The resize is only laid out once its events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(GraphBottom(), Window->pnlGraphControls->y());
    // The anchors: the row keeps its distance to the bottom edge, the status bar stays at the bottom.
    EXPECT_EQ(Window->StatusBar1->y() + Window->StatusBar1->height(), Window->pnlClient->height());
    EXPECT_EQ(Window->pnlGraph->x() + Window->pnlGraph->width(), Window->pnlClient->width() - 10);
}

TEST_F(MainWindowStart, LeftMarginsFollowTheRoomBelowTheSummaryPages)
{
    ShowWindow();
    const int pagesBottom = Window->GridPageControl->y() + Window->GridPageControl->height();
    // The bottom of the summary pages is 223 + 293 = 516.
    EXPECT_EQ(pagesBottom, 223 + 293);
    struct TCase {
        int Height;
        int Left;
    };
    // The margin switches at 45 pixels of room below the pages: height 561 gives 12 and 560 gives
    // 4. The cases at 570 and 450 fall on either side of that line.
    for (const TCase& c :
        {TCase{pagesBottom + 45, 12}, TCase{pagesBottom + 44, 4}, TCase{570, 12}, TCase{450, 4}}) {
        Window->resize(Window->width(), c.Height);
        QCoreApplication::processEvents();
        // ASSERT stops this case if the window would not take the height, rather than checking
        // margins for the wrong size.
        ASSERT_EQ(Window->height(), c.Height);
        EXPECT_EQ(Window->pnlDisplay->x(), c.Left) << c.Height;
        EXPECT_EQ(Window->GridPageControl->x(), c.Left) << c.Height;
    }
}

TEST_F(MainWindowStart, KeepPanelOnFormHoldsAPanelInsideTheClientArea)
{
    QFrame* panel = Window->pnlLiveDisplay;
    // Negative positions are clamped to the client area's top-left corner.
    Window->KeepPanelOnForm(panel, -20, -5);
    EXPECT_EQ(panel->pos(), QPoint(0, 0));
    Window->KeepPanelOnForm(panel, 5000, 5000);
    EXPECT_EQ(panel->x(), Window->pnlClient->width() - panel->width());
    // Oversized positions end with the panel flush with the right edge and one pixel above the
    // status bar.
    EXPECT_EQ(panel->y(), Window->StatusBar1->y() - panel->height() - 1);
}

TEST_F(MainWindowStart, ExitClosesWithoutSetsAndFreesTheViews)
{
    ShowWindow();
    Window->MenuItem("mitmExit")->trigger();
    EXPECT_FALSE(Window->isVisible());
    EXPECT_EQ(Window->FGraph, nullptr);
    EXPECT_EQ(Window->FOverallGrid, nullptr);
    // With no set open, Exit asks no question.
    EXPECT_TRUE(Prompter->Boxes.empty());
}

TEST_F(MainWindowStart, ClosesWithSetsOpen)
{
    const std::string name = Write("clip.vxr", FixtureSet(100));
    Window->LoadResultsIntoTab(name, 0);
    ASSERT_NE(Window->Controller(0), nullptr);
    ShowWindow();
    // close() returning true means the close was accepted with a set loaded. The set's controller
    // and the scroll bar are then freed.
    EXPECT_TRUE(Window->close());
    EXPECT_EQ(Window->Controller(0), nullptr);
    EXPECT_EQ(Window->FScrollBar, nullptr);
}

TEST_F(MainWindowStart, HiddenCloseTabItemKeepsItsKey)
{
    Window->LoadResultsIntoTab(Write("clip.vxr", FixtureSet(10)), 0);
    ShowWindow();
    Window->activateWindow();
    // A key click only reaches the window's shortcuts once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get(), 60000)); // a hang guard, not a deadline
    // The queued answer says yes to the one question the close asks, and the checks below expect
    // exactly one box.
    Prompter->QuestionAnswers = {true};
    QTest::keyClick(Window.get(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(Window->Controller(0), nullptr);
    ASSERT_EQ(Prompter->Boxes.size(), 1u);
    EXPECT_EQ(Prompter->Boxes[0].Kind, "question");
}

} // namespace
