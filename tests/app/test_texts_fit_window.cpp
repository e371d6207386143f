// The texts of the real main window at its own size, in English and in Japanese, with a partial set of
// three streams and the caution band shown: every grid text lies inside its cell (smaller, or shortened
// with the whole text as the cell's tooltip), the graph's band labels keep to their own rows, and the
// left column needs no scroll bar for any stream's picture.
#include "tests/app/LanguageTestSupport.h"
#include "tests/app/MainWindowTestSupport.h"

#include "results/files/ResultsFileNaming.h"
#include "results/files/ResultsFormat.h"
#include "tests/views/InformationGridTestSupport.h"
#include "views/ZebGraph.h"
#include "views/ZebOverallInformationGrid.h"
#include "views/ZebSummaryInformationGrid.h"

#include <QHelpEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolTip>

#include <gtest/gtest.h>

#include <string>

namespace {

struct TStreamCase {
    const char* Title;
    uint8_t AnalysisArea;  // its picture's aspect: 5:3 for the side streams, 4:3 for the bottom one
    uint8_t AlgorithmCode; // 0: the graph's standard scale, 3: the expanded one
};

// The streams of a three-stream set; the third title is wider than its column can show at any size.
const TStreamCase Streams[] = {
    {"Stream_left", 14, 0}, {"Stream_right", 15, 0}, {"Stream_bottom_camera", 16, 3}};

// The language comes first: the window is built from texts already in it.
class TextsFitWindow : public ::testing::TestWithParam<const char*>,
                       public TProgramLanguage,
                       public TMainWindowTest {
public:
    TextsFitWindow()
        : TProgramLanguage(GetParam())
    {
        Window->show();
        QCoreApplication::processEvents();
    }

    // 300 of the 1000 frames the header expects, written by an analyser that has finished: partial
    // results, cautions on the red trace and no failure.
    std::string WriteThreeStreamSet() const
    {
        const std::string base = Folder.File("clip.vxr");
        for (int k = 0; k < 3; ++k) {
            TFixtureResultsFile file = FixtureSet(300, Streams[k].Title);
            file.Header.FrameTotal = 1000;
            file.Header.TestType = tt3DS;
            file.Header.AnalysisWord = uint32_t(Streams[k].AnalysisArea) << 16;
            file.Header.HeaderFlags = uint32_t(Streams[k].AlgorithmCode)
                << ResultsHeaderFlag::AlgorithmVersionShift;
            for (uint32_t frame = 100; frame < 120; ++frame)
                file.Records[frame].Red = 4; // 400 thousandths: CAUTION
            file.WriteTo(ResultsFileName(base, ResultsFileSuffix(tt3DS, k), tt3DS));
        }
        return ResultsFileName(base, ResultsFileSuffix(tt3DS, 0), tt3DS);
    }

    // The tooltip the grid shows with the pointer at the middle of the cell.
    static std::string ToolTipOver(QWidget& grid, const TGridCell& cell)
    {
        const QPoint middle(cell.X + cell.W / 2, cell.Y + cell.H / 2);
        QHelpEvent help(QEvent::ToolTip, middle, grid.mapToGlobal(middle));
        QCoreApplication::sendEvent(&grid, &help);
        const std::string text = QToolTip::isVisible() ? QToolTip::text().toStdString() : "";
        QToolTip::hideText();
        return text;
    }

    // Every text of the grid as painted now lies inside its cell, a pixel clear of the outline; a text
    // shown shortened has its whole text as the cell's tooltip, any other the grid's own hint. Gives the
    // number of texts shown shortened.
    static int ExpectTextsInsideTheirCells(TZebInformationGridBase& grid, const std::string& where)
    {
        RenderGrid(grid);
        int shortened = 0;
        for (const TGridCell& cell : grid.PaintedCells()) {
            if (cell.Text.empty())
                continue;
            EXPECT_GE(cell.Drawn.X, cell.X + 2) << where << ": " << cell.Text;
            EXPECT_LE(cell.Drawn.X + cell.Drawn.Width, cell.X + cell.W - 2) << where << ": " << cell.Text;
            const bool whole = cell.Drawn.Shown == cell.Text;
            shortened += whole ? 0 : 1;
            EXPECT_EQ(ToolTipOver(grid, cell), whole ? grid.toolTip().toStdString() : cell.Text)
                << where << ": " << cell.Text;
        }
        return shortened;
    }
};

TEST_P(TextsFitWindow, EveryTextFitsWhereItIsShown)
{
    Window->OpenResultsFile(WriteThreeStreamSet());
    ASSERT_EQ(Window->tabcResults->count(), 3);
    auto& summary = *Window->FSummaryGrid;
    auto& overall = *Window->FOverallGrid;
    for (int tab = 0; tab < 3; ++tab) {
        const std::string where = std::string(GetParam()) + ", " + Streams[tab].Title;
        Window->tabcResults->setCurrentIndex(tab);
        TZebController& stream = *Window->Controller(tab);
        stream.SetCautionsEnabled(true);
        Window->GridPageControl->setCurrentWidget(Window->SummarySheet);
        Window->UpdateDisplay();
        QCoreApplication::processEvents();

        EXPECT_FALSE(Window->ScrollBox1->verticalScrollBar()->isVisible()) << where;

        ExpectTextsInsideTheirCells(summary, where + ", summary");
        if (std::string(GetParam()) == "en") {
            EXPECT_EQ(ValueCells(summary, 6).at(0).Text, "CAUTION (PARTIAL RESULTS)") << where;
        }
        Window->GridPageControl->setCurrentWidget(Window->OverallSheet);
        QCoreApplication::processEvents();
        EXPECT_GE(ExpectTextsInsideTheirCells(overall, where + ", complete summary"), 1) << where;

        // The band labels: CAUTION inside the band, PASS between it and the bottom axis, apart.
        Window->FGraph->grab();
        const TZebGraph::TBandLabelInk& ink = Window->FGraph->BandLabelInk();
        const TZebGraphGeometry g(Window->FGraph->width(), Window->FGraph->height(),
            GraphScaleOf(stream.GetAnalysisAlgorithmVersion()));
        EXPECT_GE(ink.Caution.top(), g.CautionTop()) << where;
        EXPECT_LE(ink.Caution.bottom(), g.CautionBottom() - 1) << where;
        EXPECT_GE(ink.Pass.top(), g.CautionBottom()) << where;
        EXPECT_LE(ink.Pass.bottom(), g.T + g.PH - 4) << where;
        EXPECT_FALSE(ink.Pass.intersects(ink.Caution) || ink.Fail.intersects(ink.Caution)) << where;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TextsFitWindow, ::testing::Values("en", "jp"));

} // namespace
