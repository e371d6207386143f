// Frame pictures: data sizes, ownership, Assign, and the YUV converters checked bit for bit against the
// fixed-point formula and the sampling rules, odd sizes included (run under ASan for the bounds).
#include "results/pictures/ImageHeader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

namespace {

// The formula exactly as written: 64-bit products, division truncating toward zero, then a clamp.
std::array<uint8_t, 3> ReferenceBGR(int64_t y, int64_t u, int64_t v)
{
    // The luma term, with half of the 262144 divisor added for rounding, is shared by all three
    // channels. For y 128 it is 112 x 305236 + 131072 = 34317504, and 34317504 / 262144 = 130, the
    // grey row of FormulaTable.
    const int64_t c = (y - 16) * 305236 + 131072;
    // Clamping the 64-bit quotient before the narrowing cast keeps sums below 0 or above 255 from
    // wrapping.
    const auto clamp = [](int64_t value) {
        return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
    };
    // Channels come out in B, G, R order: blue uses only u, red only v, and green both. For y 81,
    // u 90, v 240, blue is -123178 / 262144, which truncates to 0, and red is 66830980 / 262144 =
    // 254.
    return {clamp((c + 528805 * (u - 128)) / 262144),
        clamp((c - 213115 * (v - 128) - 102698 * (u - 128)) / 262144),
        clamp((c + 418389 * (v - 128)) / 262144)};
}

// Each seed gives the same bytes on every run, so a failing format and size can be rerun. A
// picture without data gets no writes.
void FillRandom(TImageHeader& image, unsigned seed)
{
    // Only the low byte of each 32-bit draw is kept.
    std::mt19937 random(seed);
    for (int64_t i = 0; i < image.DataSize(); ++i)
        image.Data()[i] = static_cast<uint8_t>(random());
}

// Plain ints hold both the averaged values and the neutral 128 used where no sample exists.
struct Chroma {
    int u, v;
};

// Chroma of pixel (x, y) by the sampling rules, read pixel by pixel from the source bytes.
Chroma ReferenceChroma(const TImageHeader& src, int x, int y)
{
    const int w = src.Width(), h = src.Height();
    const uint8_t* data = src.Data();
    switch (src.Format()) {
    case pfYUYV:
    case pfUYVY: {
        // The last column of an odd width has no pair of its own and borrows the one before. For w
        // 3, x 2 gives x / 2 = 1, which is not below w / 2 = 1, so pair 0 is used.
        const int pair = x / 2 < w / 2 ? x / 2 : x / 2 - 1;
        // Only width 1 gets here, with pair -1: no whole pair exists, so chroma is neutral.
        if (pair < 0)
            return {128, 128};
        // Rows are w x 2 bytes long, and each pair takes four bytes.
        const uint8_t* group = data + int64_t(y) * w * 2 + 4 * pair;
        // YUYV holds Y U Y V, so U and V sit at bytes 1 and 3; UYVY holds U Y V Y, so they sit at
        // bytes 0 and 2.
        const int uAt = src.Format() == pfYUYV ? 1 : 0;
        return {group[uAt], group[uAt + 2]};
    }
    case pfYUV422P: {
        const int cw = w / 2;
        // Width 1 leaves no chroma column.
        if (cw == 0)
            return {128, 128};
        // An odd width's last column reuses the last sample of its row: for w 5, x 4 gives min(2,
        // 1) = 1.
        const int64_t k = int64_t(y) * cw + std::min(x / 2, cw - 1);
        // U starts right after the w x h luma bytes, and V at w x h x 3 / 2, truncated. For 5 x 5
        // these offsets are 25 and 37.
        return {data[int64_t(w) * h + k], data[int64_t(w) * h * 3 / 2 + k]};
    }
    default: { // 4:2:0
        const int cw = w / 2, ch = h / 2;
        if (cw == 0 || ch == 0)
            return {128, 128};
        // For 5 x 5 the two chroma planes start at 25 and 125 / 4 = 31.
        const uint8_t* first = data + int64_t(w) * h;
        const uint8_t* second = data + int64_t(w) * h * 5 / 4;
        // YV12 stores V before U; I420 stores U first.
        const uint8_t* uPlane = src.Format() == pfYV12 ? second : first;
        const uint8_t* vPlane = src.Format() == pfYV12 ? first : second;
        // The halved row and column are both clamped, so an odd last row or column reuses the last
        // sample.
        const int64_t s = int64_t(std::min(y / 2, ch - 1)) * cw + std::min(x / 2, cw - 1);
        // Even columns take their sample as it is; odd ones average it with the following one.
        if (x % 2 == 0)
            return {uPlane[s], vPlane[s]};
        // The following sample is taken in plane order. Only the plane's last sample, with nothing
        // after it, is averaged with itself.
        const int64_t next = s + 1 < int64_t(cw) * ch ? s + 1 : s;
        // The shift truncates the average, so samples 3 and 4 give 3.
        return {(uPlane[s] + uPlane[next]) >> 1, (vPlane[s] + vPlane[next]) >> 1};
    }
    }
}

int LumaAt(const TImageHeader& src, int x, int y)
{
    const int w = src.Width();
    if (src.Format() == pfYUYV || src.Format() == pfUYVY) {
        // Luma is the first of the pixel's two bytes in YUYV and the second in UYVY.
        const uint8_t* half = src.Data() + int64_t(y) * w * 2 + 2 * x; // each pixel owns 2 bytes
        return src.Format() == pfYUYV ? half[0] : half[1];
    }
    // Planar luma is the first plane, one byte per pixel.
    return src.Data()[int64_t(y) * w + x];
}

void Convert(const TImageHeader& src, TImageHeader& dest)
{
    // YV12 and I420 both fall to the default.
    switch (src.Format()) {
    case pfYUYV:
        YUYVToRGB24(src, dest);
        break;
    case pfUYVY:
        UYVYToRGB24(src, dest);
        break;
    case pfYUV422P:
        YUV422PlanarToRGB24(src, dest);
        break;
    default:
        YUV420PlanarToRGB24(src, dest);
        break;
    }
}

} // namespace

