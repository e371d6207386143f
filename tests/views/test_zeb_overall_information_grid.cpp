// The overall grid: the title's byte shortening, one verdict over one to three streams with a suffix
// and colour from every stream's marks and completeness, the stream columns for one, two and three streams, the per-stream
// rows, and the empty grid.
#include "views/ZebOverallInformationGrid.h"

#include "InformationGridTestSupport.h"

#include "tests/support/RowNames.h"

#include <gtest/gtest.h>

namespace {

constexpr TColour ValueTan = MakeColour(240, 210, 180);
constexpr TColour Green = MakeColour(60, 224, 60);
constexpr TColour Orange = MakeColour(255, 128, 0);
constexpr TColour Yellow = MakeColour(255, 255, 0);
constexpr TColour Red = MakeColour(255, 0, 0);

TEST(TitleBytes, LongNamesKeepTenBytesInFrontAndElevenBehind)
{
    const struct {
        std::string Name;
        std::string Shown;
    } cases[] = {
        {"abcdefghij0123456789KLMNO", "abcdefghij...456789KLMNO"}, // 25 bytes
        {"abcdefghij0123456789", "abcdefghij0123456789"},          // 20 bytes: whole
        {"abcdefghij0123456789K", "abcdefghij...0123456789K"},     // 21 bytes: the last 11
        {"abcdefghi\xC3\xA9"
         "0123456789xyz",
            "abcdefghi...23456789xyz"}, // "é" across the front cut: a tie, cut before
        {"abcdefgh\xE2\x82\xAC"
         "0123456789xyz",
            "abcdefgh\xE2\x82\xAC...23456789xyz"}, // "€" ends 1 byte after the cut
        {"0123456789abcdefghij\xC3\xA9"
         "klmnopqrst",
            "0123456789...klmnopqrst"},                          // "é" across the back cut: a tie, cut after
        {"  abcdefgh 0123456789 xyz   ", "abcdefgh...6789 xyz"}, // blanks trimmed at both ends of both halves
        {"abcdefghi\t0123456789xyz\n", "abcdefghi...3456789xyz"}, // control characters too
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortenTitleToBytes(c.Name), c.Shown) << c.Name;
}

class ZebOverallGridTest : public ::testing::Test {
protected:
    void SetUp() override { Grid.resize(360, 260); }

    std::vector<std::string> Texts(int row)
    {
        std::vector<std::string> texts;
        for (const TGridCell& cell : ValueCells(Grid, row))
            texts.push_back(cell.Text);
        return texts;
    }

