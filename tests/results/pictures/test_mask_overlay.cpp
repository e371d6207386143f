// Frame pictures through the controller's caches, and the hazard-mask overlay: palette, grey blend,
// margins, growth, predictive masks, and masks of sizes and formats the overlay must survive.
#include "results/pictures/MaskOverlay.h"

#include "results/controller/ZebController.h"
#include "results/pictures/ImageCache.h"
#include "tests/support/PictureFileWriter.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>

namespace {

using TBytes = std::array<uint8_t, 3>;

// Assumes BGR24 with rows of width x 3 bytes and no padding; the caller keeps x and y inside the
// picture.
TBytes PixelOf(const TImageHeader& picture, int32_t x, int32_t y)
{
    const uint8_t* p = picture.Data() + (size_t(y) * picture.Width() + x) * 3;
    return {p[0], p[1], p[2]};
}

void SetPixel(TImageHeader& picture, int32_t x, int32_t y, TBytes bytes)
{
    std::memcpy(picture.Data() + (size_t(y) * picture.Width() + x) * 3, bytes.data(), 3);
}

void Fill(TImageHeader& picture, uint8_t value)
{
    // Fills DataSize bytes, which is none for a picture without data.
    std::memset(picture.Data(), value, size_t(picture.DataSize()));
}

// A mask of w x h with level `level` in the luminance byte at (x, y), all else 0.
void LumMask(TImageHeader& mask, int32_t w, int32_t h, std::initializer_list<std::array<int32_t, 3>> levels)
{
    // SetFormat keeps the old bytes when the byte count is unchanged, so the zero fill is needed
    // to clear a reused buffer.
    mask.SetFormat(pfBGR24, w, h, 0);
    Fill(mask, 0);
    for (const auto& [x, y, level] : levels)
        SetPixel(mask, x, y, {uint8_t(level), 0, 0});
}

TEST(MaskOverlay, PaletteByLevelAndChannel)
{
    // Levels pair up on one colour each (1 and 2, 3 and 4, 5 and 6, 7 and 8, 9 and 10), with black
    // for level 0.
    const TBytes expected[11] = {{0, 0, 0}, {0, 150, 0}, {0, 150, 0}, {0, 150, 150}, {0, 150, 150},
        {0, 75, 150}, {0, 75, 150}, {0, 0, 150}, {0, 0, 150}, {150, 0, 150}, {150, 0, 150}};
    TImageHeader mask(pfBGR24, 11, 1, 0);
    // Byte 0 holds the level and byte 2 its mirror, so one mask feeds both the luminance and the
    // spatial kinds.
    for (int level = 0; level <= 10; ++level)
        SetPixel(mask, level, 0, {uint8_t(level), 0, uint8_t(10 - level)});
    // ColouriseMask rewrites in place, so each kind gets its own copy.
    TImageHeader lum, spatial, none;
    lum.Assign(&mask);
    spatial.Assign(&mask);
    none.Assign(&mask);
    ColouriseMask(lum, zebmtPredLumMask);
    ColouriseMask(spatial, zebmtSpatialMask); // reads byte 2, which holds 10 - level
    // zebmtNone turns every level black.
    ColouriseMask(none, zebmtNone);
    for (int level = 0; level <= 10; ++level) {
        EXPECT_EQ(PixelOf(lum, level, 0), expected[level]) << level;
        EXPECT_EQ(PixelOf(spatial, level, 0), expected[10 - level]) << level;
        EXPECT_EQ(PixelOf(none, level, 0), expected[0]) << level;
    }
}

TEST(MaskOverlay, BlendDarkensToGreyAndAddsTheMask)
{
    TImageHeader picture(pfBGR24, 2, 1, 0);
    Fill(picture, 255);
    TImageHeader mask(pfBGR24, 2, 1, 0);
    SetPixel(mask, 0, 0, {0, 0, 0});
    SetPixel(mask, 1, 0, {0, 75, 150}); // a level-5 colour
    BlendMaskOverPicture(picture, mask, zebmtLumMask, 0, 0x33);
    // A white pixel becomes a grey 40 below its luminance, 255 - 40 = 215, and a black mask pixel
    // adds nothing.
    EXPECT_EQ(PixelOf(picture, 0, 0), (TBytes{215, 215, 215}));
    // Mask bytes are added with saturation: 215 + 75 and 215 + 150 both stop at 255, while byte 0
    // keeps 215.
    EXPECT_EQ(PixelOf(picture, 1, 0), (TBytes{215, 255, 255}));

    // Pure red (byte 2): (255 x 218 + 512) >> 10 = 54, less 40; pure black clamps at 0.
    TImageHeader colours(pfBGR24, 2, 1, 0);
    SetPixel(colours, 0, 0, {0, 0, 255});
    SetPixel(colours, 1, 0, {0, 0, 0});
    TImageHeader black(pfBGR24, 1, 1, 0);
    Fill(black, 0);
    BlendMaskOverPicture(colours, black, zebmtLumMask, 0, 0x33);
    EXPECT_EQ(PixelOf(colours, 0, 0), (TBytes{14, 14, 14}));
    EXPECT_EQ(PixelOf(colours, 1, 0), (TBytes{0, 0, 0}));
}

TEST(MaskOverlay, BlendTakesTheNearestMaskPixel)
{
    // A 4-wide picture over a 4-wide mask: columns 0..3, or 0, 0, 1, 1 where old standard-3 analyses
    // made their predictive spatial masks at half scale.
    struct Case {
        TZebMask Kind;
        uint8_t Standard, Version;
        // For each picture column, the mask column it should read.
        int Columns[4];
    };
    const Case cases[] = {
        {zebmtPredSpatialMask, 3, 0x2F, {0, 0, 1, 1}},
        {zebmtPredSpatialMask, 3, 0x30, {0, 1, 2, 3}},
        {zebmtPredSpatialMask, 2, 0x2F, {0, 1, 2, 3}},
        {zebmtSpatialMask, 3, 0x2F, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        TImageHeader picture(pfBGR24, 4, 1, 0), mask(pfBGR24, 4, 1, 0);
        Fill(picture, 0);
        for (int x = 0; x < 4; ++x)
            SetPixel(mask, x, 0, {uint8_t(10 * x), 0, 0});
        // Only the predictive spatial kind of standard 3 before version 0x30 reads halved columns.
        BlendMaskOverPicture(picture, mask, c.Kind, c.Standard, c.Version);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelOf(picture, x, 0)[0], 10 * c.Columns[x]) << int(c.Standard) << " " << x;
    }
    // A smaller mask is stretched: picture column x takes mask column x * 2 / 4.
    TImageHeader picture(pfBGR24, 4, 2, 0), mask(pfBGR24, 2, 1, 0);
    Fill(picture, 0);
    SetPixel(mask, 0, 0, {1, 1, 1});
    SetPixel(mask, 1, 0, {2, 2, 2});
    BlendMaskOverPicture(picture, mask, zebmtLumMask, 0, 0x33);
    // Column 1 gives 1 x 2 / 4 = 0 and column 2 gives 2 x 2 / 4 = 1; the single mask row serves
    // both picture rows.
    EXPECT_EQ(PixelOf(picture, 1, 1)[0], 1);
    EXPECT_EQ(PixelOf(picture, 2, 1)[0], 2);
}

TEST(MaskOverlay, BlendConvertsAYuvPicture)
{
    TImageHeader picture(pfYUYV, 2, 1, 0);
    const uint8_t white[] = {235, 128, 235, 128};
    std::memcpy(picture.Data(), white, 4);
    TImageHeader mask(pfBGR24, 1, 1, 0);
    Fill(mask, 0);
    // YUYV white, 235 with neutral chroma, converts to BGR 255, which the blend turns into grey
    // 215, leaving the picture as BGR24.
    BlendMaskOverPicture(picture, mask, zebmtLumMask, 0, 0x33);
    ASSERT_EQ(picture.Format(), pfBGR24);
    EXPECT_EQ(PixelOf(picture, 1, 0), (TBytes{215, 215, 215}));
}

TEST(MaskOverlay, MarginsOfTheAnalysedArea)
{
    struct Case {
        TAnalysisArea Area;
        int32_t W, H, X, Y;
    };
    // The expected X and Y margins for each area and picture size; aa43 has none, and aa169 has
    // only top and bottom.
    const Case cases[] = {
        {aa149, 720, 576, 22, 18}, // 22.5 rounds to the even 22
        {aa169, 720, 576, 0, 36},
        {aa43Cutout, 720, 576, 45, 0},
        {aa43Cutout, 40, 10, 2, 0},
        {aa149lb, 720, 576, 0, 21},
        {aa43, 720, 576, 0, 0},
    };
    for (const Case& c : cases) {
        const TMaskMargins margins = MaskMargins(c.Area, c.W, c.H);
        EXPECT_EQ(margins.X, c.X) << int(c.Area);
        EXPECT_EQ(margins.Y, c.Y) << int(c.Area);
    }
}

TEST(MaskOverlay, GrowthRadius)
{
    // The arguments are width, height, version and standard. 100 x 75 at version 0x33 grows by 2,
    // and at 0x30 by 4.
    EXPECT_EQ(GrowthRadius(100, 75, 0x33, 0), 2);
    EXPECT_EQ(GrowthRadius(100, 75, 0x30, 0), 4);
    EXPECT_EQ(GrowthRadius(60, 60, 0x30, 0), 2);  // exactly 2.5: halves go to the even neighbour
    EXPECT_EQ(GrowthRadius(100, 75, 0x33, 1), 3); // standard 1 counts the area twice
    // An empty area grows by nothing.
    EXPECT_EQ(GrowthRadius(0, 0, 0x33, 0), 0);
    // Growth depends on both kind and version: the plain luminance kind before 0x30 does not grow,
    // nor does the spatial kind even at 0x33.
    EXPECT_FALSE(MaskGrows(zebmtLumMask, 0x2F));
    EXPECT_TRUE(MaskGrows(zebmtPredRedMask, 0x30));
    EXPECT_FALSE(MaskGrows(zebmtSpatialMask, 0x33));
}

// The rows and columns of `level` in the grown mask's luminance byte, as a bounding box.
struct TBox {
    // -1 in all four fields means the level was not found.
    int32_t Left = -1, Top = -1, Right = -1, Bottom = -1;
    bool operator==(const TBox&) const = default;
};

TBox BoxOf(const TImageHeader& mask, uint8_t level)
{
    TBox box;
    for (int32_t y = 0; y < mask.Height(); ++y)
        for (int32_t x = 0; x < mask.Width(); ++x)
            if (PixelOf(mask, x, y) == TBytes{level, level, level}) {
                if (box.Left < 0 || x < box.Left)
                    box.Left = x;
                // Rows are scanned downward, so the first hit sets Top and the last sets Bottom.
                if (box.Top < 0)
                    box.Top = y;
                box.Right = std::max(box.Right, x);
                box.Bottom = y;
            }
    return box;
}

TEST(MaskOverlay, GrowthMakesSquaresWithinMarginsAndHalves)
{
    struct Case {
        const char* Name;
        int32_t X, Y;
        uint8_t Version, Standard;
        double Aspect;
        TMaskMargins Margins;
        TBox Expected;
    };
    // With radius 2 a pixel at (50, 40) becomes the 5 x 5 square 48..52 by 38..42. The other cases
    // cut it at the picture edge, at the middle row 37 of 75 under standard 4 at aspect 1.25, and
    // at the margins. With margins 22, 18, the square 21..25 by 17..21 loses column 21 and row 17.
    const Case cases[] = {
        {"radius 2", 50, 40, 0x33, 0, 1.25, {}, {48, 38, 52, 42}},
        {"radius 4", 50, 40, 0x30, 0, 1.25, {}, {46, 36, 54, 44}},
        {"cut at the picture", 0, 74, 0x33, 0, 1.25, {}, {0, 72, 2, 74}},
        {"upper half stops above the middle", 50, 36, 0x33, 4, 1.25, {}, {48, 34, 52, 36}},
        {"lower half starts at the middle", 50, 37, 0x33, 4, 1.25, {}, {48, 37, 52, 39}},
        {"no split at aspect 1", 50, 36, 0x33, 4, 1.0, {}, {48, 34, 52, 38}},
        {"margins", 23, 19, 0x33, 0, 1.25, {22, 18}, {22, 18, 25, 21}},
        {"margins leave nothing", 1, 1, 0x33, 0, 1.25, {22, 18}, {}},
    };
    for (const Case& c : cases) {
        TImageHeader mask;
        // Level 3 on a 100 x 75 mask, the size for which GrowthRadius gives 2 or 4.
        LumMask(mask, 100, 75, {{c.X, c.Y, 3}});
        GrowMask(mask, zebmtLumMask, c.Version, c.Standard, c.Aspect, c.Margins);
        EXPECT_EQ(BoxOf(mask, 3), c.Expected) << c.Name;
    }
}

TEST(MaskOverlay, HigherLevelsOverwriteLowerOnes)
{
    TImageHeader mask;
    // Level 5 at (52, 40) grows over columns 50..54 and covers the right part of level 2's square
    // 48..52; only columns 48 and 49 keep 2.
    LumMask(mask, 100, 75, {{52, 40, 5}, {50, 40, 2}});
    GrowMask(mask, zebmtLumMask, 0x33, 0, 1.0, {});
    EXPECT_EQ(BoxOf(mask, 5), (TBox{50, 38, 54, 42}));
    EXPECT_EQ(BoxOf(mask, 2), (TBox{48, 38, 49, 42}));
}

TEST(PredictiveMaskGrid, FirstDecisiveFrameDecides)
{
    // Pixels 0..3: current levels 8, 3, 3, 5 and next levels 0, 9, 0, 5.
    TImageHeader current, next;
    LumMask(current, 4, 1, {{0, 0, 8}, {1, 0, 3}, {2, 0, 3}, {3, 0, 5}});
    LumMask(next, 4, 1, {{0, 0, 0}, {1, 0, 9}, {2, 0, 0}, {3, 0, 5}});
    TPredictiveMaskGrid grid;
    // Frames are fed in order, the current one first.
    grid.Accumulate(current, zebmtPredLumMask);
    grid.Accumulate(next, zebmtPredLumMask);
    TImageHeader shown;
    shown.Assign(&current);
    // The outcomes: 8 shows at once, 3 followed by 9 shows, 3 followed by 0 is cleared, and 5
    // followed by 5 never decides.
    grid.ClearHidden(shown);
    EXPECT_EQ(PixelOf(shown, 0, 0)[0], 8);
    EXPECT_EQ(PixelOf(shown, 1, 0)[0], 3);
    EXPECT_EQ(PixelOf(shown, 2, 0)[0], 0);
    EXPECT_EQ(PixelOf(shown, 3, 0)[0], 0); // never decided: not shown

    TPredictiveMaskGrid spatial;
    // For the predictive spatial kind, pixel 3, which stayed undecided for luminance, keeps its 5.
    spatial.Accumulate(next, zebmtPredSpatialMask);
    TImageHeader all;
    all.Assign(&current);
    spatial.ClearHidden(all);
    EXPECT_EQ(PixelOf(all, 3, 0)[0], 5);

    // A mask larger than the grid keeps nothing outside it.
    TImageHeader larger;
    LumMask(larger, 6, 2, {{5, 1, 9}});
    // The grid covers only the 4 x 1 masks it was fed, so (5, 1) lies outside it.
    spatial.ClearHidden(larger);
    EXPECT_EQ(PixelOf(larger, 5, 1)[0], 0);
}

TEST(ImageCache, CountLimitAndByteBudgetEvictTheOldest)
{
    TImageHeader picture(pfBGR24, 10, 10, 0); // 300 bytes
    // The count limit is 2 and the byte budget is 1 GiB, so only the count evicts.
    TZebImageCache byCount(2, int64_t(1) << 30);
    for (int32_t frame = 0; frame < 4; ++frame)
        byCount.Add(frame, picture);
    EXPECT_EQ(byCount.Count(), 3u); // more than 2 held: the oldest went before the fourth was added
    EXPECT_EQ(byCount.Find(0), nullptr);
    EXPECT_NE(byCount.Find(1), nullptr);

    // With a budget of 1000 bytes, three 300-byte pictures make 900 and a fourth would make 1200,
    // so frame 0 goes.
    TZebImageCache byBytes(512, 1000);
    for (int32_t frame = 0; frame < 4; ++frame)
        byBytes.Add(frame, picture);
    EXPECT_EQ(byBytes.Count(), 3u);
    EXPECT_EQ(byBytes.Bytes(), 900);
    EXPECT_EQ(byBytes.Find(0), nullptr);
    byBytes.Clear();
    EXPECT_EQ(byBytes.Count(), 0u);
    EXPECT_EQ(byBytes.Bytes(), 0);
}

// A result set on disk and a controller over it.
class ControllerPicturesTest : public ::testing::Test {
public:
    static constexpr uint16_t PW = 4, PH = 3; // pictures

