// Files that would make the reader hang or crawl: a FIFO (or other non-regular file) in a set file's
// place, a mask file declaring masks larger than the overlay's grid, a pictures file declaring pictures
// larger than the set's frames, a progressive JPEG padded with scans, and a write past the process's
// file-size limit.
#include "results/files/EntryErrorHook.h"
#include "results/files/File64.h"
#include "results/files/JpegCompressor.h"
#include "results/files/ZebFileSource.h"
#include "results/model/Errors.h"
#include "settings/FileSizeLimit.h"

#include "tests/support/JpegFixture.h"
#include "tests/support/PictureFileWriter.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

class HostileFiles : public ::testing::Test {
protected:
    TTempDirectory Dir;
    std::string Base = Dir.File("set");
    TResults Results;

    void WriteResults(uint32_t records = 2)
    {
        TFixtureResultsFile file;
        file.Records = NumberedFixtureRecords(0, records);
        for (TFixtureRecord& record : file.Records)
            record.PictureRef = record.MaskRef = 16;
        file.WriteTo(Base + ".vxr");
    }

    void MakeFifo(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }
};

TEST_F(HostileFiles, NonRegularFilesAreNotOpened)
{
    MakeFifo(Dir.File("fifo"));
    for (const std::string& path : {Dir.File("fifo"), Dir.Path().string()}) {
        for (const uint16_t mode :
            {TFile64::fmOpenReadShareDenyNone, TFile64::fmOpenReadWriteShareDenyNone, TFile64::fmCreate}) {
            bool error = false;
            TFile64 file(path, mode, error);
            EXPECT_TRUE(error) << path << ", mode " << mode;
            EXPECT_EQ(file.Size(), -1);
        }
    }
}

TEST_F(HostileFiles, FifoSiblingsCountAsMissing)
{
    WriteResults();
    MakeFifo(Base + ".vxp");
    MakeFifo(Base + ".vxm");
    TzebFileSource source(Base + ".vxr", &Results);
    ASSERT_TRUE(source.Open()); // returns at once instead of waiting for a writer
    source.ReadFrames();
    EXPECT_EQ(Results.GetCount(), 2);
    EXPECT_FALSE(source.HasMask());
    TImageHeader image;
    EXPECT_EQ(source.GetImage(0, image), -2);
    EXPECT_EQ(source.GetMask(0, image), -2);
}

TEST_F(HostileFiles, FifoResultsFileIsNotOpened)
{
    MakeFifo(Base + ".vxr");
    TzebFileSource source(Base + ".vxr", &Results);
    EXPECT_FALSE(source.Open());
}

TEST_F(HostileFiles, MaskLargerThanTheGridIsRefused)
{
    const struct {
        uint16_t Width, Height;
        bool Opens;
    } Cases[] = {
        {301, 301, true},
        {302, 1, false},
        {1, 302, false},
        {4096, 4096, false},
        {65535, 1365, false},
    };
    for (const auto& c : Cases) {
        WriteResults();
        TFixturePictureFile mask;
        mask.Width = c.Width;
        mask.Height = c.Height;
        mask.WriteTo(Base + ".vxm");
        TResults results;
        TzebFileSource source(Base + ".vxr", &results);
        if (c.Opens) {
            EXPECT_TRUE(source.Open()) << c.Width << " x " << c.Height;
            continue;
        }
        try {
            source.Open();
            ADD_FAILURE() << c.Width << " x " << c.Height << " opened";
        } catch (const EzebFileError& error) {
            EXPECT_STREQ(
                error.what(), "The mask file you are trying to open is not a valid KorvanZeb VXM file.");
        }
    }
}

// Pictures larger than any frame the results header allows (the frame its video format holds, or the
// larger analysed frame it declares): every entry is broken, no picture, and the user is told once.
TEST_F(HostileFiles, PicturesLargerThanTheFramesAreNoPictures)
{
    const struct {
        TVideoFormat VideoFormat;
        uint16_t FrameWidth, FrameHeight;
        uint16_t PictureWidth, PictureHeight;
        bool Shown;
    } Cases[] = {
        {vfUnknown, 0, 0, 1920, 1080, true}, // no format: the largest one
        {vfUnknown, 0, 0, 1921, 1080, false},
        {vfUnknown, 0, 0, 5000, 5000, false},
        {vf576i, 0, 0, 1024, 576, true}, // 16:9 with square pixels
        {vf576i, 720, 576, 720, 577, false},
        {vf1080p, 2048, 1080, 2048, 1080, true}, // a wider declared frame raises the bound
        {vf1080p, 1920, 1080, 5000, 5000, false},
    };
    std::vector<std::string> reported;
    SetEntryErrorHandler([&reported](const std::string& message) { reported.push_back(message); });
    for (const auto& c : Cases) {
        const std::string name = std::to_string(c.PictureWidth) + " x " + std::to_string(c.PictureHeight) +
            " in format " + std::to_string(c.VideoFormat);
        TFixtureResultsFile file;
        file.Header.VideoFormat = c.VideoFormat;
        file.Header.FrameWidth = c.FrameWidth;
        file.Header.FrameHeight = c.FrameHeight;
        file.Records = NumberedFixtureRecords(0, 2);
        TFixturePictureFile pictures;
        pictures.Width = c.PictureWidth;
        pictures.Height = c.PictureHeight;
        pictures.Entries.push_back(FixtureEntry(1, FixtureZlib(std::vector<uint8_t>(4096, 7)), true));
        pictures.Entries.push_back(FixtureEntry(1, FixtureZlib(std::vector<uint8_t>(4096, 9)), true));
        for (size_t i = 0; i < 2; ++i)
            file.Records[i].PictureRef = pictures.EntryPositions()[i];
        pictures.WriteTo(Base + ".vxp");
        file.WriteTo(Base + ".vxr");
        TResults results;
        TzebFileSource source(Base + ".vxr", &results);
        ASSERT_TRUE(source.Open()) << name;
        source.ReadFrames();
        reported.clear();

        TImageHeader image;
        TImageCompressionType compressed;
        uint32_t dataSize;
        EXPECT_EQ(source.GetImageData(0, image, compressed, dataSize), c.Shown ? 0 : -1) << name;
        if (c.Shown)
            continue;
        for (const int32_t frame : {0, 1, 0})
            EXPECT_EQ(source.GetImage(frame, image), -1) << name;
        EXPECT_EQ(reported.size(), 1u) << name;
    }
    EXPECT_EQ(reported,
        std::vector<std::string>{"The pictures of this result set (5000 x 5000) are larger "
                                 "than its video frames can be (1920 x 1080); they are not shown."});
    SetEntryErrorHandler(nullptr);
}

