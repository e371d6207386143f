// The large frame display: decimation steps, the redraw key (which changes fetch a picture and which
// only copy the buffer), the picture, letterbox outline and mask frame at pixels computed from the
// layout, the tooltips of every state, the no-results, empty-set and static-picture states, and the
// timecode caption's text and font size.
#include "views/ZebLargeImageDisplay.h"

#include "results/controller/ZebController.h"
#include "results/files/EntryErrorHook.h"
#include "results/pictures/ImageHeader.h"
#include "results/pictures/PictureUtils.h"
#include "tests/support/PictureFileWriter.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"
#include "views/PictureDrawing.h"
#include "views/ZebLargeImageLayout.h"

#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The letterbox outline colour. No FrameColour can equal it, because every frame colour has 60 as
// its second component.
constexpr TColour Grey = MakeColour(128, 128, 128);

// Every frame's picture has a colour of its own, none of them grey, black or white.
TColour FrameColour(uint32_t frame) { return MakeColour(uint8_t(20 + 40 * frame), 60, 100); }

// Describes one result set for TDisplaySet. The tests fill it with designated initializers. Left
// at its defaults, a set has three frames, a picture file, no mask file and no analysis area.
struct TSetOptions {
    // Passed to the TZebController constructor. The tests give two sets tags 0 and 1 when a second
    // tab is needed.
    int32_t Tag = 0;
    uint32_t Frames = 3;
    bool PicturesFile = true;
    bool MaskFile = false;
    // Stored in the upper 16 bits of the header's AnalysisWord by the constructor.
    TAnalysisArea Area = aaNone;
    // The picture entries of these frames are still written, but their records get PictureRef 0,
    // so the display finds no picture for them.
    std::set<uint32_t> FramesWithoutPicture = {};
    // These frames get an entry made of a short byte list instead of a solid picture, so their
    // picture cannot be read.
    std::set<uint32_t> FramesWithBrokenJpeg = {};
};

// A result set on disk whose frame k shows FrameColour(k), opened by a controller.
class TDisplaySet {
    // Members are destroyed in reverse order, so declaring the directory before Controller keeps
    // the files in place until the controller is gone. Moving it below Controller would break
    // this.
    TTempDirectory FDirectory; // outlives the controller, which keeps its files open

public:
    // One size is used for the pictures, the masks and the header's frame size.
    static constexpr uint16_t PictureWidth = 64, PictureHeight = 36;

    // The picture and mask files are written first because each record must carry the position of
    // its entry. The results file is written after them, and only then is it opened.
    explicit TDisplaySet(const TSetOptions& options)
    {
        // The three files share this base and differ only in their extensions: .vxp, .vxm and
        // .vxr.
        const std::string base = FDirectory.File("clip");
        std::vector<TFixtureRecord> records = NumberedFixtureRecords(0, options.Frames);
        // Without a picture file, PictureRef keeps whatever NumberedFixtureRecords gave it.
        if (options.PicturesFile) {
            TFixturePictureFile pictures = EmptyFile();
            // Entry k belongs to frame k, so positions[k] below is frame k's picture.
            for (uint32_t k = 0; k < options.Frames; ++k)
                pictures.Entries.push_back(options.FramesWithBrokenJpeg.count(k)
                        ? FixtureEntry(pfBGR24, {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 4}, false, true)
                        : FixtureEntry(
                              pfBGR24, FixtureSolidPicture(FrameColour(k), PictureWidth, PictureHeight)));
            pictures.WriteTo(base + ".vxp");
            const std::vector<uint64_t> positions = pictures.EntryPositions();
            // A frame listed in FramesWithoutPicture gets 0 here even though its entry exists.
            for (uint32_t k = 0; k < options.Frames; ++k)
                records[k].PictureRef = options.FramesWithoutPicture.count(k) ? 0 : positions[k];
        }
        // Each mask entry is 64 x 36 x 3 = 6912 zero bytes.
        if (options.MaskFile) {
            // Masks without any hazard: the overlay is chosen, nothing is marked.
            TFixturePictureFile masks = EmptyFile();
            for (uint32_t k = 0; k < options.Frames; ++k)
                masks.Entries.push_back(
                    FixtureEntry(pfBGR24, std::vector<uint8_t>(size_t(PictureWidth) * PictureHeight * 3, 0)));
            masks.WriteTo(base + ".vxm");
            const std::vector<uint64_t> positions = masks.EntryPositions();
            for (uint32_t k = 0; k < options.Frames; ++k)
                records[k].MaskRef = positions[k];
        }
        TFixtureResultsFile file;
        // The area fills the upper half of the word and the lower 16 bits stay zero;
        // LetterboxOutlines checks that AnalysisArea() reads the area back.
        file.Header.AnalysisWord = uint32_t(options.Area) << 16;
        file.Header.FrameWidth = PictureWidth;
        file.Header.FrameHeight = PictureHeight;
        file.Header.FrameTotal = options.Frames;
        file.Records = records;
        file.WriteTo(base + ".vxr");
        // ReadNewFrames runs whether or not Open succeeded, so each test asserts Opened itself
        // before relying on the set.
        Controller = std::make_unique<TZebController>(base + ".vxr", options.Tag);
        Opened = Controller->Open();
        Controller->ReadNewFrames();
    }

