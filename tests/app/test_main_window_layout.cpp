// The main window's layout on a screen: the anchored components after any sequence of resizes, the
// right-hand buttons of the button row, the window centred at the size it is shown at, the page tabs
// fitting their texts in the application font, and the picture's panel keeping the picture's aspect.
#include "results/model/ResultsTypes.h"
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

// The picture's panel takes the start-up panel's width (a dual picture a narrower one) and the height
// its aspect gives; a picture that would be taller than the start-up panel keeps the start-up height and
// narrows instead of being squashed.
TEST_F(MainWindowLayout, ThePicturesPanelKeepsThePicturesAspect)
{
    ASSERT_EQ(Window->pnlDisplay->width(), 368);
    ASSERT_EQ(Window->pnlDisplay->height(), 207);
    struct TAspectCase {
        const char* Name;
        TAnalysisArea Area;
        double Aspect;
        int Width, Height; // of the panel
    } const Cases[] = {
        {"16:9, as high as the start-up panel", aaNone, 16.0 / 9.0, 368, 207},
        {"5:3, taller", aa3DSLeft, 5.0 / 3.0, 345, 207},
        {"4:3, taller", aa3DSBottom, 4.0 / 3.0, 276, 207},
        {"dual 2:3, taller than its narrower panel", aaDSDual, 2.0 / 3.0, 138, 207},
    };
    for (const TAspectCase& Case : Cases) {
        TFixtureResultsFile Set = FixtureSet(10);
        Set.Header.AnalysisWord = uint32_t(Case.Area) << 16;
        Window->OpenResultsFile(Write("area" + std::to_string(int(Case.Area)) + ".vxr", Set));
        ASSERT_NE(Window->CurrentController(), nullptr) << Case.Name;
        const int Width = Window->pnlDisplay->width(), Height = Window->pnlDisplay->height();
        EXPECT_EQ(Width, Case.Width) << Case.Name;
        EXPECT_EQ(Height, Case.Height) << Case.Name;
        EXPECT_NEAR(double(Width) / Height, Case.Aspect, 0.5 / Height) << Case.Name;
    }
}

} // namespace
