/*
 * Exercises TJpegCompressor, which compresses packed three-byte pixels into a JPEG stream and
 * decodes streams into a buffer of caller-given capacity. Decode outcomes come back as a status
 * (Decoded, Empty, NotRGB, TooLarge), and library failures are raised as EJpegError. Most tests
 * compress or build a quadrant picture, decode it and compare the result away from the quadrant
 * edges. Progressive and greyscale streams come from FixtureJpeg. Refused decodes must still
 * report the stream's size but leave the destination untouched, and randomly truncated or altered
 * streams must decode only within the buffer or raise.
 */
#include "results/files/JpegCompressor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "results/model/Errors.h"
#include "tests/support/JpegFixture.h"

namespace {

// Shared by the picture builders and by ExpectQuadrantsKept, which assumes every compared picture
// is W x H.
constexpr int W = 64;
constexpr int H = 48;

// Four solid quadrants of distinct byte triples, so that a swap of channels or rows shows.
std::vector<uint8_t> QuadrantPicture(int width, int height)
{
    static const uint8_t colours[4][3] = {{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {220, 220, 40}};
    std::vector<uint8_t> bytes(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The quadrant index is (lower half) * 2 + (right half). For example, x = 40, y = 10
            // in a 64 x 48 picture gives 0 * 2 + 1 = 1, the second colour.
            const uint8_t* c = colours[(y >= height / 2) * 2 + (x >= width / 2)];
            std::copy(c, c + 3, &bytes[(size_t(y) * width + x) * 3]);
        }
    return bytes;
}

// Compares the pixels away from the quadrant edges, where chroma upsampling legitimately blends colours.
void ExpectQuadrantsKept(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    int worst = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Skips a band around each midline: |y - 24| < 4 leaves out rows 21 to 27, and |x -
            // 32| < 4 leaves out columns 29 to 35.
            if (std::abs(y - H / 2) < 4 || std::abs(x - W / 2) < 4)
                continue;
            for (int c = 0; c < 3; ++c) {
                const size_t i = (size_t(y) * W + x) * 3 + c;
                worst = std::max(worst, std::abs(int(expected[i]) - int(actual[i])));
            }
        }
    // The largest difference allowed in any channel of any compared pixel.
    EXPECT_LE(worst, 12);
}

TEST(JpegCompressor, DefaultsAndQualityRange)
{
    TJpegCompressor jpeg;
    EXPECT_EQ(jpeg.Quality(), 75);
    EXPECT_EQ(jpeg.Performance(), jpBestSpeed);
    EXPECT_FALSE(jpeg.Smoothing());
    // Quality is clamped to 1..100: 0 becomes 1 and 250 becomes 100.
    jpeg.SetQuality(0);
    EXPECT_EQ(jpeg.Quality(), 1);
    jpeg.SetQuality(250);
    EXPECT_EQ(jpeg.Quality(), 100);
}

TEST(JpegCompressor, RoundTripKeepsSizeAndByteOrder)
{
    const auto picture = QuadrantPicture(W, H);
    // Both read performance settings must decode the same size and byte order.
    for (TJPEGReadPerformance performance : {jpBestSpeed, jpBestQuality}) {
        TJpegCompressor jpeg;
        jpeg.SetPerformance(performance);
        std::vector<uint8_t> stream;
        jpeg.Compress(picture.data(), stream, W, H);
        ASSERT_GT(stream.size(), 2u);
        // Every compressed stream must begin with the JPEG start-of-image marker.
        EXPECT_EQ(stream[0], 0xFF);
        EXPECT_EQ(stream[1], 0xD8);
        std::vector<uint8_t> decoded(picture.size());
        int32_t width = -1, height = -1;
        EXPECT_EQ(
            jpeg.Decompress(stream.data(), stream.size(), decoded.data(), decoded.size(), width, height),
            TJpegDecodeStatus::Decoded);
        EXPECT_EQ(width, W);
        EXPECT_EQ(height, H);
        ExpectQuadrantsKept(picture, decoded);
    }
}

TEST(JpegCompressor, HigherQualityGivesLongerStream)
{
    // A fixed seed makes the noise repeatable. Noise compresses poorly, so quality visibly changes
    // the length.
    std::mt19937 random(7);
    std::vector<uint8_t> noise(size_t(W) * H * 3);
    for (auto& b : noise)
        b = uint8_t(random());
    TJpegCompressor jpeg;
    std::vector<uint8_t> low, high;
    jpeg.SetQuality(20);
    jpeg.Compress(noise.data(), low, W, H);
    jpeg.SetQuality(95);
    jpeg.Compress(noise.data(), high, W, H);
    EXPECT_LT(low.size(), high.size());
}

TEST(JpegCompressor, ProgressiveFileGivesTheFinalImage)
{
    const auto picture = QuadrantPicture(W, H);
    // The final argument true asks for a progressive stream; the picture is checked under both
    // smoothing settings.
    const auto stream = FixtureJpeg(picture, W, H, 3, true);
    for (bool smoothing : {false, true}) {
        TJpegCompressor jpeg;
        jpeg.SetSmoothing(smoothing);
        std::vector<uint8_t> decoded(picture.size());
        int32_t width = 0, height = 0;
        EXPECT_EQ(
            jpeg.Decompress(stream.data(), stream.size(), decoded.data(), decoded.size(), width, height),
            TJpegDecodeStatus::Decoded);
        EXPECT_EQ(width, W);
        EXPECT_EQ(height, H);
        ExpectQuadrantsKept(picture, decoded);
    }
}

TEST(JpegCompressor, GreyscaleAndOversizeLeaveTheBufferUntouched)
{
    const std::vector<uint8_t> grey(size_t(W) * H, 128);
    // A single-component stream, so decoding it into RGB is refused.
    const auto greyStream = FixtureJpeg(grey, W, H, 1, false);
    std::vector<uint8_t> rgbStream;
    TJpegCompressor jpeg;
    const auto picture = QuadrantPicture(W, H);
    jpeg.Compress(picture.data(), rgbStream, W, H);

    struct Case {
        const std::vector<uint8_t>* Stream;
        size_t Capacity;
        TJpegDecodeStatus Expected;
    };
    // Greyscale is NotRGB even with room to spare. A capacity one byte short, or zero, is
    // TooLarge.
    const Case cases[] = {
        {&greyStream, picture.size(), TJpegDecodeStatus::NotRGB},
        {&rgbStream, picture.size() - 1, TJpegDecodeStatus::TooLarge},
        {&rgbStream, 0, TJpegDecodeStatus::TooLarge},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> dest(picture.size(), 0xA5);
        int32_t width = 0, height = 0;
        EXPECT_EQ(jpeg.Decompress(c.Stream->data(), c.Stream->size(), dest.data(), c.Capacity, width, height),
            c.Expected);
        // The dimensions are reported even though the decode was refused.
        EXPECT_EQ(width, W);
        EXPECT_EQ(height, H);
        // Nothing was written; every byte still holds the fill value.
        EXPECT_EQ(dest, std::vector<uint8_t>(picture.size(), 0xA5));
    }
}

TEST(JpegCompressor, EmptyInputDecodesNothing)
{
    TJpegCompressor jpeg;
    uint8_t dest[3] = {1, 2, 3};
    int32_t width = 5, height = 5;
    // A null pointer with zero length gives Empty and zeroes both dimensions.
    EXPECT_EQ(jpeg.Decompress(nullptr, 0, dest, sizeof dest, width, height), TJpegDecodeStatus::Empty);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

TEST(JpegCompressor, LibraryErrorsRaiseJpegError)
{
    TJpegCompressor jpeg;
    std::vector<uint8_t> stream;
    const uint8_t pixel[3] = {};
    // Widths 0, -1 and 70000 are all rejected; 70000 exceeds the 65535 limit JPEG places on a
    // dimension.
    for (int32_t size : {0, -1, 70000}) {
        try {
            jpeg.Compress(pixel, stream, size, 1);
            ADD_FAILURE() << "width " << size << " was accepted";
        } catch (const EJpegError& error) {
            EXPECT_STREQ(error.what(), "JPEG error");
        }
    }
    // Bytes without the start-of-image marker raise rather than return a status.
    const uint8_t notJpeg[] = {'Z', 'E', 'B', 0xFF, 1, 2, 3, 4};
    std::vector<uint8_t> dest(16);
    int32_t width = 0, height = 0;
    EXPECT_THROW(
        jpeg.Decompress(notJpeg, sizeof notJpeg, dest.data(), dest.size(), width, height), EJpegError);
}

TEST(JpegCompressor, DamagedDataIsSkippedNotFatal)
{
    // A stream cut inside its coded data only draws warnings, which are ignored: the rest is filled in.
    const auto picture = QuadrantPicture(W, H);
    TJpegCompressor jpeg;
    std::vector<uint8_t> stream;
    jpeg.Compress(picture.data(), stream, W, H);
    size_t scan = 0;
    // Finds the first start-of-scan marker, where the coded data begins; the loop assumes the
    // stream contains one.
    while (!(stream[scan] == 0xFF && stream[scan + 1] == 0xDA))
        ++scan;
    // Keeps the headers and half of what follows the marker. For example, a marker at 600 in a
    // 2000-byte stream keeps 600 + 700 = 1300 bytes.
    stream.resize(scan + (stream.size() - scan) / 2);
    std::vector<uint8_t> dest(picture.size());
    int32_t width = 0, height = 0;
    EXPECT_EQ(jpeg.Decompress(stream.data(), stream.size(), dest.data(), dest.size(), width, height),
        TJpegDecodeStatus::Decoded);
}

TEST(JpegCompressor, HostileBytesNeverCrash)
{
    // Every outcome is an error or a bounded decode; run under AddressSanitizer this also proves that
    // nothing is written beyond the buffer.
    const auto picture = QuadrantPicture(W, H);
    TJpegCompressor jpeg;
    std::vector<uint8_t> baseline;
    jpeg.Compress(picture.data(), baseline, W, H);
    const auto progressive = FixtureJpeg(picture, W, H, 3, true);
    // A fixed seed keeps every run's damaged streams the same.
    std::mt19937 random(2024);
    const std::vector<uint8_t>* originals[] = {&baseline, &progressive};
    for (const std::vector<uint8_t>* original : originals)
        for (int round = 0; round < 300; ++round) {
            std::vector<uint8_t> stream = *original;
            // The new length runs from 1 byte to the full stream, so it is never empty.
            stream.resize(random() % stream.size() + 1);
            // Overwrites between 0 and 7 bytes at random positions.
            for (int flips = random() % 8; flips > 0; --flips)
                stream[random() % stream.size()] = uint8_t(random());
            std::vector<uint8_t> dest(picture.size());
            int32_t width = 0, height = 0;
            try {
                // Any Decoded result must report dimensions whose pixels fit the buffer, while
                // raised errors are accepted as outcomes.
                if (jpeg.Decompress(stream.data(), stream.size(), dest.data(), dest.size(), width, height) ==
                    TJpegDecodeStatus::Decoded)
                    EXPECT_LE(size_t(width) * size_t(height) * 3, dest.size());
            } catch (const EJpegError&) {
            }
        }
}

} // namespace