// The 5 x 5 sizes show the odd rounding: YV12 takes 25 x 3 / 2 = 37 bytes and YUV422P takes 50.
// The unknown format 9 and a negative width both give 0.
TEST(ImageDataSize, Table)
{
    struct Case {
        uint8_t format;
        int64_t width, height, size;
    };
    const Case cases[] = {
        {pfNone, 640, 480, 0}, {pfBGR24, 640, 480, 921600}, {pfYV12, 5, 5, 37}, {pfI420, 640, 480, 460800},
        {pfY8, 640, 480, 307200}, {pfYUYV, 640, 480, 614400}, {pfYUV422P, 5, 5, 50}, {pfUYVY, 3, 1, 6},
        {pfV210, 720, 1, 1920}, {pfV210, 1280, 2, 2 * 3424}, {9, 640, 480, 0}, {pfBGR24, -1, 480, 0},
        {pfBGR24, 65535, 21846, int64_t(65535) * 21846 * 3}, // would wrap in 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageDataSize(c.format, c.width, c.height), c.size) << int(c.format) << " " << c.width;
}

TEST(TImageHeader, FormatsWithoutPixelsHaveNoBytes)
{
    // Formats 9 and 255 behave like pfNone, yet the width is still stored.
    for (uint8_t format : {uint8_t(pfNone), uint8_t(9), uint8_t(255)}) {
        TImageHeader image(format, 640, 480, 0);
        EXPECT_EQ(image.DataSize(), 0);
        EXPECT_EQ(image.Data(), nullptr);
        EXPECT_EQ(image.Width(), 640);
    }
}

TEST(TImageHeader, SameSizeKeepsBytesAndIgnoresNewBuffer)
{
    TImageHeader image(pfBGR24, 640, 480, 0);
    uint8_t* bytes = image.Data();
    bytes[0] = 42;
    std::vector<uint8_t> other(921600);
    // 480 x 640 x 3 is the same 921600 bytes, so the owned buffer stays with its byte intact. The
    // pointer passed in is not taken, while the sizes and flag change.
    image.SetFormat(pfBGR24, 480, 640, 3, other.data());
    EXPECT_EQ(image.Data(), bytes);
    EXPECT_EQ(image.Data()[0], 42);
    EXPECT_EQ(image.Width(), 480);
    EXPECT_EQ(image.Height(), 640);
    EXPECT_EQ(image.Flag(), 3);
    EXPECT_TRUE(image.OwnsData());
}

TEST(TImageHeader, BorrowedBufferIsNeverReleased)
{
    std::vector<uint8_t> buffer(12, 7);
    {
        TImageHeader image;
        // A buffer passed to SetFormat is used in place and is not owned.
        image.SetFormat(pfBGR24, 2, 2, 0, buffer.data());
        EXPECT_EQ(image.Data(), buffer.data());
        EXPECT_FALSE(image.OwnsData());
        image.SetDisplaySize(10, 20);
        image.SetFormat(pfBGR24, 1, 2, 0); // another size: the borrowed buffer is let go, not freed
        EXPECT_NE(image.Data(), buffer.data());
        // The new size also resets the display width, set just before, to the picture width.
        EXPECT_EQ(image.GetDisplayWidth(), 1);
        image.FreeData();
        EXPECT_EQ(image.Data(), nullptr);
        EXPECT_EQ(image.DataSize(), 0);
        // A borrowed buffer still in place at the end of the scope must not be freed by the
        // destructor.
        image.SetFormat(pfY8, 3, 4, 0, buffer.data());
    }
    EXPECT_EQ(buffer[11], 7); // ASan reports a free of the vector's storage
}

// Room for a stored form longer than the pixels: the bytes, size and DataSize stay; a borrowed buffer
// is copied into owned room (ASan sees any write past the room, or a free of the borrowed one).
TEST(TImageHeader, ReservedRoomKeepsThePictureAndItsBytes)
{
    std::vector<uint8_t> borrowed(12);
    for (size_t i = 0; i < borrowed.size(); ++i)
        borrowed[i] = uint8_t(i + 1);
    TImageHeader image;
    image.SetFormat(pfBGR24, 2, 2, 0, borrowed.data());
    // A borrowed buffer's capacity is its data size, 2 x 2 x 3 = 12.
    EXPECT_EQ(image.Capacity(), 12);
    image.ReserveBytes(8); // already room
    EXPECT_EQ(image.Data(), borrowed.data());
    // 25 is more than 12, so owned room is needed, and the 12 borrowed bytes are copied into it.
    image.ReserveBytes(25);
    EXPECT_NE(image.Data(), borrowed.data());
    EXPECT_TRUE(image.OwnsData());
    EXPECT_EQ(image.Capacity(), 25);
    EXPECT_EQ(image.DataSize(), 12);
    EXPECT_EQ(image.Width(), 2);
    EXPECT_EQ(std::memcmp(image.Data(), borrowed.data(), 12), 0);
    // Writing all 25 bytes lets ASan check that the room really is that large.
    std::memset(image.Data(), 0, 25);

    // The same size keeps the room; a copy and a new size hold exactly the pixels.
    image.SetFormat(pfBGR24, 4, 1, 0);
    // 4 x 1 x 3 = 12 is the current data size, so the 25-byte room is kept.
    EXPECT_EQ(image.Capacity(), 25);
    TImageHeader copy;
    copy.Assign(&image);
    // Assign allocates only the 12 data bytes, not the source's room.
    EXPECT_EQ(copy.Capacity(), 12);
    image.SetFormat(pfBGR24, 3, 1, 0);
    // The new size of 9 bytes reallocates to exactly that.
    EXPECT_EQ(image.Capacity(), 9);
    image.FreeData();
    EXPECT_EQ(image.Capacity(), 0);
}

TEST(TImageHeader, AssignCopiesEverything)
{
    TImageHeader source(pfYUYV, 4, 2, 5);
    FillRandom(source, 1);
    source.SetDisplaySize(8, 3);
    source.SetTag(99);
    TImageHeader copy(pfBGR24, 1, 1, 0);
    copy.Assign(&source);
    EXPECT_EQ(copy.Format(), pfYUYV);
    EXPECT_EQ(copy.Flag(), 5);
    EXPECT_EQ(copy.GetDisplayWidth(), 8);
    EXPECT_EQ(copy.GetDisplayHeight(), 3);
    EXPECT_EQ(copy.Tag(), 99u);
    // YUYV 4 x 2 is 16 bytes.
    ASSERT_EQ(copy.DataSize(), 16);
    EXPECT_EQ(std::memcmp(copy.Data(), source.Data(), 16), 0);

    // A null source leaves the target as it was.
    copy.Assign(nullptr);
    EXPECT_EQ(copy.Format(), pfYUYV);

    source.FreeData();
    // Assigning from a source with no data empties the copy instead of keeping its old bytes.
    copy.Assign(&source);
    EXPECT_EQ(copy.Data(), nullptr);
    EXPECT_EQ(copy.DataSize(), 0);
}

TEST(TKorvanImage, AssignTakesMaskKindOnlyFromAKorvanImage)
{
    TKorvanImage mask(pfBGR24, 2, 2, 0);
    mask.SetMaskKind(4);
    TKorvanImage copy;
    copy.Assign(&mask);
    EXPECT_EQ(copy.MaskKind(), 4);
    TImageHeader plain(pfBGR24, 2, 2, 0);
    // A plain header has no mask kind, so the copy's kind is reset to 0.
    copy.Assign(&plain);
    EXPECT_EQ(copy.MaskKind(), 0);
    copy.SetMaskKind(3);
    // A null source leaves the kind at 3.
    copy.Assign(nullptr);
    EXPECT_EQ(copy.MaskKind(), 3);
}

TEST(YUVConverters, FormulaTable)
{
    struct Case {
        uint8_t y, u, v, b, g, r;
    };
    const Case cases[] = {{16, 128, 128, 0, 0, 0}, {235, 128, 128, 255, 255, 255},
        {128, 128, 128, 130, 130, 130}, {81, 90, 240, 0, 0, 254}};
    for (const Case& c : cases) {
        TImageHeader src(pfYUYV, 2, 1, 0);
        // Both pixels of the 2 x 1 picture share one u and v, so both output pixels carry the same
        // bytes.
        const uint8_t bytes[] = {c.y, c.u, c.y, c.v};
        std::memcpy(src.Data(), bytes, 4);
        TImageHeader dest;
        YUYVToRGB24(src, dest);
        const uint8_t expected[] = {c.b, c.g, c.r, c.b, c.g, c.r};
        ASSERT_EQ(dest.DataSize(), 6);
        EXPECT_EQ(std::memcmp(dest.Data(), expected, 6), 0) << int(c.y) << " " << int(c.u) << " " << int(c.v);
    }
}

TEST(YUVConverters, MatchTheRulesForEveryFormatAndSize)
{
    const uint8_t formats[] = {pfYUYV, pfUYVY, pfYV12, pfI420, pfYUV422P};
    // The sizes cover width 1, height 1 and odd sizes. 0 x 4 yields no pixels to compare and
    // checks only the header.
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 3}, {5, 5}, {6, 4}, {8, 6},
        {7, 5}, {16, 9}, {9, 16}, {13, 1}, {1, 7}, {0, 4}};
    // The seed grows across every case, so no two sources hold the same bytes.
    unsigned seed = 0;
    for (uint8_t format : formats) {
        for (auto [w, h] : sizes) {
            TImageHeader src(format, w, h, 9);
            FillRandom(src, ++seed);
            TImageHeader dest;
            Convert(src, dest);
            ASSERT_EQ(dest.Format(), pfBGR24);
            ASSERT_EQ(dest.Width(), w);
            ASSERT_EQ(dest.Height(), h);
            const bool packed = format == pfYUYV || format == pfUYVY;
            // Flag 9 shows which converters keep the source flag: the packed ones keep it, and the
            // planar ones set 1.
            EXPECT_EQ(dest.Flag(), packed ? 9 : 1);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const Chroma chroma = ReferenceChroma(src, x, y);
                    const auto expected = ReferenceBGR(LumaAt(src, x, y), chroma.u, chroma.v);
                    // Output is BGR24 with rows of w x 3 bytes and no padding.
                    const uint8_t* got = dest.Data() + (int64_t(y) * w + x) * 3;
                    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), got))
                        << "format " << int(format) << " size " << w << "x" << h << " pixel " << x << ","
                        << y;
                }
            }
        }
    }
}

