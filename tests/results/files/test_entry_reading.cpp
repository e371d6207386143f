// Picture and mask entries: the stored bytes and their compression, the unpacked pixels, the -1 / -2
// results, the unpacking errors shown to the user, and two threads reading one file at once.
#include "results/files/ZebFileSource.h"

#include "results/files/EntryErrorHook.h"
#include "results/files/JpegCompressor.h"
#include "tests/support/JpegFixture.h"
#include "tests/support/PictureFileWriter.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <new>
#include <optional>
#include <random>
#include <thread>

namespace {

constexpr uint16_t W = 64;
constexpr uint16_t H = 32;
constexpr uint32_t RawSize = W * H * 3;

std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i * 7);
    return bytes;
}

// Bytes that do not compress: their zlib stream is longer than they are.
std::vector<uint8_t> Noise(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes)
        byte = uint8_t(random());
    return bytes;
}

std::vector<uint8_t> PaddedTo(std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize(size, 0);
    return bytes;
}

// What the user is told of the first entry of a pictures (mask) file that cannot be shown.
std::string Told(bool mask, const std::string& timeCode, const std::string& file, const std::string& cause)
{
    const std::string what = mask ? "mask" : "picture";
    return "The " + what + " of frame " + timeCode + " in the " + (mask ? "mask" : "pictures") + " file " +
        file + " cannot be shown: " + cause + ". Other damaged " + what +
        "s in this file are left out without a further message.";
}

// The stderr line of a later one.
// The stderr line of a frame told before: the cause, then the unpacker's own text.
std::string Logged(const std::string& file, const std::string& timeCode, int record, const std::string& cause,
    const std::string& detail)
{
    return file + ": frame " + timeCode + " (record " + std::to_string(record) + ") not shown: " + cause +
        " (" + detail + ")\n";
}

// One result set with a pictures file and a mask file whose entries belong to frames 0, 1, 2, ... in
// order; the frame after the last entry has no picture (reference 0).
class EntryReadingTest : public ::testing::Test {
public:
    TTempDirectory Dir;
    std::string Base = Dir.File("clip");
    TResults Results;
    std::optional<TzebFileSource> Source;
    std::vector<std::string> Shown; // texts handed to the user

    void SetUp() override
    {
        SetEntryErrorHandler([this](const std::string& message) { Shown.push_back(message); });
    }
    void TearDown() override { SetEntryErrorHandler(nullptr); }

    static TFixturePictureFile PictureFile(std::vector<TFixtureEntry> entries, uint8_t version = 129,
        uint32_t flags = 0, uint16_t width = W, uint16_t height = H)
    {
        TFixturePictureFile file;
        file.Version = version;
        file.Width = width;
        file.Height = height;
        file.Flags = flags;
        file.Entries = std::move(entries);
        return file;
    }

    TzebFileSource& Open(const std::optional<TFixturePictureFile>& pictures,
        const std::optional<TFixturePictureFile>& mask = std::nullopt)
    {
        const size_t entries =
            std::max(pictures ? pictures->Entries.size() : 0, mask ? mask->Entries.size() : 0);
        std::vector<TFixtureRecord> records = NumberedFixtureRecords(0, uint32_t(entries + 1));
        if (pictures) {
            pictures->WriteTo(Base + ".vxp");
            const auto positions = pictures->EntryPositions();
            for (size_t i = 0; i < positions.size(); ++i)
                records[i].PictureRef = positions[i];
        }
        if (mask) {
            mask->WriteTo(Base + ".vxm");
            const auto positions = mask->EntryPositions();
            for (size_t i = 0; i < positions.size(); ++i)
                records[i].MaskRef = positions[i];
        }
        TFixtureResultsFile results;
        results.Header.Version = 19;
        results.Records = records;
        results.WriteTo(Base + ".vxr");
        Source.reset();
        Results.Clear();
        Source.emplace(Base + ".vxr", &Results);
        EXPECT_TRUE(Source->Open());
        Source->ReadFrames();
        return *Source;
    }
};

