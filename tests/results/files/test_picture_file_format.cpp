// The pictures and mask file layout: the header words and how an entry's compression is decided.
#include "results/files/PictureFileFormat.h"

#include "results/pictures/ImageHeader.h"
#include "tests/support/PictureFileWriter.h"

#include <gtest/gtest.h>

// The fixture's flag value 1 must decode as an inverted image, and Make(352, 288, true) must
// encode to exactly the fixture's bytes, so Decode and Encode agree on every header word.
TEST(TImageFileHeader, DecodesVersionSizeAndFlags)
{
    TFixturePictureFile file;
    file.Width = 352;
    file.Height = 288;
    file.Flags = 1;
    const std::vector<uint8_t> bytes = file.Bytes();
    ASSERT_EQ(bytes[3], 0x81);
    const TImageFileHeader header = TImageFileHeader::Decode(bytes.data());
    EXPECT_TRUE(header.HasMagic());
    EXPECT_TRUE(header.HasKnownVersion());
    EXPECT_EQ(header.Version(), ImageFileVersion);
    EXPECT_EQ(header.Width(), 352u);
    EXPECT_EQ(header.Height(), 288u);
    EXPECT_TRUE(header.InvertedImage());
    EXPECT_FALSE(header.AllZlib());

    uint8_t encoded[ImageFileHeaderSize];
    TImageFileHeader::Make(352, 288, true).Encode(encoded);
    EXPECT_EQ(std::vector<uint8_t>(encoded, encoded + ImageFileHeaderSize), bytes);
}

// Flag value 2 reads as all-zlib only when the version byte is 128; version 129 ignores it, and
// versions 127 and 130 both fail HasKnownVersion.
TEST(TImageFileHeader, AllZlibFlagCountsOnlyInVersion128)
{
    TFixturePictureFile file;
    file.Flags = 2;
    file.Version = 128;
    EXPECT_TRUE(TImageFileHeader::Decode(file.Bytes().data()).AllZlib());
    file.Version = 129;
    EXPECT_FALSE(TImageFileHeader::Decode(file.Bytes().data()).AllZlib());
    for (uint8_t version : {uint8_t(127), uint8_t(130)}) {
        file.Version = version;
        EXPECT_FALSE(TImageFileHeader::Decode(file.Bytes().data()).HasKnownVersion()) << int(version);
    }
}

TEST(EntryDescriptor, CompressionByFileVersion)
{
    // The version byte and all-zlib flag come from the file header; the two bits are the
    // compression bits packed into the entry's descriptor.
    struct Case {
        uint8_t version;
        bool allZlib, zlibBit, jpegBit;
        TImageCompressionType expected;
    };
    const Case cases[] = {
        {129, false, false, false, ictNone},
        {129, false, true, false, ictZLib},
        {129, false, false, true, ictJPEG},
        {129, false, true, true, ictJPEG},  // JPEG wins
        {128, true, false, false, ictZLib}, // the header flag decides, whatever the descriptor says
        {128, false, false, true, ictNone},
        {128, false, true, false, ictNone},
    };
    // Each case packs a BGR24 entry of 3000 bytes. In version 129 the descriptor bits decide, and
    // the JPEG bit beats the zlib bit. In version 128 only the header flag matters, so descriptor
    // bits alone give ictNone.
    for (const Case& c : cases) {
        const uint32_t descriptor = FixtureDescriptor(pfBGR24, 3000, c.zlibBit, c.jpegBit);
        EXPECT_EQ(EntryCompression(descriptor, c.version, c.allZlib), c.expected)
            << int(c.version) << c.allZlib << c.zlibBit << c.jpegBit;
    }
}

// The size is taken at its largest allowed value, so the packing must hold at the edge of the size
// field. Format and size must then read back unchanged, and the last check pins one complete
// descriptor word.
TEST(EntryDescriptor, FieldsRoundTrip)
{
    const uint32_t descriptor = MakeEntryDescriptor(pfUYVY, MaxEntryDataSize, ictZLib);
    EXPECT_EQ(descriptor, FixtureDescriptor(pfUYVY, MaxEntryDataSize, true));
    EXPECT_EQ(EntryPixelFormat(descriptor), pfUYVY);
    EXPECT_EQ(EntryDataSize(descriptor), MaxEntryDataSize);
    EXPECT_EQ(MakeEntryDescriptor(pfBGR24, 76800, ictJPEG), 0x81012C00u);
}