    // A picture file with the set's dimensions and no entries yet.
    static TFixturePictureFile EmptyFile()
    {
        TFixturePictureFile file;
        file.Width = PictureWidth;
        file.Height = PictureHeight;
        return file;
    }

    // Whether the display fetched frame k's picture since the caches were last cleared.
    bool Fetched(int32_t frame) const
    {
        // Only the result of the lookup matters; the entry it finds is ignored. The tests clear
        // the caches before each check, so a hit means the latest change or render fetched the
        // picture.
        const TZebCachedImage* entry = nullptr;
        return Controller->FindCachedImage(frame, entry);
    }

    std::unique_ptr<TZebController> Controller;
    bool Opened = false;
};

// QtApplication is declared before Display, so the application exists when the widget is
// constructed and is still there when the widget is destroyed.
class ZebLargeImageDisplayTest : public ::testing::Test {
protected:
    // The magenta fill matches none of the expected colours, so any pixel the display leaves
    // unpainted makes a pixel check fail.
    QImage Render()
    {
        QImage image(Display.size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        Display.render(&image);
        return image;
    }

    std::string Hint() const { return Display.toolTip().toStdString(); }

    TQtApplicationUser QtApplication;
    TZebLargeImageDisplay Display;
};

TEST(LargeImageLayout, DecimationSteps)
{
    // The cases follow two rules. Horizontally the ratio is rounded half to even: 720/368 gives 2,
    // 1000/400 gives 2 and 1400/400 gives 4. Vertically the quotient is divided down, and an odd
    // quotient above 1 drops by one: 1080/200 gives 5, so 4. A picture no larger than the control,
    // or of size 0 x 0, gets step 1.
    const struct {
        int32_t PictureWidth, PictureHeight;
        int ControlWidth, ControlHeight;
        int32_t StepX, StepY;
    } cases[] = {
        {1920, 1080, 480, 270, 4, 4}, {720, 576, 368, 207, 2, 2},  // 720 / 368 = 1.956; 576 div 207 = 2
        {720, 576, 720, 576, 1, 1}, {1920, 1080, 1920, 200, 1, 4}, // 1080 div 200 = 5, odd: 4
        {64, 36, 480, 270, 1, 1}, {1000, 700, 400, 100, 2, 6},     // 2.5 rounds to even; 7 is odd: 6
        {1400, 300, 400, 100, 4, 2}, {0, 0, 368, 207, 1, 1},       // 3.5 rounds to even; 3 is odd: 2
    };
    for (const auto& c : cases) {
        const TDecimationSteps steps =
            DecimationSteps(c.PictureWidth, c.PictureHeight, c.ControlWidth, c.ControlHeight);
        EXPECT_EQ(steps.X, c.StepX) << c.PictureWidth << " in " << c.ControlWidth;
        EXPECT_EQ(steps.Y, c.StepY) << c.PictureHeight << " in " << c.ControlHeight;
    }
}

TEST(LargeImageLayout, TimeCodeCaption)
{
    // Each field is padded to two digits, and a field of 255 prints as three digits. When the
    // first two fields are both 255, or the word is all ones, the caption is empty.
    EXPECT_EQ(TimeCodeCaption(PackTimeCode(1, 2, 3, 4)), "01:02:03:04");
    EXPECT_EQ(TimeCodeCaption(PackTimeCode(255, 255, 0, 0)), "");
    EXPECT_EQ(TimeCodeCaption(0xFFFFFFFFu), "");
    EXPECT_EQ(TimeCodeCaption(PackTimeCode(255, 0, 7, 9)), "255:00:07:09");
    EXPECT_EQ(TimeCodeCaption(PackTimeCode(0, 255, 7, 9)), "00:255:07:09");
}

TEST(LargeImageLayout, TimeCodeFontSizeShrinksUntilTheXIsBelowATenth)
{
    // Fake metrics: an "X" twice as high as the font size.
    const auto twice = [](int size) { return 2 * size; };
    // The size starts at 10 and shrinks until twice the size is below a tenth of the canvas
    // height, but never below 6. For 200, a tenth is 20; size 10 gives 20, which is not below it,
    // so the size drops to 9 (18). For 140, size 7 gives 14, not below 14, so 6. For 40 or 0 the
    // floor of 6 holds.
    const struct {
        int CanvasHeight;
        int Size;
    } cases[] = {{270, 10}, {210, 10}, {200, 9}, {150, 7}, {140, 6}, {40, 6}, {0, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(TimeCodeFontSize(c.CanvasHeight, twice), c.Size) << c.CanvasHeight;
}

// A picture whose colours repeat every 5 columns and 7 rows, so that every decimation samples
// differently.
void FillPattern(TImageHeader& picture)
{
    // The data is written as one run of width x height x 3 bytes, three per pixel, row after row.
    uint8_t* p = picture.Data();
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            *p++ = uint8_t(40 * (x % 5));
            *p++ = uint8_t(30 * (y % 7));
            *p++ = 200;
        }
}

// The picture decimated by the given steps and stretched over a width x height canvas.
QImage DecimatedAndStretched(const TImageHeader& picture, TDecimationSteps steps, int width, int height)
{
    TImageHeader decimated;
    // All six region points get {-1,-1}. Only the steps differ between the calls in the test.
    const TPicturePoint whole{-1, -1};
    ExtractImageRegions(picture, decimated, whole, whole, whole, whole, whole, whole, steps.X, steps.Y);
    // The decimated picture is drawn on black, over the whole canvas from (0,0) to (width,
    // height).
    QImage image = BlankImage(width, height, clBlack);
    QPainter painter(&image);
    DrawRGB24ToCanvas(decimated.Data(), decimated.Width(), decimated.Height(), painter, QPoint(0, 0),
        QPoint(width, height));
    return image;
}

// Each picture is compared with two drawings. Matching the drawing made with the listed steps, and
// not the one made with step 1, shows the display decimated. The 5-column and 7-row pattern makes
// steps 2 and 4 sample differently from 1.
TEST_F(ZebLargeImageDisplayTest, PictureIsDecimatedByTheStepsBeforeTheStretch)
{
    const struct {
        int PictureWidth, PictureHeight, Width, Height;
        TDecimationSteps Steps;
    } cases[] = {{1920, 1080, 480, 270, {4, 4}}, {720, 576, 368, 207, {2, 2}}};
    for (const auto& c : cases) {
        TImageHeader picture(pfBGR24, c.PictureWidth, c.PictureHeight, 0);
        FillPattern(picture);
        Display.resize(c.Width, c.Height);
        Display.SetStaticImage(picture);
        const QImage shown = Render();
        EXPECT_EQ(shown, DecimatedAndStretched(picture, c.Steps, c.Width, c.Height)) << c.PictureWidth;
        EXPECT_NE(shown, DecimatedAndStretched(picture, {1, 1}, c.Width, c.Height)) << c.PictureWidth;
    }
}

TEST_F(ZebLargeImageDisplayTest, PictureCoversTheWholeControl)
{
    // The 64 x 36 picture is stretched to 200 x 120. With no analysis area the four corners and
    // the centre all show the frame's colour.
    TDisplaySet set({.Frames = 3});
    ASSERT_TRUE(set.Opened);
    Display.resize(200, 120);
    Display.SetController(set.Controller.get());
    set.Controller->SetCurrentFrame(1);
    QImage image = Render();
    for (const QPoint at : {QPoint(0, 0), QPoint(100, 60), QPoint(199, 0), QPoint(199, 119), QPoint(0, 119)})
        EXPECT_EQ(PixelAt(image, at.x(), at.y()), FrameColour(1)) << at.x() << "," << at.y();
    EXPECT_EQ(Hint(), "Currently highlighted frame");
    // This moves from frame 1 to frame 2.
    set.Controller->StepFrames(1);
    image = Render();
    EXPECT_EQ(PixelAt(image, 100, 60), FrameColour(2));
}

// Both caches are cleared before each step, so Fetched tells whether that step's change, and the
// render that follows it, fetched a picture. Repaints, and setting the same controller again, only
// copy the buffer. A new frame, a mask change, another controller or a resize fetch a picture.
TEST_F(ZebLargeImageDisplayTest, OnlyAChangedKeyFetchesAPicture)
{
    TDisplaySet set({.Tag = 0, .Frames = 3});
    TDisplaySet other({.Tag = 1, .Frames = 3});
    ASSERT_TRUE(set.Opened && other.Opened);
    TZebController& c = *set.Controller;
    Display.resize(200, 120);
    Display.SetController(&c);
    // The lambdas capture c, Display and other by reference, so they act on this test's objects
    // when each step runs.
    const struct {
        const char* What;
        std::function<void()> Change;
        bool Render;
        const TDisplaySet& Owner;
        int32_t Frame;
        bool Fetches;
    } steps[] = {
        {"first paint", [] {}, true, set, 0, true},
        {"repaint without a change", [] {}, true, set, 0, false},
        {"the next frame", [&] { c.StepFrames(1); }, true, set, 1, true},
        {"the same controller again", [&] { Display.SetController(&c); }, true, set, 1, false},
        {"a mask chosen", [&] { c.SetOverlayMask(zebmtLumMask); }, true, set, 1, true},
        {"repaint with the mask", [] {}, true, set, 1, false},
        {"the mask removed", [&] { c.SetOverlayMask(zebmtNone); }, true, set, 1, true},
        {"another tab", [&] { Display.SetController(other.Controller.get()); }, true, other, 0, true},
        {"back to the first tab", [&] { Display.SetController(&c); }, true, set, 1, true},
        {"Refresh renders at once", [&] { Display.Refresh(); }, false, set, 1, true},
        {"the paint after Refresh", [] {}, true, set, 1, false},
        {"a resize", [&] { Display.resize(240, 130); }, true, set, 1, true},
    };
    // The steps run in order, and each one builds on the state left by the one before it. For
    // example, "back to the first tab" expects frame 1, because the first controller is still at
    // frame 1.
    for (const auto& step : steps) {
        set.Controller->ClearImageCaches();
        other.Controller->ClearImageCaches();
        step.Change();
        // "Refresh renders at once" passes Render = false. Its fetch must therefore come from
        // Refresh itself, and the paint after it must not fetch again.
        if (step.Render)
            Render();
        EXPECT_EQ(step.Owner.Fetched(step.Frame), step.Fetches) << step.What;
    }
}

TEST_F(ZebLargeImageDisplayTest, LetterboxOutlines)
{
    // 480 x 270: aa169 T = rnd(33.75) = 34; aa149 L = 30, T = rnd(16.875) = 17; aa43Cutout L = 60;
    // aa149lb T = rnd(19.29) = 19. The outline runs on columns L and 480 - L - 2, rows T and 270 - T - 2.
    const struct {
        TAnalysisArea Area;
        int L, T;
    } cases[] = {{aa169, 0, 34}, {aa149, 30, 17}, {aa43Cutout, 60, 0}, {aa149lb, 0, 19}};
    Display.resize(480, 270);
    const int x = 100, y = 100; // away from the timecode in the bottom-right corner
    // Each area is checked on both outline columns and both outline rows. The pixel just inside
    // each line must be picture, which shows the outline is one pixel wide. Where L or T is above
    // 0, the pixel just outside must be picture too.
    for (const auto& c : cases) {
        TDisplaySet set({.Frames = 1, .Area = c.Area});
        ASSERT_TRUE(set.Opened);
        ASSERT_EQ(set.Controller->AnalysisArea(), c.Area);
        Display.SetController(set.Controller.get());
        const QImage image = Render();
        const TColour picture = FrameColour(0);
        EXPECT_EQ(PixelAt(image, c.L, y), Grey) << int(c.Area);
        EXPECT_EQ(PixelAt(image, 480 - c.L - 2, y), Grey) << int(c.Area);
        EXPECT_EQ(PixelAt(image, x, c.T), Grey) << int(c.Area);
        EXPECT_EQ(PixelAt(image, x, 270 - c.T - 2), Grey) << int(c.Area);
        EXPECT_EQ(PixelAt(image, 480 - c.L - 1, y), picture) << int(c.Area);
        EXPECT_EQ(PixelAt(image, x, 270 - c.T - 1), picture) << int(c.Area);
        EXPECT_EQ(PixelAt(image, c.L + 1, y), picture) << int(c.Area);
        EXPECT_EQ(PixelAt(image, x, c.T + 1), picture) << int(c.Area);
        if (c.L > 0) {
            EXPECT_EQ(PixelAt(image, c.L - 1, y), picture) << int(c.Area);
        }
        if (c.T > 0) {
            EXPECT_EQ(PixelAt(image, x, c.T - 1), picture) << int(c.Area);
        }
        // Detaching before the set leaves scope means the display never holds a controller that is
        // about to be destroyed.
        Display.SetController(nullptr);
    }
    // With aa43 there is no outline. Column 0, and row 34 where aa169 draws its line, both show
    // the picture.
    TDisplaySet plain({.Frames = 1, .Area = aa43});
    Display.SetController(plain.Controller.get());
    const QImage image = Render();
    EXPECT_EQ(PixelAt(image, 0, y), FrameColour(0));
    EXPECT_EQ(PixelAt(image, x, 34), FrameColour(0));
    Display.SetController(nullptr);
}

TEST_F(ZebLargeImageDisplayTest, MaskFrameColoursAndTooltips)
{
    const TColour luminance = MakeColour(32, 238, 32), red = MakeColour(255, 32, 32),
                  spatial = MakeColour(80, 160, 255);
    const struct {
        TZebMask Kind;
        TColour Colour;
        const char* Hint;
    } cases[] = {
        {zebmtLumMask, luminance, "Currently highlighted frame (with Luminance Mask)"},
        {zebmtRedMask, red, "Currently highlighted frame (with Red Mask)"},
        {zebmtSpatialMask, spatial, "Currently highlighted frame (with Spatial Mask)"},
        {zebmtPredLumMask, luminance, "Currently highlighted frame (with Luminance Mask)"},
        {zebmtPredRedMask, red, "Currently highlighted frame (with Red Mask)"},
        {zebmtPredSpatialMask, spatial, "Currently highlighted frame (with Spatial Mask)"},
    };
    TDisplaySet set({.Frames = 2, .MaskFile = true});
    ASSERT_TRUE(set.Opened);
    // With h = 120 the sampled row is 60, away from the top and bottom frame lines.
    const int w = 200, h = 120, y = h / 2;
    Display.resize(w, h);
    Display.SetController(set.Controller.get());
    for (const auto& c : cases) {
        set.Controller->SetOverlayMask(c.Kind);
        const QImage image = Render();
        // Width 4 around columns 1 and w - 3, then the white line on columns 3 and w - 5.
        for (const int x : {0, 1, 2, w - 4, w - 3, w - 2})
            EXPECT_EQ(PixelAt(image, x, y), c.Colour) << int(c.Kind) << " x " << x;
        for (const int x : {3, w - 5})
            EXPECT_EQ(PixelAt(image, x, y), clWhite) << int(c.Kind) << " x " << x;
        // The top edge is checked at column 100: row 1 is in the coloured band and row 3 is the
        // white line.
        EXPECT_EQ(PixelAt(image, 100, 1), c.Colour) << int(c.Kind);
        EXPECT_EQ(PixelAt(image, 100, 3), clWhite) << int(c.Kind);
        EXPECT_EQ(Hint(), c.Hint);
    }
    EXPECT_EQ(MaskFrameColour(TZebMask(7)), clBlack);
}

TEST_F(ZebLargeImageDisplayTest, MissingPicturesAndTheirTooltips)
{
    const int w = 200, h = 120;
    Display.resize(w, h);

    // With no picture file the tooltip says thumbnails are missing and the control stays black.
    TDisplaySet withoutPictures({.Frames = 2, .PicturesFile = false});
    Display.SetController(withoutPictures.Controller.get());
    QImage image = Render();
    EXPECT_EQ(Hint(), "Thumbnails are not available");
    EXPECT_EQ(PixelAt(image, 5, 5), clBlack);

    // The mask file is present, so the mask frame can still be drawn when SetOverlayMask is called
    // below.
    TDisplaySet gap({.Frames = 2, .MaskFile = true, .FramesWithoutPicture = {1}});
    Display.SetController(gap.Controller.get());
    gap.Controller->SetCurrentFrame(1);
    image = Render();
    EXPECT_EQ(Hint(), "Currently highlighted frame (No Image)");
    EXPECT_EQ(PixelAt(image, 5, 5), clBlack);
    EXPECT_EQ(PixelAt(image, 1, h / 2), clBlack); // no mask chosen: no frame

    // "No Image" keeps the mask frame.
    gap.Controller->SetOverlayMask(zebmtRedMask);
    image = Render();
    EXPECT_EQ(Hint(), "Currently highlighted frame (No Image)");
    EXPECT_EQ(PixelAt(image, 1, h / 2), MakeColour(255, 32, 32));
    EXPECT_EQ(PixelAt(image, 10, 10), clBlack);

    // A mask chosen on a set without a mask file: the readable picture is not shown, nor a frame.
    TDisplaySet withoutMasks({.Frames = 2});
    Display.SetController(withoutMasks.Controller.get());
    withoutMasks.Controller->SetOverlayMask(zebmtLumMask);
    image = Render();
    EXPECT_EQ(Hint(), "Thumbnails are not available");
    EXPECT_EQ(PixelAt(image, 10, 10), clBlack);
    EXPECT_EQ(PixelAt(image, 1, h / 2), clBlack);
    Display.SetController(nullptr);
}

// The handler collects every report of an unreadable entry. One render followed by an unchanged
// repaint must leave exactly one report.
TEST_F(ZebLargeImageDisplayTest, UnreadablePictureShowsNoImageAndIsReportedOnce)
{
    std::vector<std::string> reports;
    SetEntryErrorHandler([&reports](const std::string& message) { reports.push_back(message); });
    TDisplaySet set({.Frames = 2, .FramesWithBrokenJpeg = {1}});
    Display.resize(200, 120);
    Display.SetController(set.Controller.get());
    set.Controller->SetCurrentFrame(1);
    const QImage image = Render();
    Render(); // the key has not changed: not fetched, not reported again
    // The handler is global. It is removed here so that code running later cannot reach this
    // test's vector after the vector is gone.
    SetEntryErrorHandler(nullptr);
    EXPECT_EQ(Hint(), "Currently highlighted frame (No Image)");
    EXPECT_EQ(PixelAt(image, 5, 5), clBlack);
    EXPECT_EQ(reports.size(), 1u);
    Display.SetController(nullptr);
}

TEST_F(ZebLargeImageDisplayTest, TimeCodeCaptionSitsInTheBottomRightCorner)
{
    TDisplaySet set({.Frames = 1});
    const int w = 480, h = 270;
    Display.resize(w, h);
    Display.SetController(set.Controller.get());
    const QImage image = Render();
    // White text on a black outline, ending 5 pixels from the right edge and 3 above the bottom. The
    // glyphs' edges are smoothed: the text's brightest pixels may be just short of white.
    bool white = false, black = false;
    // The scan covers the right half of the control, from 40 rows above the bottom down to the
    // third row from the bottom.
    for (int y = h - 40; y < h - 2; ++y)
        for (int x = w / 2; x < w - 3; ++x) {
            const TColour colour = PixelAt(image, x, y);
            // Each of the three 8-bit components must be at least 224. This allows for smoothed
            // glyph edges.
            white = white || ((colour & 0xFF) >= 224 && (colour >> 8 & 0xFF) >= 224 && (colour >> 16) >= 224);
            black = black || colour == clBlack;
        }
    EXPECT_TRUE(white && black);
    // Nothing of it in the last two rows or the last four columns.
    for (int x = 0; x < w; ++x)
        for (const int y : {h - 2, h - 1})
            ASSERT_EQ(PixelAt(image, x, y), FrameColour(0)) << x << "," << y;
    for (int y = 0; y < h; ++y)
        for (int x = w - 4; x < w; ++x)
            ASSERT_EQ(PixelAt(image, x, y), FrameColour(0)) << x << "," << y;
    Display.SetController(nullptr);
}

TEST_F(ZebLargeImageDisplayTest, WithoutAController)
{
    Display.resize(200, 120);
    // With the message turned off, every pixel is black and there is no tooltip.
    Display.ShowNoResultsText = false;
    QImage image = Render();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(PixelAt(image, x, y), clBlack) << x << "," << y;
    EXPECT_EQ(Hint(), "");

    // The message is written in the middle; the edges stay black.
    Display.ShowNoResultsText = true;
    image = Render();
    bool written = false;
    for (int x = 0; x < image.width(); ++x)
        written = written || PixelAt(image, x, 60) != clBlack;
    EXPECT_TRUE(written);
    EXPECT_EQ(PixelAt(image, 0, 0), clBlack);
    EXPECT_EQ(PixelAt(image, 199, 119), clBlack);
}

TEST_F(ZebLargeImageDisplayTest, TabWithoutRecordsIsBlack)
{
    TDisplaySet set({.Tag = 0, .Frames = 2});
    TDisplaySet empty({.Tag = 1, .Frames = 0});
    ASSERT_TRUE(set.Opened && empty.Opened);
    // The empty set has no frame at its current position.
    ASSERT_EQ(empty.Controller->GetFrame(empty.Controller->GetCurrentFrame()), nullptr);
    Display.resize(200, 120);
    Display.SetController(set.Controller.get());
    // The first tab shows a picture first, so switching to the empty tab must clear it to black
    // and not keep the old buffer.
    EXPECT_EQ(PixelAt(Render(), 100, 60), FrameColour(0));
    Display.SetController(empty.Controller.get());
    const QImage image = Render();
    for (const QPoint at : {QPoint(0, 0), QPoint(100, 60), QPoint(199, 119)})
        EXPECT_EQ(PixelAt(image, at.x(), at.y()), clBlack);
    EXPECT_EQ(Hint(), "");
    Display.SetController(nullptr);
}

TEST_F(ZebLargeImageDisplayTest, StaticPictureWithoutAController)
{
    const TColour colour = MakeColour(200, 30, 90);
    TImageHeader picture(pfBGR24, 32, 18, 0);
    const std::vector<uint8_t> bytes = FixtureSolidPicture(colour, 32, 18);
    std::copy(bytes.begin(), bytes.end(), picture.Data());
    Display.resize(200, 120);
    Display.SetStaticImage(picture);
    // The 32 x 18 picture is stretched over the whole 200 x 120 control, corner included.
    EXPECT_EQ(PixelAt(Render(), 100, 60), colour);
    EXPECT_EQ(PixelAt(Render(), 199, 119), colour);

    TDisplaySet set({.Frames = 1});
    Display.SetController(set.Controller.get());
    // While a controller is set, the controller's frame is shown in place of the static picture.
    // Once the controller is removed, the static picture returns.
    EXPECT_EQ(PixelAt(Render(), 100, 60), FrameColour(0));
    Display.SetController(nullptr);
    EXPECT_EQ(PixelAt(Render(), 100, 60), colour);
    EXPECT_EQ(Hint(), "");
}

TEST_F(ZebLargeImageDisplayTest, NewBufferAfterAResizeIsRenderedAfresh)
{
    TDisplaySet set({.Frames = 1});
    Display.resize(200, 120);
    Display.SetController(set.Controller.get());
    Render();
    Display.resize(300, 150);
    const QImage image = Render();
    // Each sampled point lies outside the old 200 x 120 area. It would show magenta or stale
    // content if only the old buffer were copied.
    for (const QPoint at : {QPoint(250, 10), QPoint(10, 140), QPoint(299, 149)})
        EXPECT_EQ(PixelAt(image, at.x(), at.y()), FrameColour(0)) << at.x() << "," << at.y();
    Display.SetController(nullptr);
}

TEST_F(ZebLargeImageDisplayTest, ChangedTextReplacesTheOldOne)
{
    Display.resize(200, 120);
    Display.ShowNoResultsText = false;
    Display.SetText("Live video");
    const QImage first = Render();
    EXPECT_NE(first, BlankImage(200, 120, clBlack)); // the caption is drawn

    Display.SetText("Other");
    // The reference is a fresh display that only ever had "Other". An exact match shows nothing of
    // "Live video" is left.
    TZebLargeImageDisplay fresh;
    fresh.resize(200, 120);
    fresh.ShowNoResultsText = false;
    fresh.SetText("Other");
    QImage expected(fresh.size(), QImage::Format_RGB32);
    fresh.render(&expected);
    EXPECT_EQ(Render(), expected);
}

} // namespace