TEST_F(EntryReadingTest, RawZlibAndJpegEntries)
{
    const auto raw = Pattern(RawSize, 1);
    const auto zlibbed = Pattern(RawSize, 2);
    std::vector<uint8_t> flat(RawSize);
    for (size_t i = 0; i < flat.size(); ++i)
        flat[i] = uint8_t(60 + 60 * (i % 3)); // B 60, G 120, R 180 everywhere
    TJpegCompressor encoder;
    encoder.SetQuality(100);
    std::vector<uint8_t> jpeg;
    encoder.Compress(flat.data(), jpeg, W, H);
    TzebFileSource& source = Open(PictureFile({FixtureEntry(pfBGR24, raw),
        FixtureEntry(pfBGR24, FixtureZlib(zlibbed), true), FixtureEntry(pfBGR24, jpeg, false, true)}));
    struct Case {
        int32_t Frame;
        TImageCompressionType Compression;
        size_t StoredSize;
        const std::vector<uint8_t>* Pixels;
        int Tolerance;
    };
    const size_t zlibSize = FixtureZlib(zlibbed).size();
    const Case cases[] = {{0, ictNone, RawSize, &raw, 0}, {1, ictZLib, zlibSize, &zlibbed, 0},
        {2, ictJPEG, jpeg.size(), &flat, 3}};
    for (const Case& c : cases) {
        TImageHeader stored;
        TImageCompressionType compressed;
        uint32_t dataSize;
        ASSERT_EQ(source.GetImageData(c.Frame, stored, compressed, dataSize), 0) << c.Frame;
        EXPECT_EQ(compressed, c.Compression);
        EXPECT_EQ(dataSize, c.StoredSize);
        EXPECT_EQ(stored.Format(), pfBGR24);
        EXPECT_EQ(stored.Width(), W);
        EXPECT_EQ(stored.Flag(), 1);

        TImageHeader image;
        ASSERT_EQ(source.GetImage(c.Frame, image), 0) << c.Frame;
        ASSERT_EQ(image.DataSize(), RawSize);
        for (size_t i = 0; i < RawSize; ++i)
            ASSERT_NEAR(image.Data()[i], (*c.Pixels)[i], c.Tolerance) << c.Frame << " byte " << i;
    }
    EXPECT_TRUE(Shown.empty());
}

TEST_F(EntryReadingTest, CompressionFollowsEachFilesVersion)
{
    // Version 128 with the all-zlib flag inflates an entry without bit 30; without the flag an entry
    // with bit 31 is raw. The version-129 mask beside a version-128 pictures file reads its own bits.
    const auto raw = Pattern(RawSize, 3);
    struct Case {
        uint32_t Flags;
        TFixtureEntry Entry;
        TImageCompressionType Expected;
    };
    TFixtureEntry zlibWithoutBit = FixtureEntry(pfBGR24, FixtureZlib(raw));
    TFixtureEntry rawWithJpegBit = FixtureEntry(pfBGR24, raw, false, true);
    const Case cases[] = {{2, zlibWithoutBit, ictZLib}, {0, rawWithJpegBit, ictNone}};
    for (const Case& c : cases) {
        TzebFileSource& source = Open(PictureFile({c.Entry}, 128, c.Flags),
            PictureFile({FixtureEntry(pfBGR24, FixtureZlib(raw), true)}, 129));
        TImageHeader image, mask;
        TImageCompressionType compressed;
        uint32_t size;
        ASSERT_EQ(source.GetImageData(0, image, compressed, size), 0);
        EXPECT_EQ(compressed, c.Expected);
        ASSERT_EQ(source.GetImage(0, image), 0);
        EXPECT_EQ(std::memcmp(image.Data(), raw.data(), RawSize), 0);
        ASSERT_EQ(source.GetMaskData(0, mask, compressed, size), 0);
        EXPECT_EQ(compressed, ictZLib);
        ASSERT_EQ(source.GetMask(0, mask), 0);
        EXPECT_EQ(std::memcmp(mask.Data(), raw.data(), RawSize), 0);
    }
}

