// The film strip: cell layout around the current frame, the current cell's outline, the hazard lamps,
// thumbnails (pictures, missing pictures) and the thumbnail cache, read at pixels computed from the
// layout: cells of 72 x 79 at y 5, thumbnails of 59 x 46 at (x + 10, 21), lamps at x + 24/36/48/60,
// rows 72 to 78.
#include "views/ZebFrameSequenceDisplay.h"

#include "ViewTestSupport.h"
#include "results/controller/ZebController.h"
#include "results/files/EntryErrorHook.h"
#include "results/pictures/ImageHeader.h"
#include "tests/support/OpenedFixtureSet.h"
#include "tests/support/PictureFileWriter.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int StripWidth = 722;
constexpr int StripHeight = 90;
constexpr int ThumbnailTop = 21;
constexpr int LampRow = 75; // the middle row of the lamps

constexpr TColour Grey = MakeColour(64, 64, 64);
constexpr TColour SurroundFill = MakeColour(133, 153, 213);
constexpr TColour UnlitLamp = MakeColour(128, 128, 128);
constexpr TColour FlashLamp = MakeColour(64, 255, 64);
constexpr TColour RedLamp = MakeColour(255, 64, 64);
constexpr TColour SpatialLamp = MakeColour(0, 255, 255);
constexpr TColour ExtendedLamp = MakeColour(197, 197, 197);
constexpr TColour Magenta = MakeColour(255, 0, 255); // the image behind the strip
constexpr TColour Orange = TZebFrameSequenceDisplay::CurrentCellOutlineColour;

// Each frame's picture is one colour of its own.
TColour PictureColour(uint32_t frame) { return MakeColour(uint8_t(20 + frame % 200), 200, 100); }

// A result set of `count` passing frames with a pictures file: frame i shows PictureColour(i), unless
// `entries` gives the frame another entry.
class TPictureSet {
    TTempDirectory FDirectory;

public:
    static constexpr int PictureSize = 8;

    explicit TPictureSet(uint32_t count, const std::map<uint32_t, TFixtureEntry>& entries = {})
    {
        const std::string base = FDirectory.File("strip");
        TFixturePictureFile pictures;
        pictures.Width = PictureSize;
        pictures.Height = PictureSize;
        for (uint32_t i = 0; i < count; ++i) {
            const auto given = entries.find(i);
            pictures.Entries.push_back(given != entries.end()
                    ? given->second
                    : FixtureEntry(pfBGR24, FixtureSolidPicture(PictureColour(i), PictureSize, PictureSize)));
        }
        pictures.WriteTo(base + ".vxp");
        TFixtureResultsFile results;
        results.Records = NumberedFixtureRecords(0, count);
        const std::vector<uint64_t> positions = pictures.EntryPositions();
        for (uint32_t i = 0; i < count; ++i)
            results.Records[i].PictureRef = positions[i];
        results.Header.FrameTotal = count;
        results.WriteTo(base + ".vxr");
        Controller = std::make_unique<TZebController>(base + ".vxr", 0);
        Controller->Open();
        Controller->ReadNewFrames();
    }

    std::unique_ptr<TZebController> Controller;
};

// A set of `count` frames without a pictures file.
TFixtureResultsFile ResultsWithoutPictures(uint32_t count)
{
    TFixtureResultsFile results;
    results.Records = NumberedFixtureRecords(0, count);
    results.Header.FrameTotal = count;
    return results;
}

// Counts the pixels of a text on the 59 x 46 thumbnail at (x, ThumbnailTop) and checks that it is
// written in grey on black, away from the thumbnail's corners.
int GreyTextPixels(const QImage& image, int x)
{
    int textPixels = 0;
    for (int y = ThumbnailTop; y < ThumbnailTop + 46; ++y)
        for (int column = x; column < x + 59; ++column) {
            const TColour colour = PixelAt(image, column, y);
            const int r = colour & 0xFF, g = colour >> 8 & 0xFF, b = colour >> 16 & 0xFF;
            EXPECT_TRUE(r == g && g == b) << column << "," << y;
            textPixels += r > 0;
        }
    EXPECT_EQ(PixelAt(image, x, ThumbnailTop), clBlack);
    EXPECT_EQ(PixelAt(image, x + 58, ThumbnailTop + 45), clBlack);
    return textPixels;
}

