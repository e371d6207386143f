// The results writer: what it writes, read back with the reader; the picture window; entry kinds;
// ranges, appending and the deletion rules.
#include "results/files/ResultsSaver.h"

#include "results/files/JpegCompressor.h"
#include "results/files/PictureFileFormat.h"
#include "results/model/Errors.h"
#include "tests/results/files/SaverTestSet.h"
#include "tests/support/PictureFileWriter.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>

namespace {

// Used where the expected outcome is that a file or folder is absent, as in the deletion and
// create-failure tests.
bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Entry sources as the reader hands them over: raw pictures with a per-frame colour, raw masks.
int32_t RawPicture(int32_t frame, TImageHeader& image, TImageCompressionType& compressed, uint32_t& size,
    int32_t w, int32_t h, uint8_t format = pfBGR24)
{
    // Fills every byte with a cycle of 200, 100 and the frame number, so in a three-byte format
    // each pixel reads 200, 100, frame (the frame taken modulo 256); the round-trip test checks
    // the first pixel against exactly these values, while in other formats the same cycle simply
    // runs over the bytes.
    image.SetFormat(format, w, h, 1);
    for (int64_t k = 0; k < image.DataSize(); ++k)
        image.Data()[k] = uint8_t(k % 3 == 0 ? 200 : k % 3 == 1 ? 100 : frame);
    // Hands the pixels over uncompressed, with the size of the whole buffer, so the saver decides
    // how to store them; returning 0 reports success, while the JPEG error test returns -1 for
    // frames that get no picture.
    compressed = ictNone;
    size = uint32_t(image.DataSize());
    return 0;
}

int32_t RawMask(int32_t frame, TImageHeader& image, TImageCompressionType& compressed, uint32_t& size)
{
    // An 8 by 4 mask of three-byte pixels is 96 bytes; the first 48, its top two rows, carry the
    // frame number and the rest stay 0, so each frame's mask differs and the zlib round trip can
    // be checked exactly.
    image.SetFormat(pfBGR24, 8, 4, 1);
    for (int64_t k = 0; k < image.DataSize(); ++k)
        image.Data()[k] = uint8_t(k < 48 ? frame : 0);
    compressed = ictNone;
    size = uint32_t(image.DataSize());
    return 0;
}

class ResultsSaverTest : public ::testing::Test {
protected:
    // Dir is declared before Base, so it is constructed first; Base is built from it in its
    // default initialiser, which depends on that order.
    TTempDirectory Dir;
    std::string Base = Dir.File("saved");

    std::unique_ptr<TResultsSaver> NewSaver(
        const TResultsSaverOptions& options, TResults& results, bool append = false)
    {
        // Starts true so that the expectation below proves the constructor cleared it rather than
        // leaving it untouched.
        bool error = true;
        auto saver = std::make_unique<TResultsSaver>(Base, options, &results, append, error);
        EXPECT_FALSE(error);
        return saver;
    }

    static TResultsSaverOptions PictureOptions(
        bool aroundFailuresOnly, uint32_t before = 0, uint32_t after = 0)
    {
        // Compression 2 is the setting under which the round-trip test finds pictures stored as
        // JPEG and masks as zlib; with AroundFailuresOnly set, only frames within the before and
        // after window of a frame at the fail threshold get entries.
        TResultsSaverOptions options;
        options.Compression = 2;
        options.AroundFailuresOnly = aroundFailuresOnly;
        options.Threshold = FrameStateFail;
        options.FramesBefore = before;
        options.FramesAfter = after;
        options.SaveImages = true;
        options.SaveMasks = true;
        return options;
    }

    // The frames of the written set that got a picture (or a mask).
    std::vector<uint32_t> FramesWithPictures() { return FramesWithEntries(false); }
    std::vector<uint32_t> FramesWithMasks() { return FramesWithEntries(true); }
    // Reads the finished results file back into a fresh set and returns the indices whose
    // reference into the pictures or mask file is nonzero; a reference of 0 means the frame has no
    // entry.
    std::vector<uint32_t> FramesWithEntries(bool masks)
    {
        TResults back;
        // The reader is kept in a local so that it lives until the frames have been walked.
        auto source = ReadBack(Base + ".vxr", back);
        std::vector<uint32_t> frames;
        for (int32_t i = 0; i < back.GetCount(); ++i) {
            // The record is packed: its fields are read by name, never through a member pointer.
            const TResultsFrame& frame = *back.GetFrame(uint32_t(i));
            if ((masks ? frame.MaskRef : frame.PictureRef) != 0)
                frames.push_back(uint32_t(i));
        }
        return frames;
    }