    TTempDirectory Dir;
    // Open appends .vxp, .vxm and .vxr to this path for the picture, mask and results files.
    std::string Base = Dir.File("clip");
    TFixtureHeader Header;
    std::vector<TFixtureRecord> Records;
    // Optional so that Open can build a fresh controller over rewritten files, as the loop in
    // PredictiveLuminanceNeedsConfirmation does.
    std::optional<TZebController> Controller;

    ControllerPicturesTest()
    {
        Header.Version = 19;
        Header.FrameRate = 25;
        Header.FrameWidth = 720;
        Header.FrameHeight = 576;
        Header.HeaderFlags = 0x2F << 8; // algorithm version: below 3.0, no growth
    }

    static std::vector<uint8_t> WhitePicture() { return std::vector<uint8_t>(PW * PH * 3, 255); }

    // Writes the records with the given pictures (and masks) as entries of frames 0, 1, ... and opens.
    TZebController& Open(
        const std::vector<TFixtureEntry>& pictures, const std::optional<TFixturePictureFile>& masks)
    {
        TFixturePictureFile pictureFile;
        pictureFile.Width = PW;
        pictureFile.Height = PH;
        pictureFile.Entries = pictures;
        pictureFile.WriteTo(Base + ".vxp");
        const auto picturePositions = pictureFile.EntryPositions();
        for (size_t i = 0; i < Records.size(); ++i)
            Records[i].PictureRef = picturePositions[std::min(i, picturePositions.size() - 1)];
        if (masks) {
            masks->WriteTo(Base + ".vxm");
            const auto maskPositions = masks->EntryPositions();
            // Only the first records, one per mask entry, get a mask.
            for (size_t i = 0; i < Records.size() && i < maskPositions.size(); ++i)
                Records[i].MaskRef = maskPositions[i];
        }
        TFixtureResultsFile file;
        file.Header = Header;
        file.Records = Records;
        file.WriteTo(Base + ".vxr");
        // emplace destroys any earlier controller before opening the new files.
        Controller.emplace(Base + ".vxr", 0);
        EXPECT_TRUE(Controller->Open());
        Controller->ReadNewFrames();
        return *Controller;
    }

