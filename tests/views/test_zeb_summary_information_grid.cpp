// The summary grid: texts without a set, the verdict text and colour for every kind of range, the
// cell rectangles and band columns at widths whose halves round differently, the counts per row, the
// return to the defaults for another or an empty set, a text too wide for its cell drawn smaller down to
// 7 points before it is shortened, and title shortening.
#include "views/ZebSummaryInformationGrid.h"

#include "InformationGridTestSupport.h"

#include "tests/support/RowNames.h"

#include <gtest/gtest.h>

namespace {

// These are the fills the cells are checked against: Silver for values without a verdict,
// LabelTeal for labels, Green, Orange, Yellow and Red for verdicts, and Navy for outlines.
constexpr TColour Silver = MakeColour(192, 192, 192);
constexpr TColour LabelTeal = MakeColour(80, 190, 185);
constexpr TColour Green = MakeColour(60, 224, 60);
constexpr TColour Orange = MakeColour(255, 128, 0);
constexpr TColour Yellow = MakeColour(255, 255, 0);
constexpr TColour Red = MakeColour(255, 0, 0);
constexpr TColour Navy = MakeColour(0, 0, 128);

class ZebSummaryGridTest : public ::testing::Test {
protected:
    // 300 by 260 holds all twelve rows, each 19 high on a 20-pixel step from y 6, with the label
    // and value columns splitting the width.
    void SetUp() override { Grid.resize(300, 260); }

    // Gives the text of the row's first value cell; at() throws when the row has none, which fails
    // the test instead of reading past the end.
    std::string Value(int row) { return ValueCells(Grid, row).at(0).Text; }