// Collects what is reported through the entry-error hook while it lives.
class TEntryErrorRecorder {
public:
    TEntryErrorRecorder()
    {
        SetEntryErrorHandler([this](const std::string& message) { Messages.push_back(message); });
    }
    ~TEntryErrorRecorder() { SetEntryErrorHandler(nullptr); }

    std::vector<std::string> Messages;
};

class ZebFrameSequenceDisplayTest : public ::testing::Test {
protected:
    void SetUp() override { Strip.resize(StripWidth, StripHeight); }

    QImage Render()
    {
        QImage image(Strip.size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        // Without the window background, so that what the strip leaves unpainted stays magenta.
        Strip.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    // Renders with the controller's current frame at `frame`.
    QImage RenderAt(TZebController& controller, int32_t frame)
    {
        controller.SetCurrentFrame(frame);
        Strip.SetController(&controller);
        return Render();
    }

    TZebStripLayout Layout(int32_t current) const { return TZebStripLayout::Of(StripWidth, 72, current); }

    // The middle of cell k's thumbnail, and the middle of one of its lamps (0 to 3).
    QPoint ThumbnailMiddle(const TZebStripLayout& layout, int k) const
    {
        return {layout.CellX(k) + 10 + 29, ThumbnailTop + 23};
    }
    QPoint LampMiddle(const TZebStripLayout& layout, int k, int lamp) const
    {
        return {layout.CellX(k) + 24 + 12 * lamp + 3, LampRow};
    }

    TQtApplicationUser QtApplication;
    TZebFrameSequenceDisplay Strip;
};

TEST(ZebStripLayoutTest, CellsEndFivePixelsFromTheRightWithTheCurrentCellAtThreeQuarters)
{
    const struct {
        int Width;
        int CellCount;
        int FirstX;
        int CurrentCell; // the cell showing the current frame
    } cases[] = {
        {722, 11, -75, 8}, // First = Round(cur - 8.5625) = cur - 9
        {300, 5, -65, 3},  // First = Round(cur - 4.03) = cur - 4
        {1, 1, -76, 0},    // First = Round(cur - 1.0521) = cur - 1
    };
    for (const auto& c : cases) {
        for (int32_t current : {0, 100}) {
            const TZebStripLayout layout = TZebStripLayout::Of(c.Width, 72, current);
            EXPECT_EQ(layout.CellCount, c.CellCount) << c.Width;
            EXPECT_EQ(layout.FirstX, c.FirstX) << c.Width;
            EXPECT_EQ(layout.FrameOfCell(c.CurrentCell), current) << c.Width;
            EXPECT_EQ(layout.CellX(c.CellCount - 1) + 72, c.Width - 5) << c.Width;
        }
    }
    EXPECT_EQ(TZebStripLayout::Of(722, 72, 0).CellX(8), 501);
}

TEST_F(ZebFrameSequenceDisplayTest, PicturesAreLoadedAtTheirSizes)
{
    ASSERT_TRUE(Strip.PicturesLoaded());
    // Without a controller: eleven empty cells, each with grey film beside a black window.
    const QImage image = Render();
    const TZebStripLayout layout = Layout(0);
    for (int k = 1; k < layout.CellCount; ++k) {
        EXPECT_EQ(PixelAt(image, layout.CellX(k) + 3, 40), Grey) << k;
        EXPECT_EQ(PixelAt(image, layout.CellX(k) + 7 + 10, 40), clBlack) << k;
        EXPECT_EQ(PixelAt(image, LampMiddle(layout, k, 0).x(), LampRow), clBlack) << k; // a bare hole
    }
    EXPECT_EQ(PixelAt(image, StripWidth - 6, 40), Grey); // last cell's last column
    EXPECT_EQ(PixelAt(image, StripWidth - 5, 40), Magenta);
    EXPECT_EQ(PixelAt(image, 100, 4), Magenta);      // above the cells
    EXPECT_EQ(PixelAt(image, 100, 5 + 79), Magenta); // below them
    for (int y = 0; y < StripHeight; ++y)
        for (int x = 0; x < StripWidth; ++x)
            ASSERT_NE(PixelAt(image, x, y), Orange) << "no outline without a controller";
}

TEST_F(ZebFrameSequenceDisplayTest, CellsShowTheFramesAroundTheCurrentOne)
{
    TPictureSet set(30);
    const QImage image = RenderAt(*set.Controller, 15);
    const TZebStripLayout layout = Layout(15);
    // Cell 0 lies mostly left of the strip; cells 1 to 10 show frames 8 to 17 (cur - 7 ... cur + 2).
    for (int k = 1; k < layout.CellCount; ++k) {
        const QPoint middle = ThumbnailMiddle(layout, k);
        EXPECT_EQ(PixelAt(image, middle.x(), middle.y()), PictureColour(uint32_t(15 - 8 + k))) << k;
    }
    // Cell 0 is requested (frame cur - 8), though only its right end is visible.
    EXPECT_EQ(Strip.ThumbnailFetches(), 11);
    EXPECT_EQ(Strip.CachedFrames(), (std::vector<int32_t>{7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
    // The thumbnail fills 59 x 46 pixels from (x + 10, 21).
    const int x = layout.CellX(8);
    EXPECT_EQ(PixelAt(image, x + 10, ThumbnailTop), PictureColour(15));
    EXPECT_EQ(PixelAt(image, x + 68, ThumbnailTop + 45), PictureColour(15));
    EXPECT_EQ(PixelAt(image, x + 69, ThumbnailTop + 45), clBlack);
    EXPECT_EQ(PixelAt(image, x + 68, ThumbnailTop + 46), clBlack);
}

TEST_F(ZebFrameSequenceDisplayTest, CurrentCellOutlineIsExact)
{
    TPictureSet set(30);
    const QImage image = RenderAt(*set.Controller, 15);
    const int x = 501;
    // Top row 18 from x + 4 to x + 72 (the right line adds x + 72); bottom row 69 from x + 4 to x + 72.
    for (int column = x + 4; column <= x + 72; ++column) {
        EXPECT_EQ(PixelAt(image, column, 18), Orange) << column;
        EXPECT_EQ(PixelAt(image, column, 69), Orange) << column;
    }
    for (int row = 18; row <= 69; ++row) {
        EXPECT_EQ(PixelAt(image, x + 4, row), Orange) << row;
        EXPECT_EQ(PixelAt(image, x + 72, row), Orange) << row; // over the next cell's first column
    }
    const QPoint outside[] = {{x + 3, 40}, {x + 5, 40}, {x + 71, 40}, {x + 73, 40}, {x + 73, 69},
        {x + 40, 17}, {x + 40, 19}, {x + 40, 68}, {x + 40, 70}, {x + 4, 70}};
    for (const QPoint& p : outside)
        EXPECT_NE(PixelAt(image, p.x(), p.y()), Orange) << p.x() << "," << p.y();
    // No other cell is outlined.
    for (int column = 0; column < StripWidth; ++column) {
        if (column < x + 4 || column > x + 72) {
            ASSERT_NE(PixelAt(image, column, 18), Orange) << column;
        }
    }
}

TEST_F(ZebFrameSequenceDisplayTest, CellsBeforeTheFirstFrameAreEmpty)
{
    TPictureSet set(30);
    const QImage image = RenderAt(*set.Controller, 0);
    const TZebStripLayout layout = Layout(0);
    for (int k = 1; k < 8; ++k) {
        const QPoint middle = ThumbnailMiddle(layout, k);
        EXPECT_EQ(PixelAt(image, middle.x(), middle.y()), clBlack) << k;
        EXPECT_EQ(PixelAt(image, LampMiddle(layout, k, 0).x(), LampRow), clBlack) << k;
    }
    for (int k = 8; k < 11; ++k) {
        const QPoint middle = ThumbnailMiddle(layout, k);
        EXPECT_EQ(PixelAt(image, middle.x(), middle.y()), PictureColour(uint32_t(k - 8))) << k;
        EXPECT_EQ(PixelAt(image, LampMiddle(layout, k, 0).x(), LampRow), UnlitLamp) << k;
    }
    EXPECT_EQ(PixelAt(image, 501 + 4, 40), Orange);
    EXPECT_EQ(Strip.CachedFrames(), (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(ZebFrameSequenceDisplayTest, FailingTracesLightTheirLampsAndSurroundTheCell)
{
    struct TCase {
        int16_t Luminance, Red, Spatial, Extended;
        bool Surround;
        TColour Lamps[4];
    };
    const TCase cases[] = {
        {0, 0, 0, 0, false, {UnlitLamp, UnlitLamp, UnlitLamp, UnlitLamp}},
        {499, 499, 499, 0, false, {UnlitLamp, UnlitLamp, UnlitLamp, UnlitLamp}},
        {500, 0, 0, 0, true, {FlashLamp, UnlitLamp, UnlitLamp, UnlitLamp}},
        {0, 500, 0, 0, true, {UnlitLamp, RedLamp, UnlitLamp, UnlitLamp}},
        {0, 0, 700, 0, true, {UnlitLamp, UnlitLamp, SpatialLamp, UnlitLamp}},
        {0, 0, 0, 1, true, {UnlitLamp, UnlitLamp, UnlitLamp, ExtendedLamp}},
        {900, 600, 500, 3, true, {FlashLamp, RedLamp, SpatialLamp, ExtendedLamp}},
    };
    for (const TCase& c : cases) {
        TZebController controller("", 0); // frames in memory, no pictures
        TResultsFrame frame{};
        frame.Luminance = c.Luminance;
        frame.Red = c.Red;
        frame.Spatial = c.Spatial;
        frame.Extended = c.Extended;
        controller.Results().AddFrame(frame);
        const QImage image = RenderAt(controller, 0);
        const TZebStripLayout layout = Layout(0);
        const std::string label = std::to_string(c.Luminance) + "/" + std::to_string(c.Red) + "/" +
            std::to_string(c.Spatial) + "/" + std::to_string(c.Extended);
        EXPECT_EQ(PixelAt(image, layout.CellX(8) + 5, 40), c.Surround ? SurroundFill : Grey) << label;
        for (int lamp = 0; lamp < 4; ++lamp) {
            const QPoint middle = LampMiddle(layout, 8, lamp);
            EXPECT_EQ(PixelAt(image, middle.x(), middle.y()), c.Lamps[lamp]) << label << " lamp " << lamp;
        }
        Strip.SetController(nullptr);
    }
}

TEST_F(ZebFrameSequenceDisplayTest, CacheDropsTheOldestPastFiftyAndRebuildsRevisitedFrames)
{
    TPictureSet set(60);
    // Each step forward brings one new frame into view (cur + 2).
    for (int32_t current = 0; current <= 48; ++current)
        RenderAt(*set.Controller, current);
    std::vector<int32_t> expected;
    for (int32_t frame = 0; frame <= 50; ++frame)
        expected.push_back(frame);
    EXPECT_EQ(Strip.CachedFrames(), expected); // 51 thumbnails: the limit is passed only before adding
    EXPECT_EQ(Strip.ThumbnailFetches(), 51);

    RenderAt(*set.Controller, 49); // the 52nd distinct thumbnail drops frame 0
    expected.erase(expected.begin());
    expected.push_back(51);
    EXPECT_EQ(Strip.CachedFrames(), expected);
    EXPECT_EQ(Strip.ThumbnailFetches(), 52);

    const QImage image = RenderAt(*set.Controller, 0); // frame 0 is rebuilt, and shown again
    EXPECT_EQ(Strip.ThumbnailFetches(), 55);           // rebuilding 0 dropped 1, then 1 dropped 2
    EXPECT_EQ(Strip.CachedFrames().size(), 51u);
    const QPoint middle = ThumbnailMiddle(Layout(0), 8);
    EXPECT_EQ(PixelAt(image, middle.x(), middle.y()), PictureColour(0));
}

TEST_F(ZebFrameSequenceDisplayTest, SameControllerKeepsTheCacheAndAnotherOneClearsIt)
{
    TPictureSet set(30);
    TPictureSet other(30);
    RenderAt(*set.Controller, 10);
    const int64_t fetches = Strip.ThumbnailFetches();
    // The main window hands the strip its controller on every display update.
    RenderAt(*set.Controller, 10);
    RenderAt(*set.Controller, 11);
    EXPECT_EQ(Strip.ThumbnailFetches(), fetches + 1); // only the newly visible frame 13
    EXPECT_EQ(Strip.CachedFrames().size(), 12u);

    Strip.SetController(other.Controller.get());
    EXPECT_TRUE(Strip.CachedFrames().empty());
    RenderAt(*other.Controller, 11);
    EXPECT_EQ(Strip.ThumbnailFetches(), fetches + 1 + 11);

    Strip.SetController(nullptr);
    EXPECT_TRUE(Strip.CachedFrames().empty());
    Strip.SetController(other.Controller.get());
    EXPECT_TRUE(Strip.CachedFrames().empty());
}

TEST_F(ZebFrameSequenceDisplayTest, MissingPicturesShowGreyTextAndAreCachedOnlyOnceTheSetIsComplete)
{
    TOpenedFixtureSet set(ResultsWithoutPictures(3));
    set.Controller->SetState(zebsAnalysing); // the pictures file may still appear
    const QImage growing = RenderAt(*set.Controller, 0);
    EXPECT_TRUE(Strip.CachedFrames().empty());
    EXPECT_EQ(Strip.ThumbnailFetches(), 3);

    set.Controller->SetState(zebsViewing);
    RenderAt(*set.Controller, 0);
    RenderAt(*set.Controller, 0);
    EXPECT_EQ(Strip.CachedFrames(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(Strip.ThumbnailFetches(), 6);

    EXPECT_GT(GreyTextPixels(growing, Layout(0).CellX(8) + 10), 10);
}

// In the application font a timecode's black box (the text box, filled by the solid brush) ends 5
// pixels from its cell's right edge and starts inside its own cell, so neighbouring timecodes keep a gap
// of at least 5 pixels.
TEST_F(ZebFrameSequenceDisplayTest, NeighbouringTimeCodesStayApart)
{
    TOpenedFixtureSet set(ResultsWithoutPictures(20));
    const QImage image = RenderAt(*set.Controller, 10);
    const int TextRow = 5 + 2; // the top row of the text box: grey cell everywhere else
    for (const int k : {8, 9}) {
        const int x = Layout(10).CellX(k);
        EXPECT_EQ(PixelAt(image, x + 66, TextRow), clBlack) << k;
        EXPECT_EQ(PixelAt(image, x + 67, TextRow), Grey) << k;
        int left = x + 66;
        while (PixelAt(image, left - 1, TextRow) == clBlack)
            --left;
        EXPECT_LE(x + 67 - left, 67) << k << ": the timecode is wider than its cell leaves room for";
    }
}

TEST_F(ZebFrameSequenceDisplayTest, NoImagesFitsItsThumbnail)
{
    QImage thumbnail(59, 46, QImage::Format_RGB32);
    QPainter painter(&thumbnail);
    TZebCanvas canvas;
    TZebCanvas::TPaintScope scope(canvas, painter, Strip.font(), Qt::black);
    canvas.Font.Size = 9;
    canvas.Font.Italic = true;
    EXPECT_LE(canvas.TextWidth("No Images"), 59);
    canvas.Font.Italic = false;
    EXPECT_LE(canvas.TextWidth("No Image"), 59);
}

TEST_F(ZebFrameSequenceDisplayTest, BrokenPictureShowsNoImageAndIsReportedOncePerCachedThumbnail)
{
    TEntryErrorRecorder errors;
    const std::vector<uint8_t> notAZlibStream{1, 2, 3, 4, 5, 6, 7, 8};
    TPictureSet set(3, {{1, FixtureEntry(pfBGR24, notAZlibStream, true)}});
    const QImage image = RenderAt(*set.Controller, 1);
    RenderAt(*set.Controller, 1);
    EXPECT_EQ(errors.Messages.size(), 1u);
    EXPECT_EQ(Strip.CachedFrames(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_GT(GreyTextPixels(image, Layout(1).CellX(8) + 10), 10);
}

TEST_F(ZebFrameSequenceDisplayTest, PictureWithoutAConverterLeavesABlackThumbnail)
{
    const std::vector<uint8_t> greyLevels(TPictureSet::PictureSize * TPictureSet::PictureSize, 200);
    TPictureSet set(3, {{1, FixtureEntry(pfY8, greyLevels)}});
    const QImage image = RenderAt(*set.Controller, 1);
    const TZebStripLayout layout = Layout(1);
    for (int k = 7; k < 10; ++k) {
        const int32_t frame = int32_t(layout.FrameOfCell(k));
        const int x = layout.CellX(k) + 10;
        const TColour expected = frame == 1 ? clBlack : PictureColour(uint32_t(frame));
        EXPECT_EQ(PixelAt(image, x, ThumbnailTop), expected) << frame;
        EXPECT_EQ(PixelAt(image, x + 58, ThumbnailTop + 45), expected) << frame;
        EXPECT_EQ(PixelAt(image, x + 29, ThumbnailTop + 23), expected) << frame;
    }
    EXPECT_EQ(Strip.CachedFrames(), (std::vector<int32_t>{0, 1, 2})); // a real picture: cached
}

} // namespace