// Version-128 files with the all-zlib flag compress every entry, also pictures and masks that do not
// shrink; version-129 zlib entries may be as long. Both unpack, and the stored stream is delivered whole.
TEST_F(EntryReadingTest, ZlibStreamsLongerThanTheirPictureUnpack)
{
    const auto picture = Noise(96 * 72 * 3, 1);
    const auto mask = Noise(3, 2);
    const auto pictureStream = FixtureZlib(picture);
    const auto maskStream = FixtureZlib(mask);
    ASSERT_GT(pictureStream.size(), picture.size());
    ASSERT_GT(maskStream.size(), mask.size());
    for (const uint8_t version : {OldImageFileVersion, ImageFileVersion}) {
        const bool zlibBit = version == ImageFileVersion; // version 128 goes by its flag alone
        const uint32_t flags = version == OldImageFileVersion ? ImageFileFlagAllZlib : 0;
        TzebFileSource& source =
            Open(PictureFile({FixtureEntry(pfBGR24, pictureStream, zlibBit)}, version, flags, 96, 72),
                PictureFile({FixtureEntry(pfBGR24, maskStream, zlibBit)}, version, flags, 1, 1));
        const struct {
            bool Mask;
            const std::vector<uint8_t>& Raw;
            const std::vector<uint8_t>& Stream;
        } entries[] = {{false, picture, pictureStream}, {true, mask, maskStream}};
        for (const auto& e : entries) {
            TImageHeader stored;
            TImageCompressionType compressed;
            uint32_t size = 0;
            const int32_t read = e.Mask ? source.GetMaskData(0, stored, compressed, size)
                                        : source.GetImageData(0, stored, compressed, size);
            ASSERT_EQ(read, 0) << int(version) << " mask " << e.Mask;
            EXPECT_EQ(compressed, ictZLib);
            ASSERT_EQ(size, e.Stream.size());
            ASSERT_GE(stored.Capacity(), int64_t(size));
            EXPECT_EQ(stored.DataSize(), int64_t(e.Raw.size()));
            EXPECT_EQ(std::memcmp(stored.Data(), e.Stream.data(), size), 0);

            TImageHeader image;
            ASSERT_EQ(e.Mask ? source.GetMask(0, image) : source.GetImage(0, image), 0) << int(version);
            ASSERT_EQ(image.DataSize(), int64_t(e.Raw.size()));
            EXPECT_EQ(std::memcmp(image.Data(), e.Raw.data(), e.Raw.size()), 0);
        }
    }
    EXPECT_TRUE(Shown.empty());
}

// A zlib entry may be as long as zlib's bound for the picture's raw size, a JPEG entry as the raw size;
// one byte more is no picture, without a message. (Bytes after a stream's end are never read.)
TEST_F(EntryReadingTest, EntryLongerThanItsKindAllowsIsNoPicture)
{
    const auto raw = Noise(RawSize, 3);
    const size_t zlibBound = compressBound(RawSize);
    const std::vector<uint8_t> stream = FixtureZlib(raw);
    std::vector<uint8_t> flat(RawSize, 90);
    std::vector<uint8_t> jpeg;
    TJpegCompressor().Compress(flat.data(), jpeg, W, H);
    ASSERT_LT(stream.size(), zlibBound);
    ASSERT_LT(jpeg.size(), size_t(RawSize));
    const struct {
        TFixtureEntry Entry;
        int32_t Result;
    } cases[] = {
        {FixtureEntry(pfBGR24, PaddedTo(stream, zlibBound), true), 0},
        {FixtureEntry(pfBGR24, PaddedTo(stream, zlibBound + 1), true), -1},
        {FixtureEntry(pfBGR24, PaddedTo(jpeg, RawSize), false, true), 0},
        {FixtureEntry(pfBGR24, PaddedTo(jpeg, RawSize + 1), false, true), -1},
    };
    std::vector<TFixtureEntry> entries;
    for (const auto& c : cases)
        entries.push_back(c.Entry);
    TzebFileSource& source = Open(PictureFile(entries));
    for (int32_t frame = 0; frame < int32_t(std::size(cases)); ++frame) {
        TImageHeader image;
        TImageCompressionType compressed;
        uint32_t size;
        const int32_t expected = cases[frame].Result;
        EXPECT_EQ(source.GetImageData(frame, image, compressed, size), expected) << frame;
        EXPECT_EQ(source.GetImage(frame, image), expected) << frame;
    }
    EXPECT_TRUE(Shown.empty());
}

TEST_F(EntryReadingTest, NoFileGivesMinusTwo)
{
    TzebFileSource& source = Open(std::nullopt);
    TImageHeader image;
    TImageCompressionType compressed;
    uint32_t size;
    EXPECT_EQ(source.GetImage(0, image), -2);
    EXPECT_EQ(source.GetImageData(0, image, compressed, size), -2);
    EXPECT_EQ(source.GetMask(0, image), -2);
    EXPECT_EQ(source.GetMaskData(0, image, compressed, size), -2);
}