// The progressive file with its last scan repeated `extraScans` times before its end marker. Repeated
// refinement scans are legal enough for the library to decode (with warnings).
std::vector<uint8_t> PaddedWithScans(std::vector<uint8_t> jpeg, int extraScans)
{
    size_t lastScan = 0;
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA)
            lastScan = i;
    const std::vector<uint8_t> scan(jpeg.begin() + std::ptrdiff_t(lastScan), jpeg.end() - 2); // without EOI
    jpeg.resize(jpeg.size() - 2);
    for (int k = 0; k < extraScans; ++k)
        jpeg.insert(jpeg.end(), scan.begin(), scan.end());
    jpeg.push_back(0xFF);
    jpeg.push_back(0xD9);
    return jpeg;
}

TEST(JpegScanLimit, FilesOfMoreThan500ScansAreRefused)
{
    constexpr int W = 16, H = 16;
    std::vector<uint8_t> pixels(W * H * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 7);
    const std::vector<uint8_t> progressive = FixtureJpeg(pixels, W, H, 3, true); // 10 scans of its own
    const TJpegCompressor decoder;
    const struct {
        int ExtraScans;
        bool Decodes;
    } Cases[] = {{0, true}, {490, true}, {491, false}, {5000, false}};
    for (const auto& c : Cases) {
        const std::vector<uint8_t> jpeg = PaddedWithScans(progressive, c.ExtraScans);
        std::vector<uint8_t> out(W * H * 3);
        int32_t width = 0, height = 0;
        if (c.Decodes) {
            EXPECT_EQ(decoder.Decompress(jpeg.data(), jpeg.size(), out.data(), out.size(), width, height),
                TJpegDecodeStatus::Decoded)
                << c.ExtraScans;
        } else {
            EXPECT_THROW(decoder.Decompress(jpeg.data(), jpeg.size(), out.data(), out.size(), width, height),
                EJpegError)
                << c.ExtraScans;
        }
    }
}

TEST_F(HostileFiles, PictureOfTooManyScansIsNoPicture)
{
    constexpr uint16_t W = 16, H = 8;
    const std::vector<uint8_t> jpeg =
        PaddedWithScans(FixtureJpeg(std::vector<uint8_t>(W * H * 3, 200), W, H, 3, true), 600);
    TFixturePictureFile pictures;
    pictures.Width = W;
    pictures.Height = H;
    pictures.Entries.push_back(FixtureEntry(1, jpeg, false, true));
    pictures.WriteTo(Base + ".vxp");
    WriteResults(1);
    TzebFileSource source(Base + ".vxr", &Results);
    ASSERT_TRUE(source.Open());
    source.ReadFrames();
    TImageHeader image;
    EXPECT_EQ(source.GetImage(0, image), -1);
}

// Runs in a child process: with the signal ignored, writes past a 1000-byte limit and exits 0 when
// they fail as writes do (a short write, "Stream write error") rather than ending the process.
[[noreturn]] void WritePastALimitAndExit(const std::string& path)
{
    IgnoreFileSizeLimitSignal();
    const rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    bool error = false;
    TFile64 file(path, TFile64::fmCreate, error);
    const std::vector<uint8_t> bytes(2000, 1);
    const bool shortWrite = file.Write(bytes.data(), int32_t(bytes.size())) != int32_t(bytes.size());
    bool writeError = false;
    try {
        file.SetSize(5000);
    } catch (const EWriteError& e) {
        writeError = std::string(e.what()) == "Stream write error";
    }
    std::exit(!error && shortWrite && writeError ? 0 : 1);
}

TEST_F(HostileFiles, WritePastTheFileSizeLimitFailsInsteadOfEndingTheProgram)
{
    EXPECT_EXIT(WritePastALimitAndExit(Dir.File("limited")), ::testing::ExitedWithCode(0), "");
}

} // namespace