TEST(YUVConverters, PlanarChromaPlanesOfYV12AndI420AreSwapped)
{
    // 2 x 2 with one chroma sample per plane: the first plane holds 60, the second 200.
    TImageHeader yv12(pfYV12, 2, 2, 0);
    // Four luma bytes of 128 are followed by the single chroma samples 60 and 200.
    const uint8_t bytes[] = {128, 128, 128, 128, 60, 200};
    std::memcpy(yv12.Data(), bytes, 6);
    TImageHeader i420(pfI420, 2, 2, 0);
    std::memcpy(i420.Data(), bytes, 6);
    TImageHeader fromYV12, fromI420;
    YUV420PlanarToRGB24(yv12, fromYV12);
    YUV420PlanarToRGB24(i420, fromI420);
    const auto yv12Pixel = ReferenceBGR(128, 200, 60); // YV12: V first
    const auto i420Pixel = ReferenceBGR(128, 60, 200);
    // Byte 9 is pixel (1, 1), an odd column. With one sample per plane the next index would leave
    // the plane, so the average is the sample itself.
    EXPECT_TRUE(std::equal(yv12Pixel.begin(), yv12Pixel.end(), fromYV12.Data() + 9));
    EXPECT_TRUE(std::equal(i420Pixel.begin(), i420Pixel.end(), fromI420.Data() + 9));
}