    TQtApplicationUser QtApplication;
    TZebOverallInformationGrid Grid;
};

enum TVerdict {
    Pass,
    Caution,
    Fail
};

// How much of its analysis a stream holds.
enum TRange {
    Whole,
    Partial,   // finished short of its expected total
    Analysing, // short of its expected total and still being written
    Damaged    // finished, but the reading stopped at a record out of sequence with records left unread
};

// Which frames of a stream are marked.
enum TMarks {
    Unmarked,
    Section,  // frames 10-60
    AllFrames // frames 0-99, marked one by one: the whole set
};

struct TStream {
    TVerdict Verdict;
    TRange Range = Whole;
    TMarks Marks = Unmarked;
};

// A stream of 100 frames with the given verdict, read as the range says.
TFixtureResultsFile StreamFile(TStream stream)
{
    TFixtureResultsFile file =
        GridSetFile(100, stream.Range == Partial || stream.Range == Analysing ? 200 : 100);
    if (stream.Verdict == Caution)
        file.Records[40].Spatial = 4;
    if (stream.Verdict == Fail)
        file.Records[40].Luminance = 8;
    if (stream.Range == Damaged)
        file.Records[60].FrameNumber = 7;
    return file;
}

struct TStreamsCase {
    std::vector<TStream> Streams;
    std::string Text;
    TColour Fill;
};

void PrintTo(const TStreamsCase& c, std::ostream* out)
{
    static const char* const verdicts[] = {"pass", "caution", "fail"};
    static const char* const ranges[] = {"", " partial", " analysing", " damaged"};
    static const char* const marks[] = {"", " section", " all marked"};
    for (const TStream& stream : c.Streams)
        *out << verdicts[stream.Verdict] << ranges[stream.Range] << marks[stream.Marks] << " ";
}

class ZebOverallVerdictTest : public ZebOverallGridTest,
                              public ::testing::WithParamInterface<TStreamsCase> { };

// One verdict over all streams; its suffix and fill weigh every stream's marks and how complete every
// stream is. A marked section is told before the completeness.
TEST_P(ZebOverallVerdictTest, OneVerdictOverAllStreams)
{
    const TStreamsCase c = GetParam();
    std::vector<std::unique_ptr<TGridSetFixture>> streams;
    for (size_t k = 0; k < c.Streams.size(); ++k) {
        streams.push_back(std::make_unique<TGridSetFixture>(
            StreamFile(c.Streams[k]), "s" + std::to_string(k) + ".vxr", int32_t(k)));
        TZebController& stream = *streams.back()->get();
        stream.SetState(c.Streams[k].Range == Analysing ? zebsAnalysing : zebsViewing);
        stream.SetCautionsEnabled(true);
        if (c.Streams[k].Marks == Section) {
            stream.SetMarkedStart(10);
            stream.SetMarkedEnd(60);
        }
        if (c.Streams[k].Marks == AllFrames) {
            stream.SetMarkedStart(0);
            stream.SetMarkedEnd(99);
        }
        Grid.AddController(&stream);
    }
    const QImage image = RenderGrid(Grid);
    const TGridCell verdict = ValueCells(Grid, 6).at(0);
    EXPECT_EQ(verdict.Text, c.Text);
    EXPECT_EQ(verdict.Fill, c.Fill);
    EXPECT_EQ(CellFillPixel(image, verdict), c.Fill);
}

INSTANTIATE_TEST_SUITE_P(Streams, ZebOverallVerdictTest,
    ::testing::Values(TStreamsCase{{{Pass}}, "PASS", Green}, TStreamsCase{{{Caution}}, "CAUTION", Orange},
        TStreamsCase{{{Fail}}, "FAIL", Red}, TStreamsCase{{{Pass}, {Fail}}, "FAIL", Red},
        TStreamsCase{{{Caution}, {Pass}}, "CAUTION", Orange},
        TStreamsCase{{{Pass}, {Pass}, {Caution}}, "CAUTION", Orange},
        TStreamsCase{{{Pass}, {Caution}, {Fail}}, "FAIL", Red},
        TStreamsCase{{{Pass}, {Pass}, {Pass}}, "PASS", Green},
        TStreamsCase{{{Pass, Partial}, {Pass}}, "PASS (PARTIAL RESULTS)", Yellow},
        TStreamsCase{{{Pass, Partial}, {Fail}}, "FAIL (PARTIAL RESULTS)", Red},
        TStreamsCase{{{Pass}, {Caution, Partial}}, "CAUTION (PARTIAL RESULTS)", Yellow},
        TStreamsCase{{{Pass}, {Pass}, {Pass, Damaged}}, "PASS (PARTIAL RESULTS)", Yellow},
        TStreamsCase{{{Pass}, {Pass, Partial}, {Pass, Damaged}}, "PASS (PARTIAL RESULTS)", Yellow},
        TStreamsCase{{{Pass}, {Pass, Partial}, {Fail, Damaged}}, "FAIL (PARTIAL RESULTS)", Red},
        TStreamsCase{{{Pass, Partial}, {Pass}, {Pass, Analysing}}, "PASS (ANALYSING)", Yellow},
        TStreamsCase{{{Pass}, {Caution, Analysing}}, "CAUTION (ANALYSING)", Yellow},
        TStreamsCase{{{Pass, Whole, Section}, {Caution}, {Pass}}, "CAUTION (Marked Section)", Yellow},
        TStreamsCase{{{Pass, Whole, Section}, {Fail, Partial}, {Pass}}, "FAIL (Marked Section)", Red},
        TStreamsCase{{{Pass}, {Pass, Whole, Section}}, "PASS (Marked Section)", Yellow},
        TStreamsCase{{{Pass}, {Pass}, {Caution, Whole, Section}}, "CAUTION (Marked Section)", Yellow},
        TStreamsCase{{{Pass}, {Fail, Whole, Section}, {Pass}}, "FAIL (Marked Section)", Red},
        TStreamsCase{{{Pass, Partial}, {Pass, Whole, Section}}, "PASS (Marked Section)", Yellow},
        TStreamsCase{{{Pass}, {Pass}, {Pass, Analysing, Section}}, "PASS (Marked Section)", Yellow},
        TStreamsCase{{{Pass, Whole, AllFrames}, {Caution, Whole, AllFrames}}, "CAUTION", Orange},
        TStreamsCase{{{Pass}, {Pass, Partial, AllFrames}}, "PASS (PARTIAL RESULTS)", Yellow}),
    TRowName());

struct TColumnsCase {
    int Streams;
    std::vector<std::pair<int, int>> Cells; // x, width
};

void PrintTo(const TColumnsCase& c, std::ostream* out) { *out << c.Streams << " streams"; }

class ZebOverallColumnsTest : public ZebOverallGridTest,
                              public ::testing::WithParamInterface<TColumnsCase> { };

TEST_P(ZebOverallColumnsTest, OneColumnPerStream)
{
    const TColumnsCase c = GetParam();
    std::vector<std::unique_ptr<TGridSetFixture>> streams;
    for (int k = 0; k < c.Streams; ++k) {
        streams.push_back(
            std::make_unique<TGridSetFixture>(GridSetFile(10), "s" + std::to_string(k) + ".vxr", k));
        Grid.AddController(streams.back()->get());
    }
    RenderGrid(Grid);
    for (int row = 0; row <= 6; ++row) {
        const std::vector<TGridCell> values = ValueCells(Grid, row);
        ASSERT_EQ(values.size(), 1u);
        EXPECT_EQ(std::tuple(values[0].X, values[0].W), std::tuple(181, 175));
    }
    for (int row = 7; row <= 11; ++row) {
        const std::vector<TGridCell> values = ValueCells(Grid, row);
        ASSERT_EQ(values.size(), c.Cells.size()) << row;
        for (size_t k = 0; k < values.size(); ++k) {
            EXPECT_EQ(std::pair(values[k].X, values[k].W), c.Cells[k]) << row << " " << k;
            EXPECT_EQ(values[k].Fill, ValueTan);
        }
        // The label comes after the row's stream cells.
        EXPECT_EQ(RowCells(Grid, row).back().X, 1);
    }
}

// W = 360, value column from x 181: C = 60 for one stream, round(360/4 - 2) = 88 for two,
// round(360/6 - 3) = 57 for three (the third one takes what is left: round(360 - 180 - 114 - 5)).
INSTANTIATE_TEST_SUITE_P(Layouts, ZebOverallColumnsTest,
    ::testing::Values(TColumnsCase{1, {{181, 58}}}, TColumnsCase{2, {{181, 86}, {269, 86}}},
        TColumnsCase{3, {{181, 55}, {238, 55}, {295, 61}}}),
    TRowName());

TEST_F(ZebOverallGridTest, StreamRowsAreRedSpatialLuminanceExtended)
{
    TFixtureResultsFile first = GridSetFile(50);
    first.Records[1].Red = 6;
    first.Records[2].Spatial = 7;
    first.Records[3].Spatial = 5;
    for (int i = 10; i < 13; ++i)
        first.Records[i].Luminance = 9;
    for (int i = 20; i < 24; ++i)
        first.Records[i].Extended = 1;
    first.Records[30].Red = 4; // CAUTION: not counted
    TGridSetFixture one(first, "first-stream.vxr", 0);
    TFixtureResultsFile second = GridSetFile(50);
    second.Records[5].Luminance = 5;
    TGridSetFixture two(second, "second-stream.vxr", 1);
    one->SetTabTitle("Left");
    two->SetTabTitle("Right");
    Grid.AddController(one.get());
    Grid.AddController(two.get());
    RenderGrid(Grid);
    EXPECT_EQ(LabelCell(RowCells(Grid, 8)).Text, "Red Flash");
    EXPECT_EQ(LabelCell(RowCells(Grid, 10)).Text, "Luminance Flash");
    EXPECT_EQ(Texts(7), (std::vector<std::string>{"Left", "Right"}));
    EXPECT_EQ(Texts(8), (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(Texts(9), (std::vector<std::string>{"2", "0"}));
    EXPECT_EQ(Texts(10), (std::vector<std::string>{"3", "1"}));
    EXPECT_EQ(Texts(11), (std::vector<std::string>{"4", "0"}));
    EXPECT_EQ(Texts(2), (std::vector<std::string>{"first-stream.vxr"}));
}

TEST_F(ZebOverallGridTest, EmptyGridDrawsOnlyItsBackground)
{
    RenderGrid(Grid);
    EXPECT_TRUE(Grid.PaintedCells().empty());
    TGridSetFixture set(GridSetFile(10));
    Grid.AddController(set.get());
    RenderGrid(Grid);
    EXPECT_FALSE(Grid.PaintedCells().empty());
    Grid.Clear();
    const QImage image = RenderGrid(Grid);
    EXPECT_TRUE(Grid.PaintedCells().empty());
    EXPECT_EQ(PixelAt(image, 100, 10), PixelAt(image, 0, 0));
}

TEST_F(ZebOverallGridTest, AtMostThreeStreams)
{
    TGridSetFixture set(GridSetFile(10));
    for (int k = 0; k < 5; ++k)
        Grid.AddController(set.get());
    EXPECT_EQ(Grid.Controllers().size(), 3u);
}

TEST_F(ZebOverallGridTest, AnotherFirstStreamOrAnEmptyOneShowsTheDefaults)
{
    TFixtureResultsFile failing = GridSetFile(50);
    failing.Records[5].Red = 9;
    TGridSetFixture first(failing, "first.vxr");
    Grid.AddController(first.get());
    RenderGrid(Grid);
    ASSERT_EQ(ValueCells(Grid, 6).at(0).Text, "FAIL");
    TGridSetFixture empty(GridSetFile(0), "empty.vxr");
    Grid.Clear();
    Grid.AddController(empty.get());
    RenderGrid(Grid);
    EXPECT_EQ(ValueCells(Grid, 6).at(0).Text, "N/A");
    EXPECT_EQ(Texts(8), (std::vector<std::string>{"0"}));
    EXPECT_FALSE(Grid.IsFail());
}

} // namespace