TEST_F(EntryReadingTest, NoPictureCases)
{
    // Each entry is frame i; every case gives -1 without showing anything.
    const auto raw = Pattern(RawSize, 4);
    TFixtureEntry wrongMagic = FixtureEntry(pfBGR24, raw);
    wrongMagic.Magic = 0x12345678;
    std::vector<uint8_t> grey(size_t(W) * H, 100);
    std::vector<uint8_t> small(size_t(W / 2) * (H / 2) * 3, 50);
    std::vector<uint8_t> shortStream = FixtureZlib(Pattern(RawSize - 3, 5));
    std::vector<uint8_t> large(size_t(W * 2) * H * 3, 70);
    TJpegCompressor encoder;
    std::vector<uint8_t> largeJpeg;
    encoder.Compress(large.data(), largeJpeg, W * 2, H);
    const std::vector<TFixtureEntry> entries = {
        wrongMagic, FixtureEntry(0, raw),                               // no pixel format
        FixtureEntry(9, raw),                                           // unknown pixel format
        FixtureEntry(pfBGR24, Pattern(RawSize + 1, 0)),                 // more than the picture holds
        FixtureEntry(pfBGR24, Pattern(RawSize - 1, 0)),                 // raw but short
        FixtureEntry(pfBGR24, FixtureJpeg(grey, W, H, 1), false, true), // greyscale JPEG
        FixtureEntry(
            pfBGR24, FixtureJpeg(small, W / 2, H / 2, 3), false, true), // JPEG smaller than the picture
        FixtureEntry(pfBGR24, largeJpeg, false, true),                  // JPEG larger than the picture
        FixtureEntry(pfBGR24, shortStream, true), // zlib ending before the picture is full
        FixtureEntry(pfBGR24, {}, false, true),   // JPEG without bytes
    };
    TzebFileSource& source = Open(PictureFile(entries));
    for (int32_t frame = 0; frame < int32_t(entries.size()); ++frame) {
        TImageHeader image;
        EXPECT_EQ(source.GetImage(frame, image), -1) << "frame " << frame;
    }
    TImageHeader image;
    EXPECT_EQ(source.GetImage(int32_t(entries.size()), image), -1);     // reference 0
    EXPECT_EQ(source.GetImage(int32_t(entries.size()) + 5, image), -1); // no such frame
    EXPECT_EQ(source.GetImage(-1, image), -1);
    EXPECT_TRUE(Shown.empty());
}

TEST_F(EntryReadingTest, EntryCutByTheEndOfFileIsNoPicture)
{
    const auto raw = Pattern(RawSize, 6);
    TFixturePictureFile pictures = PictureFile({FixtureEntry(pfBGR24, raw)});
    Open(pictures);
    std::vector<uint8_t> bytes = pictures.Bytes();
    bytes.resize(bytes.size() - 10);
    WriteFixtureBytes(Base + ".vxp", bytes);
    TImageHeader image;
    TImageCompressionType compressed;
    uint32_t size;
    EXPECT_EQ(Source->GetImageData(0, image, compressed, size), -1);
    EXPECT_EQ(Source->GetImage(0, image), -1);
}

TEST_F(EntryReadingTest, EmptyPictureIsNoPicture)
{
    TzebFileSource& source = Open(PictureFile({FixtureEntry(pfBGR24, {})}, 129, 0, 0, 0));
    TImageHeader image;
    EXPECT_EQ(source.GetImage(0, image), -1);
}

// An entry that cannot be unpacked is told once for its file, naming the file, the frame (by the
// timecode the views show for it) and the cause in the program's own words (the unpacker's own text
// goes to stderr only); the file's other such entries give -1 with one line on stderr each. The stored
// bytes are still delivered as they are.
TEST_F(EntryReadingTest, DamagedEntriesAreToldOncePerFile)
{
    const auto raw = Pattern(RawSize, 7);
    std::vector<uint8_t> cut = FixtureZlib(raw);
    cut.resize(cut.size() / 2);
    // A zlib header asking for a preset dictionary (FDICT), its dictionary id, then deflate data.
    const std::vector<uint8_t> withDictionary = {0x78, 0xBB, 0, 0, 0, 1, 0x63, 0x00, 0x00};
    const std::vector<uint8_t> notJpeg = {'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'};
    const std::string damaged = "the compressed data is damaged";
    const struct {
        TFixtureEntry Entry;
        std::string Cause;
        std::string Detail;
    } cases[] = {
        {FixtureEntry(pfBGR24, cut, true), "the compressed data is cut short", "buffer error"},
        // A whole stream of more bytes than the picture has.
        {FixtureEntry(pfBGR24, FixtureZlib(Pattern(2 * RawSize, 7)), true), damaged, "buffer error"},
        {FixtureEntry(pfBGR24, withDictionary, true), damaged, "need dictionary"},
        {FixtureEntry(pfBGR24, notJpeg, false, true), "the JPEG data is damaged", "JPEG error"},
        {FixtureEntry(pfBGR24, Pattern(40, 9), true), damaged, "data error"},
    };
    for (const auto& c : cases) {
        // A good picture first, then three damaged ones.
        TzebFileSource& source = Open(PictureFile({FixtureEntry(pfBGR24, raw), c.Entry, c.Entry, c.Entry}));
        Shown.clear();
        testing::internal::CaptureStderr();
        for (int32_t frame : {0, 1, 2, 3, 2, 1}) {
            TImageHeader image;
            EXPECT_EQ(source.GetImage(frame, image), frame == 0 ? 0 : -1) << c.Cause << " " << frame;
            TImageCompressionType compressed;
            uint32_t size;
            EXPECT_EQ(source.GetImageData(frame, image, compressed, size), 0);
            EXPECT_EQ(size, frame == 0 ? RawSize : c.Entry.Data.size());
        }
        const std::string logged = testing::internal::GetCapturedStderr();
        const std::string file = Base + ".vxp";
        EXPECT_EQ(Shown, std::vector<std::string>{Told(false, "00:00:00:01", file, c.Cause)});
        EXPECT_EQ(logged,
            Logged(file, "00:00:00:02", 2, c.Cause, c.Detail) +
                Logged(file, "00:00:00:03", 3, c.Cause, c.Detail))
            << c.Detail;
    }
}