    TQtApplicationUser QtApplication;
    TZebSummaryInformationGrid Grid;
};

TEST_F(ZebSummaryGridTest, WithoutControllerShowsTheLabelsAndDefaults)
{
    RenderGrid(Grid);
    // Rows 0 to 11 in order; every row must have exactly one label and one value cell, so without
    // a controller the results rows show no bands.
    const std::vector<std::string> labels{"Status", "Video Source", "Title", "Analysis Timecode",
        "Marked Length", "Recorded Length", "Analysis Status", "Results", "Luminance Flash", "Red Flash",
        "Spatial Patterns", "Extended Failure"};
    const std::vector<std::string> values{"Idle", "None", "None", "N/A", "N/A", "N/A", "N/A",
        "Failures (>=0.5)", "0 incidents / 0 frames", "0 incidents / 0 frames", "0 incidents / 0 frames",
        "0 incidents / 0 frames"};
    for (int row = 0; row < 12; ++row) {
        const std::vector<TGridCell> cells = RowCells(Grid, row);
        ASSERT_EQ(cells.size(), 2u) << row;
        EXPECT_EQ(LabelCell(cells).Text, labels[row]) << row;
        EXPECT_EQ(LabelCell(cells).Fill, LabelTeal) << row;
        EXPECT_EQ(Value(row), values[row]) << row;
        EXPECT_EQ(ValueCells(Grid, row)[0].Fill, Silver) << row;
    }
}

// Marked stands for a whole file with frames 10 to 100 marked; Partial and Analysing hold 400
// records of an expected 1000.
enum TRange {
    Whole,
    Partial,
    Analysing,
    Marked,
    Damaged // finished, but the reading stopped at a record out of sequence with records left unread
};
enum TVerdict {
    Pass,
    Caution,
    Fail
};

struct TVerdictCase {
    TRange Range;
    TVerdict Verdict;
    std::string Text;
    TColour Fill;
};

// The name tables are indexed by enumerator, so their order must follow TRange and TVerdict.
void PrintTo(const TVerdictCase& c, std::ostream* out)
{
    static const char* const ranges[] = {"whole", "partial", "analysing", "marked", "damaged"};
    static const char* const verdicts[] = {"pass", "caution", "fail"};
    *out << ranges[c.Range] << " " << verdicts[c.Verdict];
}

class ZebSummaryVerdictTest : public ZebSummaryGridTest,
                              public ::testing::WithParamInterface<TVerdictCase> { };

TEST_P(ZebSummaryVerdictTest, TextAndFillFollowTheRangeAndVerdict)
{
    const TVerdictCase c = GetParam();
    // Partial and Analysing declare 1000 frames but hold only 400 records; every other range holds
    // exactly its total.
    TFixtureResultsFile file = GridSetFile(400, c.Range == Partial || c.Range == Analysing ? 1000 : 400);
    if (c.Verdict == Caution)
        file.Records[50].Luminance = 4; // 400: CAUTION
    if (c.Verdict == Fail)
        file.Records[50].Red = 6; // 600: FAIL
    // Frame number 7 at record 300 breaks the sequence with 99 records still unread, and the
    // matrix expects this to read as partial results.
    if (c.Range == Damaged)
        file.Records[300].FrameNumber = 7;
    TGridSetFixture set(file);
    // Only Analysing puts the set in the analysing state; every other case is a saved analysis
    // being viewed.
    set->SetState(c.Range == Analysing ? zebsAnalysing : zebsViewing);
    set->SetCautionsEnabled(true);
    if (c.Range == Marked) {
        set->SetMarkedStart(10);
        set->SetMarkedEnd(100);
    }
    Grid.SetController(set.get());
    const QImage image = RenderGrid(Grid);
    const TGridCell verdict = ValueCells(Grid, 6).at(0);
    EXPECT_EQ(verdict.Text, c.Text);
    EXPECT_EQ(verdict.Fill, c.Fill);
    // The painted pixel is checked as well as the cell's recorded fill, so the colour must
    // actually reach the image.
    EXPECT_EQ(CellFillPixel(image, verdict), c.Fill);
    // A caution must not also raise IsFail, and a fail must not raise IsCaution.
    EXPECT_EQ(Grid.IsFail(), c.Verdict == Fail);
    EXPECT_EQ(Grid.IsCaution(), c.Verdict == Caution);
}

// Any partial, analysing, marked or damaged result turns Yellow unless it fails, in which case it
// stays Red; only a whole result keeps Green or Orange. Damaged gets the same suffix as Partial.
INSTANTIATE_TEST_SUITE_P(Matrix, ZebSummaryVerdictTest,
    ::testing::Values(TVerdictCase{Whole, Pass, "PASS", Green},
        TVerdictCase{Whole, Caution, "CAUTION", Orange}, TVerdictCase{Whole, Fail, "FAIL", Red},
        TVerdictCase{Partial, Pass, "PASS (PARTIAL RESULTS)", Yellow},
        TVerdictCase{Partial, Caution, "CAUTION (PARTIAL RESULTS)", Yellow},
        TVerdictCase{Partial, Fail, "FAIL (PARTIAL RESULTS)", Red},
        TVerdictCase{Analysing, Pass, "PASS (ANALYSING)", Yellow},
        TVerdictCase{Analysing, Caution, "CAUTION (ANALYSING)", Yellow},
        TVerdictCase{Analysing, Fail, "FAIL (ANALYSING)", Red},
        TVerdictCase{Marked, Pass, "PASS (Marked Section)", Yellow},
        TVerdictCase{Marked, Caution, "CAUTION (Marked Section)", Yellow},
        TVerdictCase{Marked, Fail, "FAIL (Marked Section)", Red},
        TVerdictCase{Damaged, Pass, "PASS (PARTIAL RESULTS)", Yellow},
        TVerdictCase{Damaged, Fail, "FAIL (PARTIAL RESULTS)", Red}),
    TRowName());

// The expected geometry for one grid width: the label's width, the value column's x and width, the
// step between diagnostic bands and the last band's width.
struct TWidthCase {
    int W;
    int LabelWidth, ValueX, ValueWidth;
    int BandStep, LastBandWidth;
};

void PrintTo(const TWidthCase& c, std::ostream* out) { *out << "width " << c.W; }

class ZebSummaryLayoutTest : public ZebSummaryGridTest, public ::testing::WithParamInterface<TWidthCase> { };

TEST_P(ZebSummaryLayoutTest, CellsFollowTheRoundedHalves)
{
    const TWidthCase c = GetParam();
    Grid.resize(c.W, 260);
    TGridSetFixture set(GridSetFile(20));
    Grid.SetController(set.get());
    // Each width is drawn in both modes; labels and single value cells must not move when
    // diagnostics split rows 7 to 10 into three bands.
    for (bool diagnostics : {false, true}) {
        set->SetCautionsEnabled(diagnostics);
        const QImage image = RenderGrid(Grid);
        for (int row = 0; row < 12; ++row) {
            // Row tops step by 20 from y 6 and each cell is 19 high, leaving one pixel between
            // rows.
            const int y = 6 + 20 * row;
            const TGridCell label = LabelCell(RowCells(Grid, row));
            EXPECT_EQ(std::tuple(label.X, label.Y, label.W, label.H), std::tuple(1, y, c.LabelWidth, 19))
                << row;
            const std::vector<TGridCell> values = ValueCells(Grid, row);
            // Only rows 7 to 10 split into bands in diagnostics mode; row 11 and all other rows
            // keep a single value cell.
            if (diagnostics && row >= 7 && row <= 10) {
                ASSERT_EQ(values.size(), 3u);
                const int C = c.BandStep;
                // The first two bands are C - 2 wide, and each next band starts C further on, so
                // two pixels separate them.
                EXPECT_EQ(std::tuple(values[0].X, values[0].W), std::tuple(c.ValueX, C - 2));
                EXPECT_EQ(std::tuple(values[1].X, values[1].W), std::tuple(c.ValueX + C, C - 2));
                // The last band takes what is left and ends on the same x as the single value
                // cell: at W 300 that is 251 + 45 - 1 = 295 = 151 + 145 - 1.
                EXPECT_EQ(
                    std::tuple(values[2].X, values[2].W), std::tuple(c.ValueX + 2 * C, c.LastBandWidth));
            } else {
                ASSERT_EQ(values.size(), 1u);
                EXPECT_EQ(std::tuple(values[0].X, values[0].Y, values[0].W, values[0].H),
                    std::tuple(c.ValueX, y, c.ValueWidth, 19))
                    << row;
            }
        }
        // Outlines: the label's right edge, the value's left and right edges (row 0, halfway down).
        const int y = 6 + 9;
        // The outlines lie on the cells' own edge pixels: the label starts at x 1 with width 150,
        // so its right edge is at x 150.
        EXPECT_EQ(PixelAt(image, c.LabelWidth, y), Navy);
        EXPECT_EQ(PixelAt(image, c.ValueX, y), Navy);
        EXPECT_EQ(PixelAt(image, c.ValueX + c.ValueWidth - 1, y), Navy);
        EXPECT_NE(PixelAt(image, c.ValueX + c.ValueWidth, y), Navy);
        if (c.ValueX - c.LabelWidth == 2) { // a one-pixel gap between the columns
            EXPECT_NE(PixelAt(image, c.LabelWidth + 1, y), Navy);
        }
        EXPECT_EQ(PixelAt(image, 0, y), PixelAt(image, c.W - 1, y)); // background on both sides
    }
}

// At 301 the label ends at x 150 and the value starts at x 152, leaving x 151 bare. At 303 the
// label runs from x 1 with width 152 and ends at x 152, the value's first column, so the two
// outlines share it.
INSTANTIATE_TEST_SUITE_P(Widths, ZebSummaryLayoutTest,
    ::testing::Values(TWidthCase{300, 150, 151, 145, 50, 45},
        TWidthCase{301, 150, 152, 146, 50, 46},  // a one-pixel gap
        TWidthCase{303, 152, 152, 146, 50, 46}), // a one-pixel overlap
    TRowName());

TEST_F(ZebSummaryGridTest, CountRowsTakeLuminanceRedSpatialInBothModes)
{
    TFixtureResultsFile file = GridSetFile(100);
    auto& r = file.Records;
    r[10].Luminance = 7; // lum >= 0.7, one onset
    r[11].Luminance = 5; // lum 0.5-0.7, same incident
    r[20].Red = 6;       // red 0.5-0.7, one onset
    r[30].Red = 6;       // red, a second onset
    r[40].Spatial = 3;   // spatial 0.3-0.5 only
    r[41].Spatial = 4;
    r[42].Spatial = 4;
    r[60].Extended = 1; // extended: one incident of two frames
    r[61].Extended = 1;
    TGridSetFixture set(file);
    set->SetState(zebsViewing);
    Grid.SetController(set.get());

    // In failures mode only values of 5 and above count, as incidents per onset and as frames. The
    // spatial 3, 4, 4 stay below that, so row 10 counts nothing.
    set->SetCautionsEnabled(false);
    RenderGrid(Grid);
    EXPECT_EQ(LabelCell(RowCells(Grid, 7)).Text, "Results");
    EXPECT_EQ(Value(7), "Failures (>=0.5)");
    EXPECT_EQ(Value(8), "1 incidents / 2 frames");
    EXPECT_EQ(Value(9), "2 incidents / 2 frames");
    EXPECT_EQ(Value(10), "0 incidents / 0 frames");
    EXPECT_EQ(Value(11), "1 incidents / 2 frames");
    EXPECT_EQ(Value(3), "00:00:03:24"); // the last record, frame 99 at 25 frames per second
    // Both lengths count all 100 frames, exactly 4 seconds at 25 per second, which is one frame
    // past the last record's timecode.
    EXPECT_EQ(Value(4), "00:00:04:00");
    EXPECT_EQ(Value(5), "00:00:04:00");

    // Diagnostics mode counts frames per band: luminance 7 falls in >0.7 and 5 in 0.5-0.6, both
    // red 6s fall in 0.5-0.6, and all three spatial values 3, 4, 4 fall in 0.3-0.4.
    set->SetCautionsEnabled(true);
    RenderGrid(Grid);
    EXPECT_EQ(LabelCell(RowCells(Grid, 7)).Text, "Diagnostics");
    const auto bands = [this](int row) {
        std::vector<std::string> texts;
        for (const TGridCell& cell : ValueCells(Grid, row))
            texts.push_back(cell.Text);
        return texts;
    };
    EXPECT_EQ(bands(7), (std::vector<std::string>{">0.7", "0.5-0.6", "0.3-0.4"}));
    EXPECT_EQ(bands(8), (std::vector<std::string>{"1", "1", "0"}));
    EXPECT_EQ(bands(9), (std::vector<std::string>{"0", "2", "0"}));
    EXPECT_EQ(bands(10), (std::vector<std::string>{"0", "0", "3"}));
    // Extended Failure keeps its incidents-and-frames text in both modes.
    EXPECT_EQ(Value(11), "1 incidents / 2 frames");
}

TEST_F(ZebSummaryGridTest, SourceNamesFormatAndRate)
{
    struct {
        uint16_t FrameRate;
        bool DropFrame;
        uint8_t Interlacing;
        uint8_t VideoFormat;
        std::string Source;
    } cases[] = {
        {25, false, ilTopFieldFirst, vf576i, "Saved Analysis (576i50)"},
        {30, true, ilTopFieldFirst, vf480i, "Saved Analysis (480i59.94)"},
        {30, true, ilProgressive, vf480p, "Saved Analysis (480p29.97)"},
        {50, false, ilProgressive, vf720p, "Saved Analysis (720p50)"},
    };
    // Interlaced formats show twice the header's frame rate, so 25 reads 50. The drop-frame flag
    // turns 30 into 29.97, or 59.94 when doubled.
    for (const auto& c : cases) {
        TFixtureResultsFile file = GridSetFile(3);
        file.Header.FrameRate = c.FrameRate;
        // HeaderFlags 1 sets drop frame and 0 leaves it clear.
        file.Header.HeaderFlags = c.DropFrame ? 1 : 0;
        file.Header.FrameInterlacing = c.Interlacing;
        file.Header.VideoFormat = c.VideoFormat;
        TGridSetFixture set(file);
        set->SetState(zebsViewing);
        Grid.SetController(set.get());
        RenderGrid(Grid);
        EXPECT_EQ(Value(0), "Viewing Saved Analysis");
        EXPECT_EQ(Value(1), c.Source);
    }
}

TEST_F(ZebSummaryGridTest, AnotherSetOrAnEmptyOneShowsTheDefaultsNotTheLastVerdict)
{
    TFixtureResultsFile failing = GridSetFile(50);
    failing.Records[5].Red = 9;
    TGridSetFixture first(failing, "first.vxr");
    first->SetState(zebsViewing);
    Grid.SetController(first.get());
    RenderGrid(Grid);
    ASSERT_EQ(Value(6), "FAIL");

    // An empty set that is still analysing: timecode and marked length stay N/A, the recorded
    // length reads zero, and the verdict falls back to N/A instead of keeping FAIL from the
    // previous set.
    TGridSetFixture empty(GridSetFile(0), "empty.vxr");
    empty->SetState(zebsAnalysing);
    Grid.SetController(empty.get());
    RenderGrid(Grid);
    EXPECT_EQ(Value(0), "Analysing...");
    EXPECT_EQ(Value(2), "empty.vxr");
    EXPECT_EQ(Value(3), "N/A");
    EXPECT_EQ(Value(4), "N/A");
    EXPECT_EQ(Value(5), "00:00:00:00");
    EXPECT_EQ(Value(6), "N/A");
    EXPECT_EQ(Value(9), "0 incidents / 0 frames");
    EXPECT_FALSE(Grid.IsFail());

    // Dropping the controller brings back the texts shown before any set.
    Grid.SetController(nullptr);
    RenderGrid(Grid);
    EXPECT_EQ(Value(0), "Idle");
    EXPECT_EQ(Value(2), "None");
}

TEST_F(ZebSummaryGridTest, LongTitleLosesItsMiddleUntilItFits)
{
    // The name is long enough that even the 300-wide grid must shorten it.
    const std::string name = "a_very_long_results_file_name_of_an_afternoon_recording.vxr";
    TGridSetFixture set(GridSetFile(5), name);
    QFontMetrics metrics(Grid.font());
    for (int W : {300, 200, 120}) {
        Grid.resize(W, 260);
        Grid.SetController(set.get());
        RenderGrid(Grid);
        const std::string shown = Value(2);
        EXPECT_NE(shown, name);
        EXPECT_NE(shown.find("..."), std::string::npos) << shown;
        // The shortened title must fit within half the grid width less 15 pixels, measured with
        // the grid's own font.
        EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(shown)), W / 2.0 - 15) << shown;
        if (W >= 200) { // room for both halves
            EXPECT_EQ(shown.substr(0, 2) + shown.substr(shown.size() - 2), "a_xr") << shown;
        }
    }
    Grid.resize(20, 260); // narrower than "..." needs: the loop ends at "..."
    RenderGrid(Grid);
    EXPECT_EQ(Value(2), "...");
}

