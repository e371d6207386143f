// The main window's layout on a screen: the anchored components after any sequence of resizes, the
// right-hand buttons of the button row, the window centred at the size it is shown at, and the page
// tabs fitting their texts in the application font.
#include "tests/app/CommandWindowFixture.h"

#include <QFrame>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <map>
#include <string>
#include <vector>

namespace {

using TLayout = std::map<std::string, QRect>;

class MainWindowLayout : public CommandWindowTest {
protected:
    void ResizeTo(QSize Size)
    {
        Window->resize(Size);
        QCoreApplication::processEvents();
    }

    // The geometry of every component of the client area, of the left column and of the button row, by
    // name.
    TLayout Layout() const
    {
        TLayout layout;
        layout["ScrollBox1Content"] = Window->ScrollBox1Content->geometry();
        for (const QWidget* parent :
            {Window->pnlClient, Window->ScrollBox1Content, static_cast<QWidget*>(Window->pnlGraphControls)})
            for (const QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                // The live picture's panel is never shown; it is only kept inside the window.
                if (!child->objectName().isEmpty() && child != Window->pnlLiveDisplay)
                    layout[child->objectName().toStdString()] = child->geometry();
        return layout;
    }
};

struct TResizeSequence {
    const char* Name;
    std::vector<QSize> Sizes; // the window returns to its start size afterwards
};

// Sizes below the layout's own width leave the stretched components no width at all (Qt clamps it at
// 0); growing back must give each of them its full width again.
TEST_F(MainWindowLayout, AnySequenceOfResizesEndsInTheLayoutOfGoingThereDirectly)
{
    const QSize Start = Window->size();
    ASSERT_EQ(Start, QSize(1122, 570));
    const TLayout AtStart = Layout();
    ASSERT_EQ(AtStart.at("Panel4"), QRect(416, 623 + Window->pnlClient->height() - 671, 676, 24));

    std::vector<QSize> Steps;
    for (int w = 1122, h = 570; w > 400; w -= 61, h = std::max(400, h - 17))
        Steps.push_back({w, h});
    const TResizeSequence Sequences[] = {
        {"to the minimum", {{400, 400}}},
        {"maximised", {{1920, 1080}}},
        {"narrow and high, then wide and low", {{400, 900}, {1800, 400}}},
        {"small steps down", Steps},
    };
    for (const TResizeSequence& Sequence : Sequences) {
        for (const QSize Size : Sequence.Sizes)
            ResizeTo(Size);
        ResizeTo(Start);
        const TLayout Back = Layout();
        for (const auto& [Name, Geometry] : AtStart)
            EXPECT_EQ(Back.at(Name), Geometry) << Sequence.Name << ": " << Name;
    }
}

TEST_F(MainWindowLayout, RightHandButtonsKeepTheirDistanceToTheRowsRightEdge)
{
    for (const int Width : {400, 800, 1122, 1600, 1920, 1122}) {
        ResizeTo({Width, 570});
        const int Row = Window->pnlGraphControls->width();
        EXPECT_EQ(Row, std::max(Width - 400, 0)) << Width;
        EXPECT_EQ(Window->btnOpenFile->x(), Row - 32) << Width;
        EXPECT_EQ(Window->btnCloseFile->x(), Row - 32) << Width;
        EXPECT_EQ(Window->btnLinkTabs->x(), Row - 62) << Width;
        // The traffic light's right edge stays 62 pixels right of the row's middle.
        EXPECT_EQ(Window->pnlTrafficLight->x() + Window->pnlTrafficLight->width(), Row / 2 + 62) << Width;
    }
}

TEST_F(MainWindowLayout, TheWindowIsCentredAtTheSizeItIsShownAt)
{
    ASSERT_EQ(Window->height(), 570);
    const QPoint Middle = Window->screen()->availableGeometry().center();
    EXPECT_LE((Window->frameGeometry().center() - Middle).manhattanLength(), 1);
}

TEST_F(MainWindowLayout, EachPageTabShowsItsWholeText)
{
    const QTabBar* Tabs = Window->GridPageControl->tabBar();
    for (const bool ThreeStreams : {false, true}) {
        Window->OpenResultsFile(ThreeStreams ? WriteSet(tt3DS, {StreamOf(10), StreamOf(10), StreamOf(10)})
                                             : WriteSingle("set.vxr", StreamOf(10)));
        QCoreApplication::processEvents();
        int Shown = 0;
        for (int Tab = 0; Tab < Tabs->count(); ++Tab) {
            if (!Tabs->isTabVisible(Tab))
                continue;
            ++Shown;
            const QRect Rect = Tabs->tabRect(Tab);
            const int TextWidth = Tabs->fontMetrics().horizontalAdvance(Tabs->tabText(Tab));
            EXPECT_TRUE(Tabs->rect().contains(Rect)) << Tabs->tabText(Tab).toStdString();
            EXPECT_LT(TextWidth, Rect.width()) << Tabs->tabText(Tab).toStdString();
        }
        EXPECT_EQ(Shown, ThreeStreams ? 3 : 2);
        // No tab is left behind the scroll arrows.
        for (const QToolButton* Arrow : Tabs->findChildren<QToolButton*>())
            EXPECT_FALSE(Arrow->isVisible());
    }
}

} // namespace
