// The advanced grid: the rows of the standard and the units behind the values over standard, file
// version, algorithm, analysed regions and timecode mode; files before version 9; no controller.
#include "views/ZebAdvancedInformationGrid.h"

#include "results/files/ResultsFormat.h"

#include "InformationGridTestSupport.h"

#include "tests/support/RowNames.h"

#include <gtest/gtest.h>

namespace {

// The fill every label cell keeps, with or without a controller.
constexpr TColour SkyBlue = MakeColour(166, 202, 240);
// The fill painted in the value cells once the grid has no controller.
constexpr TColour MoneyGreen = MakeColour(192, 220, 192);

// One record whose every diagnostic differs from the others.
TFixtureRecord DiagnosticRecord()
{
    // Each diagnostic gets a value no other one has, so a value shown in the wrong row is caught.
    // The negative LumContrast and SceneChanges check that signs are painted as they are: "-12
    // cd", "-1".
    TFixtureRecord r = NumberedFixtureRecord(0);
    r.LumDiagnostic = 4;
    r.LumArea = 12;
    r.LumContrast = -12;
    r.ExtendedWarnings = 7;
    r.RedDiagnostic = 5;
    r.RedArea = 6;
    r.RedContrast = 8;
    r.SpatialArea = 9;
    r.SpatialContrast = 10;
    r.IRE20Transitions = 3;
    r.IRE10Transitions = 2;
    r.SceneChanges = -1;
    // These pairs feed the "Areas" rows of standard 4: LumArea1 12 and LumArea2 3 are painted as
    // "12% 3%".
    r.LumArea1 = 12, r.LumArea2 = 3;
    r.RedArea1 = 4, r.RedArea2 = 5;
    r.SpatialArea1 = 6, r.SpatialArea2 = 7;
    return r;
}

// One row of the parameterised table: the header fields FileFor writes, then what the grid must
// paint. An empty Labels means rows 9-11 must have blank labels, because the test compares them
// with these empty strings.
struct THeaderCase {
    uint8_t Standard;
    uint8_t Version;
    uint8_t AlgorithmCode; // header flags byte 1: 0 is 2.5, 3 is 3.0
    bool Crop2, Crop3;
    uint16_t FrameRate;
    bool DropFrame;
    // Expected:
    std::array<std::string, 3> Labels;  // rows 9-11
    std::array<std::string, 12> Values; // value column as painted
};

// gtest calls this to name a failing parameter in its message, instead of printing the struct's
// bytes.
void PrintTo(const THeaderCase& c, std::ostream* out)
{
    *out << "standard " << int(c.Standard) << " version " << int(c.Version) << " algorithm "
         << int(c.AlgorithmCode) << (c.Crop2 ? " crop2" : "") << (c.Crop3 ? " crop3" : "") << " rate "
         << c.FrameRate << (c.DropFrame ? " drop" : "");
}

// Builds a file with one DiagnosticRecord. The standard goes into AnalysisWord, and the algorithm
// code is shifted into the header flags. Rate20 is set only for a rate of exactly 20. A nonzero
// crop at index 4 or 8 marks the second or third rectangle as analysed.
TFixtureResultsFile FileFor(const THeaderCase& c)
{
    TFixtureResultsFile file;
    file.Header.Version = c.Version;
    file.Header.AnalysisWord = c.Standard;
    file.Header.HeaderFlags = uint32_t(c.AlgorithmCode) << ResultsHeaderFlag::AlgorithmVersionShift |
        (c.DropFrame ? ResultsHeaderFlag::DropFrame : 0) |
        (c.FrameRate == 20 ? ResultsHeaderFlag::Rate20 : 0);
    file.Header.FrameRate = c.FrameRate;
    if (c.Crop2)
        file.Header.Crops[4] = 10; // top of the second rectangle
    if (c.Crop3)
        file.Header.Crops[8] = 10;
    file.Records = {DiagnosticRecord()};
    return file;
}

class ZebAdvancedGridTest : public ::testing::Test {
protected:
    void SetUp() override { Grid.resize(400, 260); }