// A text too wide for its cell at the grid's 10 points is drawn at the largest smaller size that fits,
// down to 7 points; one too wide even then keeps 7 points and loses its middle.
TEST_F(ZebSummaryGridTest, ATooWideTextShrinksDownToSevenPointsThenIsShortened)
{
    const int row = 9; // "0 incidents / 0 frames" without a set
    // Measures the row's text at the given point size in the grid's font, with the grid as paint
    // device, so the widths match what the grid draws.
    const auto widthAt = [this](int points) {
        QFont font = Grid.font();
        font.setPointSize(points);
        return QFontMetrics(font, &Grid).horizontalAdvance("0 incidents / 0 frames");
    };
    const struct {
        const char* Name;
        int Room; // for the text inside the cell's outline
        int Points;
        bool Whole;
    } cases[] = {
        {"fits at 10 points", widthAt(10), 10, true},
        {"fits at 8 points", widthAt(8), 8, true},
        {"fits at 7 points", widthAt(7), 7, true},
        {"too wide at 7 points", widthAt(7) - 1, 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case sizes the grid to the narrowest width whose value cell, less the text margin
        // on both sides, gives at least the case's room.
        int W = 0;
        while (GridLayout::ValueWidth(W) - 2 * GridLayout::TextMargin < c.Room)
            ++W;
        Grid.resize(W, 260);
        RenderGrid(Grid);
        const TGridCell cell = ValueCells(Grid, row).at(0);
        ASSERT_EQ(cell.Text, "0 incidents / 0 frames");
        // The expected size is the largest from 10 down that fits the room, or 7 when none does;
        // at 7 the shown text may differ from the cell's text but must still fit.
        EXPECT_EQ(cell.Drawn.FontSize, c.Points);
        EXPECT_EQ(cell.Drawn.Shown == cell.Text, c.Whole) << cell.Drawn.Shown;
        EXPECT_LE(cell.Drawn.Width, c.Room);
    }
}

// Width = number of code points, so the rounds are easy to follow.
int CodePoints(const std::string& text) { return int(QString::fromStdString(text).toUcs4().size()); }

// Widths are code point counts, so 20 letters fit a width of 20. At 10 the rounds reach 3 + 3 + 4
// = 10, and at 9.5 one more round removes a character from each side, giving 2 + 3 + 3 = 8.
TEST(TitleShortening, RemovesOneMoreCharacterOnEachSideOfTheMiddleEachRound)
{
    const struct {
        std::string Title;
        double MaxWidth;
        std::string Shown;
    } cases[] = {
        {"abcdefghijklmnopqrst", 20, "abcdefghijklmnopqrst"}, // fits
        {"abcdefghijklmnopqrst", 10, "abc...qrst"},
        {"abcdefghijklmnopqrst", 9.5, "ab...rst"},
        {"αβγδεζηθικ", 7, "α...ικ"},                       // two bytes per character, cut between characters
        {"😀😁😂🤣😃😄😅😆", 7, "😀...😅😆"}, // four bytes per character
        {"abcdefghijklmnopqrst", 2, "..."},                // nothing narrower than "..." alone
        {"abcdefghijklmnopqrst", -5, "..."},               // a grid under 30 pixels: still ends
        {"", -5, "..."},
    };
    // For the Greek title, 1 + 3 + 2 = 6 fits within 7, while the round before it, 2 + 3 + 3 = 8,
    // does not; the emoji case ends the same way.
    for (const auto& c : cases)
        EXPECT_EQ(ShortenTitleToWidth(c.Title, c.MaxWidth, CodePoints), c.Shown)
            << c.Title << " " << c.MaxWidth;
}

} // namespace
