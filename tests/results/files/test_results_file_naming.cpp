// The names of a set's files (extensions, multi-stream siblings), and the colour encoding shared by the views.
#include <gtest/gtest.h>

#include "results/files/ResultsFileNaming.h"
#include "results/model/Colour.h"

namespace {

// Listed types give one, two or three files. The unlisted codes 7 and 255 both give one file, so a
// type cast from a stored integer still yields a usable count.
TEST(ResultsFileNaming, CountPerTestType)
{
    const struct {
        int Code;
        std::int32_t Count;
    } Cases[] = {
        {ttNone, 1},
        {ttCentreCutout, 2},
        {tt3DS, 3},
        {ttWatershed, 2},
        {tt3DMultiTrack, 2},
        {tt3DSideBySide, 2},
        {ttGame, 1},
        {7, 1},
        {255, 1},
    };
    for (const auto& c : Cases)
        EXPECT_EQ(ResultsFileCount(TTestType(c.Code)), c.Count) << "test type " << c.Code;
}

// For tt3DS, any index other than 0 and 1, including 5 and -1, gives "_bottom". For the two-file
// types, an index past the end or below zero gives the empty suffix, as does index 0 of a
// centre-cutout set.
TEST(ResultsFileNaming, SuffixTable)
{
    const struct {
        int Code;
        std::int32_t Index;
        const char* Suffix;
    } Cases[] = {
        {ttNone, 0, ""},
        {ttCentreCutout, 0, ""},
        {ttCentreCutout, 1, "_cco"},
        {ttCentreCutout, 2, ""},
        {tt3DS, 0, "_left"},
        {tt3DS, 1, "_right"},
        {tt3DS, 2, "_bottom"},
        {tt3DS, 5, "_bottom"},
        {tt3DS, -1, "_bottom"},
        {ttWatershed, 1, "_ws"},
        {ttWatershed, -1, ""},
        {tt3DMultiTrack, 0, "_left"},
        {tt3DSideBySide, 1, "_right"},
        {tt3DSideBySide, 2, ""},
        {ttGame, 0, ""},
        {7, 1, ""},
    };
    for (const auto& c : Cases)
        EXPECT_EQ(ResultsFileSuffix(TTestType(c.Code), c.Index), c.Suffix)
            << "test type " << c.Code << ", index " << c.Index;
}

// Matching is case sensitive and only against the type's own non-empty suffixes. So the empty
// string never counts, "_cco" is not a watershed suffix, and ttNone accepts neither "_x" nor
// "_ws".
TEST(ResultsFileNaming, IsSuffixIsExactAndNeverEmpty)
{
    const struct {
        const char* Text;
        TTestType Type;
        bool Expected;
    } Cases[] = {
        {"_left", tt3DS, true},
        {"_bottom", tt3DS, true},
        {"_LEFT", tt3DS, false},
        {"", tt3DS, false},
        {"", ttCentreCutout, false},
        {"_cco", ttCentreCutout, true},
        {"_cco", ttWatershed, false},
        {"_left", ttCentreCutout, false},
        {"_x", ttNone, false},
        {"_ws", ttNone, false},
    };
    for (const auto& c : Cases)
        EXPECT_EQ(IsResultsFileSuffix(c.Text, c.Type), c.Expected)
            << '"' << c.Text << "\" type " << int(c.Type);
}

// A recognised suffix at the end of the stem is replaced; otherwise the new suffix is appended
// before the extension. For example, "/d/clip_left.vxr" with "_right" becomes "/d/clip_right.vxr"
// for tt3DS but "/d/clip_left_right.vxr" for centre cutout. Only the last dot of the file name
// part counts, so dots and suffixes in folder names stay put.
TEST(ResultsFileNaming, SiblingNames)
{
    const struct {
        const char* FileName;
        const char* Suffix;
        TTestType Type;
        const char* Expected;
    } Cases[] = {
        {"/d/clip.vxr", "_cco", ttCentreCutout, "/d/clip_cco.vxr"},
        {"/d/clip_cco.vxr", "", ttCentreCutout, "/d/clip.vxr"},
        {"/d/clip_left.vxr", "_right", tt3DS, "/d/clip_right.vxr"},
        {"/d/clip_left.vxr", "_right", ttCentreCutout, "/d/clip_left_right.vxr"},
        {"/d/my_clip.vxr", "_cco", ttCentreCutout, "/d/my_clip_cco.vxr"},
        {"/d/a_cco_x.vxr", "_cco", ttCentreCutout, "/d/a_cco_x_cco.vxr"},
        {"/d/clip_ws", "", ttWatershed, "/d/clip"},
        {"/d/clip_LEFT.vxr", "_right", tt3DS, "/d/clip_LEFT_right.vxr"},
        {"/d.x/clip_ws", "_ws", ttWatershed, "/d.x/clip_ws"},
        {"/d.x/clip", "_ws", ttWatershed, "/d.x/clip_ws"},
        {"/d_cco/clip.vxr", "_cco", ttCentreCutout, "/d_cco/clip_cco.vxr"},
        {"clip.tar.vxr", "_ws", ttWatershed, "clip.tar_ws.vxr"},
        {"clip_right.vxr", "_bottom", tt3DS, "clip_bottom.vxr"},
    };
    for (const auto& c : Cases)
        EXPECT_EQ(ResultsFileName(c.FileName, c.Suffix, c.Type), c.Expected)
            << c.FileName << " + \"" << c.Suffix << '"';
}

// The one ".vxr" rule of the reader and the writer: a byte comparison of the file name's own extension.
TEST(ResultsFileNaming, ResultsExtensionIsAddedUnlessExactlyPresent)
{
    // ".VXR", ".vxrx" or ".vxr" in a folder name each get a further ".vxr". An empty name becomes
    // just ".vxr", and ".vxr" alone is kept as it is.
    const struct {
        const char* FileName;
        const char* Expected;
    } Cases[] = {
        {"/a/clip", "/a/clip.vxr"},
        {"/a/clip.vxr", "/a/clip.vxr"},
        {"/a/clip.VXR", "/a/clip.VXR.vxr"},
        {"/a.b/clip", "/a.b/clip.vxr"},
        {"/a/clip.avi", "/a/clip.avi.vxr"},
        {"/a/clip.vxrx", "/a/clip.vxrx.vxr"},
        {"/a.vxr/clip", "/a.vxr/clip.vxr"},
        {".vxr", ".vxr"},
        {"", ".vxr"},
    };
    for (const auto& c : Cases)
        EXPECT_EQ(WithResultsExtension(c.FileName), c.Expected) << c.FileName;
    // The sibling keeps the folder, including its "/a.b", and swaps the ".vxr" extension for the
    // pictures or mask extension.
    EXPECT_EQ(ResultsSiblingName("/a.b/clip.vxr", PicturesExtension), "/a.b/clip.vxp");
    EXPECT_EQ(ResultsSiblingName("clip.vxr", MaskExtension), "clip.vxm");
}

// Red sits in the low byte, then green, then blue: (255, 128, 0) gives 255 + 128 * 256 = 33023.
// The static_assert also proves MakeColour works at compile time.
TEST(Colour, RedInTheLowByte)
{
    static_assert(MakeColour(255, 128, 0) == 33023);
    EXPECT_EQ(MakeColour(0, 0, 255), 0xFF0000u);
    EXPECT_EQ(MakeColour(60, 224, 60), 0x3CE03Cu);
}

} // namespace