    // Declared before Grid: members are built in declaration order, so the QApplication exists
    // before the widget's constructor runs.
    TQtApplicationUser QtApplication;
    TZebAdvancedInformationGrid Grid;
};

class ZebAdvancedUnitsTest : public ZebAdvancedGridTest,
                             public ::testing::WithParamInterface<THeaderCase> { };

// Every one of the 12 rows must have exactly two cells, a label and one value. Rows 0-8 have fixed
// labels, and rows 9-11 take theirs from the case.
TEST_P(ZebAdvancedUnitsTest, LabelsAndUnitsFollowTheSet)
{
    const THeaderCase c = GetParam();
    TGridSetFixture set(FileFor(c));
    Grid.SetController(set.get());
    RenderGrid(Grid);
    const std::vector<std::string> fixedLabels{"Luminance Diagnostic", "Luminance Flash Area",
        "Luminance Flash Contrast", "Extended Flash Warnings", "Red Diagnostic", "Red Flash Area",
        "Red Flash Contrast", "Spatial Pattern Area", "Spatial Pattern Contrast"};
    for (int row = 0; row < 12; ++row) {
        const std::vector<TGridCell> cells = RowCells(Grid, row);
        ASSERT_EQ(cells.size(), 2u);
        // Rows 9-11 index the case's three labels from 0: row 9 is Labels[0].
        const std::string label = row < 9 ? fixedLabels[row] : c.Labels[row - 9];
        EXPECT_EQ(LabelCell(cells).Text, label) << row;
        EXPECT_EQ(ValueCells(Grid, row)[0].Text, c.Values[row]) << row;
    }
}

// Standard 0 at version 9 and 25 fps: contrasts in cd, the extended window of 125 frames and blank
// rows 9-11. Other cases differ from it in a few cells only.
const std::array<std::string, 12> Ofcom9{"4 transitions", "12 %", "-12 cd", "7/125 frames", "5 transitions",
    "6 %", "8/20", "9 %", "10 cd", "", "", ""};

// Across the table the extended window is five times the frame rate: 20 gives 100, 24 gives 120,
// 25 gives 125, 30 gives 150, 50 gives 250 and 60 gives 300. Under standard 3, version 16 with
// algorithm 3 shows IRE10Transitions (2) in row 9 where the other cases show LumDiagnostic (4).
// Under standard 4, the pairs appear without any crop at algorithm 0, but at algorithm 3 only with
// crop 2 alone.
INSTANTIATE_TEST_SUITE_P(Table, ZebAdvancedUnitsTest,
    ::testing::Values(
        // Ofcom: contrasts in cd before version 10, out of 20 after; the window by timecode mode.
        THeaderCase{0, 9, 0, false, false, 25, false, {}, Ofcom9},
        THeaderCase{0, 9, 0, false, false, 20, false, {},
            {"4 transitions", "12 %", "-12 cd", "7/100 frames", "5 transitions", "6 %", "8/20", "9 %",
                "10 cd", "", "", ""}},
        THeaderCase{0, 10, 0, false, false, 30, true, {},
            {"4 transitions", "12 %", "-12/20", "7/150 frames", "5 transitions", "6 %", "8/20", "9 %",
                "10/20", "", "", ""}},
        THeaderCase{0, 19, 0, false, false, 24, false, {},
            {"4 transitions", "12 %", "-12/20", "7/120 frames", "5 transitions", "6 %", "8/20", "9 %",
                "10/20", "", "", ""}},
        THeaderCase{0, 19, 0, false, false, 60, true, {},
            {"4 transitions", "12 %", "-12/20", "7/300 frames", "5 transitions", "6 %", "8/20", "9 %",
                "10/20", "", "", ""}},
        // ZEB-NG: spatial out of 17.
        THeaderCase{1, 9, 0, false, false, 25, false, {},
            {"4 transitions", "12 %", "-12 cd", "7/125 frames", "5 transitions", "6 %", "8/20", "9 %",
                "10/17", "", "", ""}},
        THeaderCase{1, 19, 0, false, false, 50, false, {},
            {"4 transitions", "12 %", "-12/20", "7/250 frames", "5 transitions", "6 %", "8/20", "9 %",
                "10/17", "", "", ""}},
        // Japan NAB 2006: IRE units, red out of 10, the 10-20 IRE row from version 16 with algorithm 3.0.
        THeaderCase{3, 15, 3, false, false, 30, true,
            {"10 IRE Flash Diagnostic", "20 IRE Flash Diagnostic", "Scene Changes"},
            {"4 transitions", "12 %", "-12 IRE", "7/150 frames", "5 transitions", "6 %", "8/10", "9 %",
                "10 IRE", "4 transitions", "3 transitions", "-1"}},
        THeaderCase{3, 16, 0, false, false, 30, true,
            {"10 IRE Flash Diagnostic", "20 IRE Flash Diagnostic", "Scene Changes"},
            {"4 transitions", "12 %", "-12 IRE", "7/150 frames", "5 transitions", "6 %", "8/10", "9 %",
                "10 IRE", "4 transitions", "3 transitions", "-1"}},
        THeaderCase{3, 16, 3, false, false, 30, true,
            {"10-20 IRE Flash Diagnostic", "20 IRE Flash Diagnostic", "Scene Changes"},
            {"4 transitions", "12 %", "-12 IRE", "7/150 frames", "5 transitions", "6 %", "8/10", "9 %",
                "10 IRE", "2 transitions", "3 transitions", "-1"}},
        // ZEB-NG_DS: area pairs before algorithm 3.0, or with exactly two analysed rectangles.
        THeaderCase{4, 19, 0, false, false, 25, false,
            {"Luminance Flash Areas", "Red Flash Areas", "Spatial Pattern Areas"},
            {"4 transitions", "12 %", "-12 cd", "7/125 frames", "5 transitions", "6 %", "8/20", "9 %",
                "10/17", "12% 3%", "4% 5%", "6% 7%"}},
        THeaderCase{4, 19, 3, true, false, 25, false,
            {"Luminance Flash Areas", "Red Flash Areas", "Spatial Pattern Areas"},
            {"4 transitions", "12 %", "-12 cd", "7/125 frames", "5 transitions", "6 %", "8/20", "9 %",
                "10/17", "12% 3%", "4% 5%", "6% 7%"}},
        THeaderCase{4, 19, 3, true, true, 25, false, {},
            {"4 transitions", "12 %", "-12 cd", "7/125 frames", "5 transitions", "6 %", "8/20", "9 %",
                "10/17", "", "", ""}},
        THeaderCase{4, 19, 3, false, false, 25, false, {},
            {"4 transitions", "12 %", "-12 cd", "7/125 frames", "5 transitions", "6 %", "8/20", "9 %",
                "10/17", "", "", ""}},
        // Before version 9: only the transition counts, with their unit.
        THeaderCase{0, 8, 0, false, false, 25, false, {},
            {"4 transitions", "N/A", "N/A", "N/A", "5 transitions", "N/A", "N/A", "N/A", "N/A", "", "", ""}},
        THeaderCase{3, 8, 0, false, false, 30, true,
            {"10 IRE Flash Diagnostic", "20 IRE Flash Diagnostic", "Scene Changes"},
            {"4 transitions", "N/A", "N/A", "N/A", "5 transitions", "N/A", "N/A", "N/A", "N/A",
                "4 transitions", "N/A", "N/A"}},
        THeaderCase{4, 8, 0, false, false, 25, false,
            {"Luminance Flash Areas", "Red Flash Areas", "Spatial Pattern Areas"},
            {"4 transitions", "N/A", "N/A", "N/A", "5 transitions", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A",
                "N/A"}}),
    TRowName());

// The mode the set derives from rate and drop flag is asserted first, so a window mismatch points
// at the grid and not at the set. 29.97 and 30 share 150 frames, and 59.94 and 60 share 300.
TEST_F(ZebAdvancedGridTest, UnitsPerTimecodeMode)
{
    const struct {
        uint16_t FrameRate;
        bool DropFrame;
        TTimeCodeMode Mode;
        std::string Window;
    } modes[] = {{25, false, TCM_25, "125"}, {30, true, TCM_2997, "150"}, {30, false, TCM_30, "150"},
        {20, false, TCM_20, "100"}, {24, false, TCM_24, "120"}, {50, false, TCM_50, "250"},
        {60, true, TCM_5994, "300"}, {60, false, TCM_60, "300"}};
    for (const auto& m : modes) {
        THeaderCase c{0, 19, 0, false, false, m.FrameRate, m.DropFrame, {}, {}};
        TGridSetFixture set(FileFor(c));
        ASSERT_EQ(set->GetTimeCodeMode(), m.Mode);
        Grid.SetController(set.get());
        EXPECT_EQ(Grid.ExtendedWindow(), m.Window);
    }
}

TEST_F(ZebAdvancedGridTest, WithoutControllerShowsTheFixedLabelsOnly)
{
    // Standard 3 at version 19 with algorithm 3, so before the controller is removed rows 9-11
    // have labels and values.
    TGridSetFixture set(FileFor({3, 19, 3, false, false, 25, false, {}, {}}));
    Grid.SetController(set.get());
    // Painting once with a controller first makes the test prove that SetController(nullptr)
    // clears the texts already shown.
    RenderGrid(Grid);
    Grid.SetController(nullptr);
    const QImage image = RenderGrid(Grid);
    for (int row = 0; row < 12; ++row) {
        const TGridCell label = LabelCell(RowCells(Grid, row));
        // Rows 0-8 keep their fixed labels without a controller, while rows 9-11 go blank.
        EXPECT_EQ(label.Text.empty(), row >= 9) << row;
        EXPECT_EQ(label.Fill, SkyBlue);
        const TGridCell value = ValueCells(Grid, row).at(0);
        EXPECT_EQ(value.Text, "") << row;
        // Read from the painted image, because the cell's text alone would not show whether the
        // fill was painted.
        EXPECT_EQ(CellFillPixel(image, value), MoneyGreen) << row;
    }
    // The unit and window helpers also give empty strings once no controller is set.
    EXPECT_EQ(Grid.LumContrastUnit(), "");
    EXPECT_EQ(Grid.ExtendedWindow(), "");
}

// Frame 1 is NumberedFixtureRecord(1) with LumContrast 300, while frame 0 is the DiagnosticRecord.
// After SetCurrentFrame(1), row 2 reads "300/20" and row 3 reads "0/125 frames" and not frame 0's
// "7/125 frames", so the values follow the set's current frame.
TEST_F(ZebAdvancedGridTest, ValuesFollowTheCurrentFrame)
{
    TFixtureResultsFile file = FileFor({0, 19, 0, false, false, 25, false, {}, {}});
    file.Records.push_back(NumberedFixtureRecord(1));
    file.Records[1].LumContrast = 300;
    TGridSetFixture set(file);
    Grid.SetController(set.get());
    set->SetCurrentFrame(1);
    RenderGrid(Grid);
    EXPECT_EQ(ValueCells(Grid, 2)[0].Text, "300/20");
    EXPECT_EQ(ValueCells(Grid, 3)[0].Text, "0/125 frames");
}

} // namespace