TEST_F(EntryReadingTest, PicturesFileAndMaskFileAreToldApart)
{
    const std::vector<uint8_t> notZlib(40, 9);
    const TFixtureEntry damaged = FixtureEntry(pfBGR24, notZlib, true);
    TzebFileSource& source = Open(
        PictureFile({damaged, damaged, damaged}), PictureFile({damaged, damaged, damaged}, 129, 0, 8, 8));
    testing::internal::CaptureStderr();
    for (int32_t frame = 0; frame < 3; ++frame) {
        TImageHeader image, mask;
        EXPECT_EQ(source.GetMask(frame, mask), -1);
        EXPECT_EQ(source.GetImage(frame, image), -1);
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Shown,
        (std::vector<std::string>{Told(true, "00:00:00:00", Base + ".vxm", "the compressed data is damaged"),
            Told(false, "00:00:00:00", Base + ".vxp", "the compressed data is damaged")}));
}

// A picture the views could not show after it was read (out of memory while converting or drawing)
// follows the same rule, and shares the pictures file's one message.
TEST_F(EntryReadingTest, PictureTheViewsCouldNotShowIsToldOncePerFile)
{
    const std::vector<uint8_t> notZlib(40, 9);
    TzebFileSource& source = Open(PictureFile({FixtureEntry(pfBGR24, Pattern(RawSize, 1)),
        FixtureEntry(pfBGR24, notZlib, true), FixtureEntry(pfBGR24, Pattern(RawSize, 2))}));
    testing::internal::CaptureStderr();
    source.ReportUnshownPicture(0, std::bad_alloc());
    source.ReportUnshownPicture(0, std::bad_alloc());
    TImageHeader image;
    EXPECT_EQ(source.GetImage(1, image), -1);
    source.ReportUnshownPicture(2, std::bad_alloc());
    const std::string logged = testing::internal::GetCapturedStderr();
    const std::string file = Base + ".vxp";
    const std::string noMemory = "there is not enough memory";
    EXPECT_EQ(Shown, std::vector<std::string>{Told(false, "00:00:00:00", file, noMemory)});
    EXPECT_EQ(logged,
        Logged(file, "00:00:00:01", 1, "the compressed data is damaged", "data error") +
            Logged(file, "00:00:00:02", 2, noMemory, "std::bad_alloc"));
}

TEST_F(EntryReadingTest, TwoThreadsReadTheirOwnEntries)
{
    constexpr uint16_t Big = 64;
    const uint32_t bigSize = Big * Big * 3;
    const auto first = Pattern(bigSize, 11);
    const auto second = Pattern(bigSize, 99);
    TzebFileSource& source = Open(PictureFile(
        {FixtureEntry(pfBGR24, first), FixtureEntry(pfBGR24, FixtureZlib(second), true)}, 129, 0, Big, Big));
    auto reader = [&source](int32_t frame, const std::vector<uint8_t>& expected, bool unpack, int& wrong) {
        for (int round = 0; round < 200; ++round) {
            TImageHeader image;
            TImageCompressionType compressed;
            uint32_t size;
            const int32_t result =
                unpack ? source.GetImage(frame, image) : source.GetImageData(frame, image, compressed, size);
            if (result != 0 || std::memcmp(image.Data(), expected.data(), expected.size()) != 0)
                ++wrong;
        }
    };
    int wrongFirst = 0, wrongSecond = 0;
    std::thread a(reader, 0, std::cref(first), false, std::ref(wrongFirst));
    std::thread b(reader, 1, std::cref(second), true, std::ref(wrongSecond));
    a.join();
    b.join();
    EXPECT_EQ(wrongFirst, 0);
    EXPECT_EQ(wrongSecond, 0);
}

} // namespace