    static TFixturePictureFile MaskFile(uint16_t w, uint16_t h, const std::vector<TFixtureEntry>& entries)
    {
        TFixturePictureFile file;
        file.Width = w;
        file.Height = h;
        file.Entries = entries;
        return file;
    }

    static TFixtureEntry MaskEntry(const TImageHeader& mask)
    {
        return FixtureEntry(pfBGR24, std::vector<uint8_t>(mask.Data(), mask.Data() + mask.DataSize()));
    }
};

TEST_F(ControllerPicturesTest, OldestPictureIsEvictedPastTheLimit)
{
    Records = NumberedFixtureRecords(0, 520);
    TZebController& controller = Open({FixtureEntry(pfBGR24, WhitePicture())}, std::nullopt);
    const TZebCachedImage* entry = nullptr;
    // The 513 frames 0..512 fill the cache without evicting frame 0.
    for (int32_t frame = 0; frame < 513; ++frame) {
        TImageHeader image;
        ASSERT_EQ(controller.GetFrameImage(frame, image), 0);
    }
    EXPECT_TRUE(controller.FindCachedImage(0, entry));
    TImageHeader image;
    ASSERT_EQ(controller.GetFrameImage(513, image), 0); // the 514th
    EXPECT_FALSE(controller.FindCachedImage(0, entry));
    EXPECT_TRUE(controller.FindCachedImage(1, entry));
    ASSERT_EQ(controller.GetFrameImage(0, image), 0); // read from the file again, cached as the newest
    EXPECT_TRUE(controller.FindCachedImage(0, entry));
    // Frame 1, now the oldest, goes instead.
    EXPECT_FALSE(controller.FindCachedImage(1, entry));
    EXPECT_EQ(PixelOf(image, 3, 2), (TBytes{255, 255, 255}));
}

TEST_F(ControllerPicturesTest, FailuresAreNotCached)
{
    Records = NumberedFixtureRecords(0, 2);
    TZebController& controller = Open({FixtureEntry(pfBGR24, WhitePicture())}, std::nullopt);
    TImageHeader image;
    const TZebCachedImage* entry = nullptr;
    // Frame 5 is past the two records, so the call gives -1 and nothing is cached for it.
    EXPECT_EQ(controller.GetFrameImage(5, image), -1);
    EXPECT_FALSE(controller.FindCachedImage(5, entry));
    controller.SetOverlayMask(zebmtLumMask);
    EXPECT_EQ(controller.GetMaskedFrameImage(0, image), -2); // no mask file: the plain picture stays
    EXPECT_EQ(PixelOf(image, 0, 0), (TBytes{255, 255, 255}));
}

TEST_F(ControllerPicturesTest, FrameAspectAndCrops)
{
    Records = NumberedFixtureRecords(0, 1);
    Header.Crops[5] = 4; // second rectangle, bottom
    TZebController& controller = Open({FixtureEntry(pfBGR24, WhitePicture())}, std::nullopt);
    // The aspect comes from the header's 720 x 576 frame, not from the 4 x 3 pictures.
    EXPECT_DOUBLE_EQ(controller.GetFrameAspect(), 720.0 / 576.0);
    // The nonzero bottom crop of the second rectangle is enough for HasCrop2; the third has no
    // value set.
    EXPECT_TRUE(controller.HasCrop2());
    EXPECT_FALSE(controller.HasCrop3());
}

TEST_F(ControllerPicturesTest, PredictiveLuminanceNeedsConfirmation)
{
    // Frame 0's mask: (0,0) 8, (1,0) 3, (2,0) 3; frame 1's: (0,0) 0, (1,0) 9, (2,0) 0.
    TImageHeader mask0, mask1;
    LumMask(mask0, PW, PH, {{0, 0, 8}, {1, 0, 3}, {2, 0, 3}});
    LumMask(mask1, PW, PH, {{0, 0, 0}, {1, 0, 9}, {2, 0, 0}});
    for (uint8_t confirmingTrace : {uint8_t(4), uint8_t(5)}) { // 400 does not confirm, 500 does
        Records = NumberedFixtureRecords(0, 3);
        // Record 2's Luminance is the trace that confirms or not.
        Records[2].Luminance = confirmingTrace;
        TZebController& controller = Open(
            {FixtureEntry(pfBGR24, WhitePicture())}, MaskFile(PW, PH, {MaskEntry(mask0), MaskEntry(mask1)}));
        controller.SetOverlayMask(zebmtPredLumMask);
        TImageHeader image;
        ASSERT_EQ(controller.GetMaskedFrameImage(0, image), 0);
        const bool confirmed = confirmingTrace == 5;
        // When confirmed, level 8 adds {0, 0, 150} and level 3 adds {0, 150, 150} to the 215 grey;
        // otherwise every pixel stays plain grey.
        EXPECT_EQ(PixelOf(image, 0, 0), confirmed ? (TBytes{215, 215, 255}) : (TBytes{215, 215, 215}));
        EXPECT_EQ(PixelOf(image, 1, 0), confirmed ? (TBytes{215, 255, 255}) : (TBytes{215, 215, 215}));
        // Pixel 2, with 3 followed by 0, is never shown.
        EXPECT_EQ(PixelOf(image, 2, 0), (TBytes{215, 215, 215}));

        controller.SetOverlayMask(zebmtLumMask); // the plain kind shows frame 0's own levels
        ASSERT_EQ(controller.GetMaskedFrameImage(0, image), 0);
        // Frame 0's own level 3 at pixel 2 adds {0, 150, 150}.
        EXPECT_EQ(PixelOf(image, 2, 0), (TBytes{215, 255, 255}));
    }
}

TEST_F(ControllerPicturesTest, LargestMaskIsCoveredByTheGrids)
{
    // 301 x 301 is the largest mask a mask file may declare; picture (3, 2) maps to mask (225, 200).
    Records = NumberedFixtureRecords(0, 1);
    Records[0].Luminance = 9;
    TImageHeader mask;
    LumMask(mask, 301, 301, {{225, 200, 9}});
    TZebController& controller =
        Open({FixtureEntry(pfBGR24, WhitePicture())}, MaskFile(301, 301, {MaskEntry(mask)}));
    controller.SetOverlayMask(zebmtPredLumMask);
    TImageHeader image;
    ASSERT_EQ(controller.GetMaskedFrameImage(0, image), 0);
    // Level 9's {150, 0, 150} over the 215 grey saturates bytes 0 and 2 at 255.
    EXPECT_EQ(PixelOf(image, 3, 2), (TBytes{255, 215, 255}));
    // Picture (2, 2) reads mask column 150, which holds level 0.
    EXPECT_EQ(PixelOf(image, 2, 2), (TBytes{215, 215, 215}));
}

TEST_F(ControllerPicturesTest, MaskFormatsAreConvertedOrRefused)
{
    // A YUYV mask is converted (Y 16 with neutral chroma: level 0 everywhere); a Y8 mask has no
    // converter: the frame keeps its plain picture.
    Records = NumberedFixtureRecords(0, 2);
    std::vector<uint8_t> yuyv(PW * PH * 2);
    for (size_t i = 0; i < yuyv.size(); ++i)
        yuyv[i] = i % 2 == 0 ? 16 : 128;
    TZebController& controller = Open({FixtureEntry(pfBGR24, WhitePicture())},
        MaskFile(PW, PH, {FixtureEntry(pfYUYV, yuyv), FixtureEntry(pfY8, std::vector<uint8_t>(PW * PH, 9))}));
    controller.SetOverlayMask(zebmtLumMask);
    TImageHeader image;
    ASSERT_EQ(controller.GetMaskedFrameImage(0, image), 0);
    EXPECT_EQ(PixelOf(image, 1, 1), (TBytes{215, 215, 215}));
    // The Y8 entry gives -1, and the picture stays plain white.
    EXPECT_EQ(controller.GetMaskedFrameImage(1, image), -1);
    EXPECT_EQ(PixelOf(image, 1, 1), (TBytes{255, 255, 255}));
    const TZebCachedImage* entry = nullptr;
    // A refused mask is not cached; the converted one is.
    EXPECT_FALSE(controller.FindCachedMask(1, entry));
    EXPECT_TRUE(controller.FindCachedMask(0, entry));
}

} // namespace