    // The descriptor of the entry at `ref` of a pictures or mask file.
    static uint32_t Descriptor(const std::string& file, uint64_t ref)
    {
        // An entry starts with an eight-byte header, a little-endian magic number at ref and then
        // the descriptor at ref + 4; the entry's data follows at ref + 8, which the copy tests
        // below rely on.
        const auto bytes = FileBytes(file);
        EXPECT_LE(ref + 8, bytes.size());
        EXPECT_EQ(ReadLE<uint32_t>(bytes.data() + ref), ZebEntryMagic);
        return ReadLE<uint32_t>(bytes.data() + ref + 4);
    }
};

// Both ends are included: Range(75, 124) holds 50 frames.
std::vector<uint32_t> Range(uint32_t first, uint32_t last)
{
    std::vector<uint32_t> frames;
    for (uint32_t i = first; i <= last; ++i)
        frames.push_back(i);
    return frames;
}

// Kind 2 adds the results extension, 0 and 1 the pictures one, 3 the mask one; only a trailing
// results extension in its exact case is recognised and replaced, so "/a/clip.vxr" with kind 3
// becomes "/a/clip.vxm", while ".VXR" and ".avi" are kept and a dot in a folder name is not taken
// as an extension.
TEST_F(ResultsSaverTest, FileNamesGetTheResultsExtensionUnlessTheyHaveIt)
{
    struct {
        const char* base;
        int32_t kind;
        const char* expected;
    } const cases[] = {
        {"/a/clip", 2, "/a/clip.vxr"},
        {"/a/clip.vxr", 2, "/a/clip.vxr"},
        {"/a/clip.VXR", 2, "/a/clip.VXR.vxr"},
        {"/a.b/clip", 2, "/a.b/clip.vxr"},
        {"/a/clip.avi", 2, "/a/clip.avi.vxr"},
        {"/a/clip", 1, "/a/clip.vxp"},
        {"/a/clip.vxr", 3, "/a/clip.vxm"},
        {"/a/clip", 0, "/a/clip.vxp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TResultsSaver::GetFileName(c.kind, c.base), c.expected) << c.base << " kind " << c.kind;
}

TEST_F(ResultsSaverTest, HeaderAndRecordsRoundTrip)
{
    auto results = MakeSaverTestSet(40);
    TResults& r = *results;
    r.FTimeCodeUtil.SetMode(TCM_2997);
    TResultsFileHeader& h = r.Header();
    // Every header field is set away from its default, so a field the writer skips or places
    // wrongly shows up in the comparison below.
    h.AnalysisStandard = 3;
    h.SourceType = stSDI;
    h.AnalysisArea = aa169;
    h.Calibrated = true;
    h.CautionsEnabled = false;
    h.CalibrationBars = TCalibrationBars(2);
    h.PartialCalibration = true;
    h.CustomAnalysis = true;
    h.AnalysisAlgorithmVersion = 0x31;
    h.GroupResult = rstCaution;
    h.MasterResult = rstFail;
    h.SubliminalsAvailable = true;
    h.HRatioN = 16, h.HRatioD = 9, h.WRatioN = 4, h.WRatioD = 3;
    h.Creation = 45000.25;
    h.UniqueSerialNumber = std::string(127, 'u'); // a line feed follows
    h.CustomerName = std::string(128, 'c');       // fills the field
    h.CompanyName = "Company";
    h.ID_Title = "Title", h.ID_Subtitle = "Subtitle", h.ID_Extra = "Extra", h.ID_Tape = "Tape";
    h.Gain = 1.5, h.CalibOffset = -2.25;
    h.ApplicationVersion = "KorvanZeb Viewer 3.10.0";
    h.ChromaGainU = 0.5, h.ChromaGainV = 0.75, h.ChromaPhase = -1.0;
    h.FrameInterlacing = TFrameInterlacing(2);
    h.VideoFormat = vf1080i;
    h.FrameRate = 30, h.FrameWidth = 1920, h.FrameHeight = 1080;
    h.ID_AssetNumber = "Asset";
    h.FrameTotal = 12345;
    h.LumTransitionLimit = 1, h.LumFlashAreaLimit = 0.25, h.RedSaturationLimit = 2, h.RedFlashAreaLimit = 0.5;
    h.SpatialContrastLimit = 3, h.SpatialPatternAreaLimit = 0.125, h.SpatialPatternBarCountLimit = 4;
    h.AnalysisName = "Analysis";
    h.CropTop = 1, h.CropBottom = 2, h.CropLeft = 3, h.CropRight = 4;
    h.CropTop2 = 5, h.CropBottom2 = 6, h.CropLeft2 = 7, h.CropRight2 = 8;
    h.CropTop3 = 9, h.CropBottom3 = 10, h.CropLeft3 = 11, h.CropRight3 = -12;
    h.TabTitle = "Tab";
    h.ResultsFilename1 = std::string(256, 'x'), h.ResultsFilename2 = "two", h.ResultsFilename3 = "three";
    h.TestType = TTestType(2);
    h.RedFlashTransitionLimit = 5, h.ExtendedIgnore = 6, h.IRE20TransitionLimit = 7, h.SceneChangeIgnore = 8;
    h.AnalysisVersionInfo = "Version info";

    auto saver = NewSaver({}, r);
    // A count of 0 writes all 40 frames of the set here, and the call returns how many it wrote.
    EXPECT_EQ(saver->WriteFrameRange(0, 0, 0, true), 40);
    {
        // The file is read while the saver is still open, before Finish, to see the busy mark the
        // reader reports.
        TResults during;
        auto source = ReadBack(Base + ".vxr", during);
        EXPECT_TRUE(source->BusyWriting()); // until finished
    }
    saver->Finish();

    TResults back;
    auto source = ReadBack(Base + ".vxr", back);
    ASSERT_TRUE(source->Initialised());
    EXPECT_EQ(source->ResultsFileVersion(), 19);
    EXPECT_FALSE(source->BusyWriting());
    // The reader decodes every value written, plus what it derives from them.
    TResultsFileHeader expected = h;
    // DropFrame and the time code mode follow from the 29.97 setting made above; Version is the
    // file version the reader reports.
    expected.Version = 19;
    expected.DropFrame = true;
    expected.TimeCodeMode = TCM_2997;
    EXPECT_TRUE(source->Header() == expected);
    EXPECT_EQ(back.Header().TabTitle, "Tab");
    // The text rule: a line feed after 127 bytes, none after 128.
    const auto bytes = FileBytes(Base + ".vxr");
    EXPECT_EQ(bytes[ResultsHeaderOffset::UniqueSerialNumber + 127], '\n');
    EXPECT_EQ(bytes[ResultsHeaderOffset::CustomerName + 127], 'c');

    ASSERT_EQ(back.GetCount(), 40);
    // The file is exactly the header plus 40 fixed-size records, with nothing after them once
    // finished.
    EXPECT_EQ(bytes.size(), ResultsHeaderSize + 40 * ResultsRecordSize);
    for (uint32_t i = 0; i < 40; ++i) {
        TResultsFrame expected = *r.GetFrame(i);
        const TResultsFrame& got = *back.GetFrame(i);
        // Records are compared as raw bytes, so every field, and any bytes between fields, must
        // come through the write and the read unchanged.
        EXPECT_EQ(std::memcmp(&expected, &got, sizeof expected), 0) << "frame " << i;
    }
}

// The expected total written, while busy and at the end, is the result set's own, or the least total
// asked for when that is higher: a copy of a stream whose file holds records that were not read gives
// the records that file holds.
TEST_F(ResultsSaverTest, ExpectedTotalIsAtLeastTheOneAskedFor)
{
    // Worked cases: a set total of 45 with 60 asked for writes 60, 80 with 60 writes 80, and 0
    // with 0 stays 0; the larger of the two is written.
    struct {
        uint32_t SetTotal, AtLeast, Written;
    } const cases[] = {
        {0, 0, 0},
        {60, 0, 60},
        {0, 60, 60},
        {45, 60, 60},
        {80, 60, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "total " << c.SetTotal << ", at least " << c.AtLeast);
        auto results = MakeSaverTestSet(20);
        results->Header().FrameTotal = c.SetTotal;
        TResultsSaverOptions options;
        options.FrameTotalAtLeast = c.AtLeast;
        auto saver = NewSaver(options, *results);
        // Writes 10 of the 20 frames and checks the header total while the saver is still busy,
        // then again after Finish.
        ASSERT_EQ(saver->WriteFrameRange(0, 0, 10, true), 10);
        EXPECT_EQ(
            ReadLE<uint32_t>(FileBytes(Base + ".vxr").data() + ResultsHeaderOffset::FrameTotal), c.Written);
        saver->SetResultWritingComplete(true);
        saver->Finish();
        TResults back;
        auto source = ReadBack(Base + ".vxr", back);
        EXPECT_EQ(back.GetCount(), 10);
        EXPECT_EQ(back.Header().FrameTotal, c.Written);
    }
}

TEST_F(ResultsSaverTest, PicturesAndMasksRoundTripThroughTheReader)
{
    auto results = MakeSaverTestSet(6, {}, {}, 32, 16);
    auto saver = NewSaver(PictureOptions(false), *results);
    // The lambda binds the picture size, since the callback signature has no room for width and
    // height; RawMask already matches the mask callback and is passed directly.
    saver->SetOnGetImageData([](int32_t f, TImageHeader& i, TImageCompressionType& c, uint32_t& s) {
        return RawPicture(f, i, c, s, 32, 16);
    });
    saver->SetOnGetMaskData(RawMask);
    EXPECT_EQ(saver->WriteFrameRange(0, 0, 0, true), 6);
    saver->Finish();

    TResults back;
    auto source = ReadBack(Base + ".vxr", back);
    ASSERT_EQ(back.GetCount(), 6);
    for (int32_t i = 0; i < 6; ++i) {
        const TResultsFrame& frame = *back.GetFrame(uint32_t(i));
        // The descriptors show how each entry is stored: pictures as JPEG under compression 2,
        // masks as zlib.
        EXPECT_EQ(EntryCompression(Descriptor(Base + ".vxp", frame.PictureRef), 129, false), ictJPEG);
        EXPECT_EQ(EntryCompression(Descriptor(Base + ".vxm", frame.MaskRef), 129, false), ictZLib);
        TImageHeader picture;
        ASSERT_EQ(source->GetImage(i, picture), 0);
        ASSERT_EQ(picture.Format(), pfBGR24);
        ASSERT_EQ(picture.Width(), 32);
        ASSERT_EQ(picture.Height(), 16);
        // Channel order kept (JPEG is lossy: near, not equal).
        EXPECT_NEAR(picture.Data()[0], 200, 8);
        EXPECT_NEAR(picture.Data()[1], 100, 8);
        EXPECT_NEAR(picture.Data()[2], i, 8);
        TImageHeader mask, expected;
        ASSERT_EQ(source->GetMask(i, mask), 0);
        TImageCompressionType c;
        uint32_t s;
        // The expected mask is rebuilt with the same generator; masks are stored with zlib, which
        // is lossless, so the bytes must match exactly.
        RawMask(i, expected, c, s);
        ASSERT_EQ(mask.DataSize(), expected.DataSize());
        EXPECT_EQ(std::memcmp(mask.Data(), expected.Data(), size_t(mask.DataSize())), 0);
    }
    // The mask file header carries the size of the masks.
    const TImageFileHeader maskHeader = TImageFileHeader::Decode(FileBytes(Base + ".vxm").data());
    EXPECT_EQ(maskHeader.Width(), 8u);
    EXPECT_EQ(maskHeader.Height(), 4u);
}

TEST_F(ResultsSaverTest, PicturesOfOtherFormatsAreConvertedBeforeJpeg)
{
    auto results = MakeSaverTestSet(2, {}, {}, 64, 32);
    auto saver = NewSaver(PictureOptions(false), *results);
    // The source hands over YUYV pixels; the descriptor below records BGR24, so the saver converts
    // before compressing, and the reader returns the same 64 by 32 size.
    saver->SetOnGetImageData([](int32_t f, TImageHeader& i, TImageCompressionType& c, uint32_t& s) {
        return RawPicture(f, i, c, s, 64, 32, pfYUYV);
    });
    saver->WriteFrameRange(0, 0, 0, true);
    saver->Finish();
    TResults back;
    auto source = ReadBack(Base + ".vxr", back);
    const uint32_t descriptor = Descriptor(Base + ".vxp", back.GetFrame(0)->PictureRef);
    EXPECT_EQ(EntryPixelFormat(descriptor), pfBGR24);
    EXPECT_EQ(EntryCompression(descriptor, 129, false), ictJPEG);
    TImageHeader picture;
    ASSERT_EQ(source->GetImage(0, picture), 0);
    EXPECT_EQ(picture.Format(), pfBGR24);
    EXPECT_EQ(picture.Width(), 64);
    EXPECT_EQ(picture.Height(), 32);
}

TEST_F(ResultsSaverTest, JpegLongerThanTheRawDataIsNotKept)
{
    auto results = MakeSaverTestSet(1, {}, {}, 8, 4);
    auto saver = NewSaver(PictureOptions(false), *results);
    // At 8 by 4, YUYV pixels take 8 * 4 * 2 = 64 bytes; the JPEG of such a small picture is
    // longer, so the raw bytes are kept and the descriptor records the original YUYV format and
    // the 64-byte size.
    saver->SetOnGetImageData([](int32_t f, TImageHeader& i, TImageCompressionType& c, uint32_t& s) {
        return RawPicture(f, i, c, s, 8, 4, pfYUYV);
    });
    saver->WriteFrameRange(0, 0, 0, true);
    saver->Finish();
    TResults back;
    auto source = ReadBack(Base + ".vxr", back);
    const uint32_t descriptor = Descriptor(Base + ".vxp", back.GetFrame(0)->PictureRef);
    EXPECT_EQ(EntryCompression(descriptor, 129, false), ictNone);
    EXPECT_EQ(EntryPixelFormat(descriptor), pfYUYV);
    EXPECT_EQ(EntryDataSize(descriptor), 8u * 4 * 2);
    TImageHeader picture;
    EXPECT_EQ(source->GetImage(0, picture), 0);
}

TEST_F(ResultsSaverTest, EntryKindsFollowTheCompressionRules)
{
    std::mt19937 random(7);
    // The fixed seed makes the noise the same on every run, so the case where zlib cannot shrink
    // it stays reproducible.
    std::vector<uint8_t> noise(32 * 16 * 3);
    for (auto& b : noise)
        b = uint8_t(random());
    const std::vector<uint8_t> smooth(32 * 16 * 3, 128);
    std::vector<uint8_t> jpeg;
    TJpegCompressor().Compress(smooth.data(), jpeg, 32, 16);
    // Needed for the copied-JPEG cases: the JPEG bytes are copied into a picture buffer of 32 * 16
    // * 3 = 1536 bytes, which holds them only if the stream is shorter.
    ASSERT_LT(jpeg.size(), smooth.size());

    struct {
        uint8_t compression;
        TImageCompressionType given; // what the source hands over
        bool noisy;
        TImageCompressionType stored;
    } const cases[] = {
        {1, ictNone, false, ictZLib}, // compressible: zlib
        {1, ictNone, true, ictNone},  // zlib cannot shrink it: raw
        {1, ictJPEG, false, ictJPEG}, // compressed entries are copied
        {2, ictJPEG, false, ictJPEG},
    };
    for (const auto& c : cases) {
        auto results = MakeSaverTestSet(1);
        TResultsSaverOptions options = PictureOptions(false);
        options.Compression = c.compression;
        options.SaveMasks = false;
        auto saver = NewSaver(options, *results);
        // The lambda captures the current case by reference; it starts from the raw picture and
        // then overwrites the buffer with noise or with the ready JPEG stream, setting size and
        // kind to match.
        saver->SetOnGetImageData([&](int32_t f, TImageHeader& i, TImageCompressionType& k, uint32_t& s) {
            RawPicture(f, i, k, s, 32, 16);
            if (c.noisy)
                std::memcpy(i.Data(), noise.data(), noise.size());
            if (c.given == ictJPEG) {
                std::memcpy(i.Data(), jpeg.data(), jpeg.size());
                s = uint32_t(jpeg.size());
                k = ictJPEG;
            }
            return 0;
        });
        saver->WriteFrameRange(0, 0, 0, true);
        saver->Finish();
        TResults back;
        auto source = ReadBack(Base + ".vxr", back);
        const uint64_t ref = back.GetFrame(0)->PictureRef;
        const uint32_t descriptor = Descriptor(Base + ".vxp", ref);
        EXPECT_EQ(EntryCompression(descriptor, 129, false), c.stored)
            << int(c.compression) << "/" << int(c.given);
        // A JPEG the source already compressed must be stored byte for byte right after the
        // eight-byte entry header.
        if (c.given == ictJPEG) {
            const auto bytes = FileBytes(Base + ".vxp");
            ASSERT_EQ(EntryDataSize(descriptor), jpeg.size());
            EXPECT_TRUE(std::equal(jpeg.begin(), jpeg.end(), bytes.begin() + std::ptrdiff_t(ref + 8)));
        }
        // A noisy picture stored raw keeps its full 1536 bytes.
        if (c.noisy) {
            EXPECT_EQ(EntryDataSize(descriptor), noise.size());
        }
    }
}

// A version-128 file compresses every entry, so a picture that does not shrink is stored as a zlib
// stream longer than its pixels. The writer takes it from the reader and copies it unchanged.
TEST_F(ResultsSaverTest, StoredZlibLongerThanItsPictureIsCopiedUnchanged)
{
    std::mt19937 random(11);
    std::vector<uint8_t> noise(96 * 72 * 3);
    for (auto& b : noise)
        b = uint8_t(random());
    const std::vector<uint8_t> stream = FixtureZlib(noise);
    // The premise of the test: the zlib stream of random bytes is longer than the bytes
    // themselves.
    ASSERT_GT(stream.size(), noise.size());
    TFixturePictureFile pictures;
    // An old-version pictures file with the all-zlib flag, holding one BGR24 entry whose data is
    // that stream; the single record points at the entry's position.
    pictures.Version = OldImageFileVersion;
    pictures.Flags = ImageFileFlagAllZlib;
    pictures.Width = 96;
    pictures.Height = 72;
    pictures.Entries = {FixtureEntry(pfBGR24, stream)};
    TFixtureResultsFile file;
    file.Records = NumberedFixtureRecords(0, 1);
    file.Records[0].PictureRef = pictures.EntryPositions()[0];
    const std::string old = Dir.File("old");
    file.WriteTo(old + ".vxr");
    pictures.WriteTo(old + ".vxp");
    TResults read;
    auto reader = ReadBack(old + ".vxr", read);
    ASSERT_EQ(read.GetCount(), 1);

    TResultsSaverOptions options = PictureOptions(false);
    options.Compression = 1;
    options.SaveMasks = false;
    auto saver = NewSaver(options, read);
    // The saver pulls entries through the reader of the old file, which hands over the stored zlib
    // stream as it is instead of pixels.
    saver->SetOnGetImageData([&](int32_t f, TImageHeader& i, TImageCompressionType& c, uint32_t& s) {
        return reader->GetImageData(f, i, c, s);
    });
    saver->WriteFrameRange(0, 0, 0, true);
    saver->Finish();

    TResults back;
    auto written = ReadBack(Base + ".vxr", back);
    const uint64_t ref = back.GetFrame(0)->PictureRef;
    ASSERT_NE(ref, 0u);
    const uint32_t descriptor = Descriptor(Base + ".vxp", ref);
    // Checked against the current file version: the new entry must be zlib with the stream's exact
    // length, copied byte for byte, and still decode to the original noise.
    EXPECT_EQ(EntryCompression(descriptor, ImageFileVersion, false), ictZLib);
    ASSERT_EQ(EntryDataSize(descriptor), stream.size());
    const auto bytes = FileBytes(Base + ".vxp");
    ASSERT_GE(bytes.size(), ref + 8 + stream.size());
    EXPECT_TRUE(std::equal(stream.begin(), stream.end(), bytes.begin() + std::ptrdiff_t(ref + 8)));
    TImageHeader picture;
    ASSERT_EQ(written->GetImage(0, picture), 0);
    ASSERT_EQ(picture.DataSize(), int64_t(noise.size()));
    EXPECT_EQ(std::memcmp(picture.Data(), noise.data(), noise.size()), 0);
}

TEST_F(ResultsSaverTest, EntryTooLongForItsSizeFieldIsNotStored)
{
    // The pictures are 2400 * 2400 * 3 = 17,280,000 bytes, above 16,777,215, the largest value 24
    // bits hold.
    auto results = MakeSaverTestSet(2, {}, {}, 2400, 2400);
    TResultsSaverOptions options = PictureOptions(false);
    options.Compression = 0;
    options.SaveMasks = false;
    auto saver = NewSaver(options, *results);
    // 2400 x 2400 x 3 bytes raw: more than the 24-bit size field holds.
    saver->SetOnGetImage([](uint32_t) { return std::make_unique<TImageHeader>(pfBGR24, 2400, 2400, 1); });
    // Both records are still written; only the picture entries are dropped, so no frame has a
    // picture reference and the pictures file holds just its header.
    EXPECT_EQ(saver->WriteFrameRange(0, 0, 0, true), 2);
    saver->Finish();
    EXPECT_TRUE(FramesWithPictures().empty());
    EXPECT_EQ(std::filesystem::file_size(Base + ".vxp"), ImageFileHeaderSize);
}

TEST_F(ResultsSaverTest, PictureWindowAroundASingleFailure)
{
    auto results = MakeSaverTestSet(200, {100});
    auto saver = NewSaver(PictureOptions(true, 25, 25), *results);
    saver->SetOnGetImageData([](int32_t f, TImageHeader& i, TImageCompressionType& c, uint32_t& s) {
        return RawPicture(f, i, c, s, 32, 16);
    });
    saver->WriteFrameRange(0, 0, 0, true);
    saver->Finish();
    // One failure at frame 100 with 25 frames before and after gives frames 75 to 124: 25 before,
    // the failure itself and 24 after.
    EXPECT_EQ(FramesWithPictures(), Range(75, 124));
}

// No frame before the first one written looks ahead to the failures just after it: their windows start
// at the first frame written and end where they would have ended. A range is written as a save does it,
// in steps of 20 frames.
TEST_F(ResultsSaverTest, FailureNearTheStartOfTheRangeKeepsItsPictures)
{
    // Pictures are numbered within the written range: a failure at set frame 50 in a range from 40
    // is frame 10, so its window runs from 0 (clipped from -15) to 10 + 24 = 34; failures at 20 to
    // 24 in a range from 20 end at 4 + 24 = 28.
    struct {
        const char* name;
        uint32_t first, last;           // the range saved, frames of the set
        std::set<uint32_t> failing;     // frames of the set
        std::vector<uint32_t> pictures; // frames of the written range
    } const cases[] = {
        {"failure on the first frame", 40, 99, {40}, Range(0, 24)},
        {"failure ten frames in", 40, 99, {50}, Range(0, 34)},
        {"failures over the first five frames", 20, 100, {20, 21, 22, 23, 24}, Range(0, 28)},
        {"failure 25 frames in: the first frame's whole look-ahead", 40, 99, {65}, Range(0, 49)},
        {"failure away from the start", 50, 249, {150}, Range(75, 124)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto results = MakeSaverTestSet(300, c.failing);
        auto saver = NewSaver(PictureOptions(true, 25, 25), *results);
        saver->SetOnGetImageData([](int32_t f, TImageHeader& i, TImageCompressionType& k, uint32_t& s) {
            return RawPicture(f, i, k, s, 32, 16);
        });
        saver->SetOnGetMaskData(RawMask);
        // Each call writes up to 20 frames starting at next, with first passed as the start of the
        // range; the loop advances by what was written, and the assertion ends it if a call writes
        // nothing.
        for (uint32_t next = c.first; next <= c.last;) {
            const int32_t written =
                saver->WriteFrameRange(c.first, next, int32_t(std::min(c.last - next + 1, 20u)), true);
            ASSERT_GT(written, 0);
            next += uint32_t(written);
        }
        saver->SetResultWritingComplete(true);
        saver->Finish();
        EXPECT_EQ(FramesWithPictures(), c.pictures);
        // Masks follow the same window as pictures.
        EXPECT_EQ(FramesWithMasks(), c.pictures);
    }
}

TEST_F(ResultsSaverTest, DiagnosticChangeGivesThreePictures)
{
    // With no failures and frame 51 given in the third argument, only frames 50 to 52 get
    // pictures, not a 25-frame window.
    auto results = MakeSaverTestSet(100, {}, {51});
    auto saver = NewSaver(PictureOptions(true, 25, 25), *results);
    saver->SetOnGetImageData([](int32_t f, TImageHeader& i, TImageCompressionType& c, uint32_t& s) {
        return RawPicture(f, i, c, s, 32, 16);
    });
    saver->WriteFrameRange(0, 0, 0, true);
    saver->Finish();
    EXPECT_EQ(FramesWithPictures(), Range(50, 52));
}

TEST_F(ResultsSaverTest, NewestFramesAreHeldBackUntilTheirLookAheadExists)
{
    auto results = MakeSaverTestSet(30);
    auto saver = NewSaver(PictureOptions(true, 25, 25), *results);
    // With 30 frames present and a 25-frame look-ahead, only 30 - 25 = 5 frames can be written
    // yet, and the position stops after them.
    EXPECT_EQ(saver->WriteFrames(20), 5); // 30 present, the last 25 wait
    EXPECT_EQ(saver->Position(), 5u);
}

TEST_F(ResultsSaverTest, RangeIsNumberedFromZeroAndKeepsItsTimecodes)
{
    auto results = MakeSaverTestSet(300);
    auto saver = NewSaver({}, *results);
    // Writes set frames 100 to 199; the records are renumbered 0 to 99 while each keeps the time
    // code of its source frame, stored as a frame count through the set's time code utility.
    EXPECT_EQ(saver->WriteFrameRange(100, 100, 100, true), 100);
    saver->SetResultWritingComplete(true);
    saver->Finish();
    EXPECT_TRUE(Exists(Base + ".vxr"));
    const auto bytes = FileBytes(Base + ".vxr");
    ASSERT_EQ(bytes.size(), ResultsHeaderSize + 100 * ResultsRecordSize);
    for (uint32_t k = 0; k < 100; ++k) {
        const uint8_t* record = bytes.data() + ResultsHeaderSize + k * ResultsRecordSize;
        EXPECT_EQ(RecordFrameNumber(record), k);
        EXPECT_EQ(ReadLE<uint32_t>(record + ResultsRecordOffset::TimeCode),
            uint32_t(results->FTimeCodeUtil.TimeCodeToFrame(results->GetFrame(100 + k)->TimeCode)));
    }
}

TEST_F(ResultsSaverTest, RewrittenTimecodesCoverOnlyTheRecordsWritten)
{
    auto results = MakeSaverTestSet(300);
    auto saver = NewSaver({}, *results);
    EXPECT_EQ(saver->WriteFrameRange(100, 100, 50, true), 50);
    saver->SetResultWritingComplete(true);
    // The mode changes after the records are written; MarkTimeCodesChanged makes Finish rewrite
    // their time codes in the new mode, and the size check shows exactly 50 records with none
    // appended.
    results->FTimeCodeUtil.SetMode(TCM_30);
    saver->MarkTimeCodesChanged();
    saver->Finish();
    const auto bytes = FileBytes(Base + ".vxr");
    ASSERT_EQ(bytes.size(), ResultsHeaderSize + 50 * ResultsRecordSize);
    for (uint32_t k = 0; k < 50; ++k)
        EXPECT_EQ(ReadLE<uint32_t>(bytes.data() + ResultsHeaderSize + k * ResultsRecordSize +
                      ResultsRecordOffset::TimeCode),
            uint32_t(results->FTimeCodeUtil.TimeCodeToFrame(results->GetFrame(100 + k)->TimeCode)));
}

TEST_F(ResultsSaverTest, AppendingContinuesAfterTheLastWholeRecord)
{
    TFixtureResultsFile existing;
    existing.Records = NumberedFixtureRecords(0, 10);
    // The file ends with 20 bytes of a record cut short; appending must start at the last whole
    // record and write over those bytes.
    existing.PartialRecordBytes = 20;
    existing.WriteTo(Base + ".vxr");
    auto results = MakeSaverTestSet(3);
    auto saver = NewSaver({}, *results, true);
    // An existing set is taken over, so its headers count as written.
    EXPECT_TRUE(saver->FileHeadersWritten());
    EXPECT_EQ(saver->WriteFrames(0), 3);
    saver->SetResultWritingComplete(true);
    saver->Finish();
    const auto bytes = FileBytes(Base + ".vxr");
    // 10 old records plus 3 new make 13, numbered 0 to 12 with no gap where the partial record
    // was.
    ASSERT_EQ(bytes.size(), ResultsHeaderSize + 13 * ResultsRecordSize);
    for (uint32_t k = 0; k < 13; ++k)
        EXPECT_EQ(RecordFrameNumber(bytes.data() + ResultsHeaderSize + k * ResultsRecordSize), k);
}

TEST_F(ResultsSaverTest, AppendWithoutThePicturesFileWritesANewSet)
{
    TFixtureResultsFile existing;
    existing.Records = NumberedFixtureRecords(0, 10);
    existing.WriteTo(Base + ".vxr");
    auto results = MakeSaverTestSet(3);
    auto saver = NewSaver(PictureOptions(false), *results, true);
    // Pictures are asked for but the pictures file is absent, so the existing set is not
    // continued; the headers are not yet written and the finished file holds only the 3 new
    // records.
    EXPECT_FALSE(saver->FileHeadersWritten());
    saver->WriteFrames(0);
    saver->Finish();
    EXPECT_EQ(FileBytes(Base + ".vxr").size(), ResultsHeaderSize + 3 * ResultsRecordSize);
}

TEST_F(ResultsSaverTest, DeletionRulesAtTheEnd)
{
    // Per case: with nothing written all three files go; with DeleteImagesUnlessFail and no
    // failure only the results file stays; a failure, or the option off, keeps all three.
    struct {
        bool writeFrames;
        bool deleteUnlessFail;
        bool anyFail;
        bool results, pictures;
    } const cases[] = {
        {false, false, false, false, false}, // nothing written: all three go
        {true, true, false, true, false},    // nothing failed: pictures and masks go
        {true, true, true, true, true},
        {true, false, false, true, true},
    };
    for (const auto& c : cases) {
        // Frame 2 fails only in the cases that ask for a failure.
        auto results = MakeSaverTestSet(5, c.anyFail ? std::set<uint32_t>{2} : std::set<uint32_t>{});
        TResultsSaverOptions options = PictureOptions(false);
        options.DeleteImagesUnlessFail = c.deleteUnlessFail;
        auto saver = NewSaver(options, *results);
        if (c.writeFrames)
            saver->WriteFrameRange(0, 0, 0, true);
        saver->SetResultWritingComplete(true);
        saver->Finish();
        EXPECT_EQ(Exists(Base + ".vxr"), c.results);
        EXPECT_EQ(Exists(Base + ".vxp"), c.pictures);
        EXPECT_EQ(Exists(Base + ".vxm"), c.pictures);
    }
}

TEST_F(ResultsSaverTest, UnfinishedSetGetsTheRestWhenFinished)
{
    auto results = MakeSaverTestSet(50);
    {
        // The saver lives only in this block, so its destructor runs before the file is checked.
        auto saver = NewSaver({}, *results);
        EXPECT_EQ(saver->WriteFrames(10), 35); // 10 and the 25 frames of a second
    } // the destructor finishes: the remaining 15 frames, then the final header
    // All 50 records are present after the destructor, not only the 35 written explicitly.
    EXPECT_EQ(FileBytes(Base + ".vxr").size(), ResultsHeaderSize + 50 * ResultsRecordSize);
}

TEST_F(ResultsSaverTest, CreateFailureLeavesNoFile)
{
    auto results = MakeSaverTestSet(5);
    bool error = false;
    // The folder does not exist, so creating the file fails and error is set.
    TResultsSaver saver(Dir.File("missing-folder/x"), {}, results.get(), false, error);
    EXPECT_TRUE(error);
    // A saver whose file could not be created reports -1, still accepts the calls that end a save,
    // and creates no folder.
    EXPECT_EQ(saver.WriteFrames(0), -1);
    saver.SetResultWritingComplete(true);
    saver.Finish();
    EXPECT_FALSE(Exists(Dir.File("missing-folder")));
}

TEST_F(ResultsSaverTest, JpegErrorLeavesTheFramesBeforeItInTheFile)
{
    auto results = MakeSaverTestSet(10);
    auto saver = NewSaver(PictureOptions(false), *results);
    // A picture wider than JPEG allows, at frame 4 only.
    saver->SetOnGetImageData([](int32_t f, TImageHeader& i, TImageCompressionType& c, uint32_t& s) {
        // Frames other than 4 report -1 and get no picture; frame 4 is 70,000 pixels wide, beyond
        // the 65,535 limit on JPEG dimensions.
        return f == 4 ? RawPicture(f, i, c, s, 70000, 1) : -1;
    });
    // The error leaves the write call as an exception, and Position shows frames 0 to 3 were
    // handled before it.
    EXPECT_THROW(saver->WriteFrameRange(0, 0, 0, true), EJpegError);
    EXPECT_EQ(saver->Position(), 4u);
    saver->SetResultWritingComplete(true);
    saver->Finish();
    // The four records before the failing frame stay in the file after Finish.
    EXPECT_EQ(FileBytes(Base + ".vxr").size(), ResultsHeaderSize + 4 * ResultsRecordSize);
}

// Writes a set under a file size limit, so that the record writes come up short; exits with 0 when the
// writer reports the failure.
void WriteUnderFileSizeLimit(const std::string& base)
{
    // With SIGXFSZ ignored, writing past the limit makes the write fail or come up short instead
    // of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    auto results = MakeSaverTestSet(2000);
    bool error = false;
    // The saver creates its file before the limit is set.
    TResultsSaver saver(base, {}, results.get(), false, error);
    const rlimit limit{50000, 50000};
    setrlimit(RLIMIT_FSIZE, &limit);
    // std::_Exit ends the process at once without running destructors, so the saver never finishes
    // under the limit; exit code 0 means the write reported -1.
    std::_Exit(saver.WriteFrameRange(0, 0, 0, true) == -1 ? 0 : 1);
}

TEST_F(ResultsSaverTest, ShortWriteIsReported)
{
    // Run apart, so that the limit stays in the child process.
    EXPECT_EXIT(WriteUnderFileSizeLimit(Base), ::testing::ExitedWithCode(0), "");
}

} // namespace