TEST(YUVConverters, LeaveDestUntouchedForAWrongFormatOrMissingBytes)
{
    TImageHeader dest(pfY8, 3, 3, 7);
    TImageHeader packed(pfYUYV, 4, 4, 0);
    // Packed input to the planar converters is refused.
    YUV420PlanarToRGB24(packed, dest);
    YUV422PlanarToRGB24(packed, dest);
    EXPECT_EQ(dest.Format(), pfY8);

    TImageHeader tooSmall(pfY8, 4, 4, 0); // half the bytes a packed picture of that size needs
    YUYVToRGB24(tooSmall, dest);
    UYVYToRGB24(tooSmall, dest);
    TImageHeader emptied(pfI420, 4, 4, 0);
    // After FreeData the I420 header has no bytes and is refused too.
    emptied.FreeData();
    YUV420PlanarToRGB24(emptied, dest);
    EXPECT_EQ(dest.Format(), pfY8);
    // The flag 7 is unchanged as well, so nothing of dest was written.
    EXPECT_EQ(dest.Flag(), 7);
}

TEST(YUVConverters, HeightZeroGivesAnEmptyPicture)
{
    TImageHeader src(pfI420, 640, 0, 0);
    TImageHeader dest(pfBGR24, 2, 2, 0);
    // Height 0 is not a failure: dest becomes an empty BGR24 picture rather than staying 2 x 2.
    YUV420PlanarToRGB24(src, dest);
    EXPECT_EQ(dest.Format(), pfBGR24);
    EXPECT_EQ(dest.DataSize(), 0);
    EXPECT_EQ(dest.Height(), 0);
}
