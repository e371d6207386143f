/*
 * Converts the 16-byte pictures and mask file header to and from four little-endian words, builds
 * and reads entry descriptors, and bounds what a reader accepts. Make fills a version-129 header,
 * and Encode writes it out.
 */
#include "results/files/PictureFileFormat.h"

#include <algorithm>
#include <iterator>

#include <zlib.h>

namespace {

// Lines of the frame of each video format vf240i .. vf540p.
constexpr uint16_t VideoFormatLines[] = {
    240, 240, 288, 288, 480, 480, 486, 486, 576, 576, 720, 720, 1080, 1080, 360, 360, 540, 540};
// Keeps one table entry per format from vf240i to vf540p, so the index in LargestAnalysedPicture
// stays inside the table.
static_assert(std::size(VideoFormatLines) == vf540p - vf240i + 1);
constexpr uint32_t LargestFormatLines = 1080;

} // namespace

TImageFileHeader TImageFileHeader::Decode(const uint8_t* bytes)
{
    TImageFileHeader header;
    header.VersionWord = ReadLE<uint32_t>(bytes);
    header.SizeWord = ReadLE<uint32_t>(bytes + 4);
    header.Unused = ReadLE<uint32_t>(bytes + 8);
    header.Flags = ReadLE<uint32_t>(bytes + 12);
    return header;
}

void TImageFileHeader::Encode(uint8_t* out) const
{
    WriteLE<uint32_t>(out, VersionWord);
    WriteLE<uint32_t>(out + 4, SizeWord);
    WriteLE<uint32_t>(out + 8, Unused);
    WriteLE<uint32_t>(out + 12, Flags);
}

TImageFileHeader TImageFileHeader::Make(uint32_t Width, uint32_t Height, bool InvertedImage)
{
    TImageFileHeader header;
    header.VersionWord = MakeVersionWord(ImageFileVersion);
    // Height takes the high half and Width the low half: 1920 x 1080 gives 0x04380780. Unused
    // stays 0.
    header.SizeWord = (Height << 16) + Width;
    header.Flags = InvertedImage ? ImageFileFlagInverted : 0;
    return header;
}

TImageCompressionType EntryCompression(uint32_t descriptor, uint8_t fileVersion, bool allZlib)
{
    // A version-128 file ignores the descriptor's compression bits, and its header flag decides
    // for every entry.
    if (fileVersion == OldImageFileVersion)
        return allZlib ? ictZLib : ictNone;
    if (descriptor & EntryJpegBit)
        return ictJPEG;
    return (descriptor & EntryZlibBit) ? ictZLib : ictNone;
}

uint64_t LargestEntryDataSize(TImageCompressionType compression, uint64_t RawSize)
{
    return compression == ictZLib ? uint64_t(compressBound(uLong(RawSize))) : RawSize;
}

uint32_t MakeEntryDescriptor(uint8_t pixelFormat, uint32_t dataSize, TImageCompressionType compression)
{
    // The pixel format starts at bit 24 and the size fills the low 24 bits, so dataSize must not
    // exceed MaxEntryDataSize.
    uint32_t descriptor = uint32_t(pixelFormat) << EntryFormatShift | dataSize;
    if (compression == ictZLib)
        descriptor |= EntryZlibBit;
    else if (compression == ictJPEG)
        descriptor |= EntryJpegBit;
    return descriptor;
}

TPictureSize LargestAnalysedPicture(const TResultsFileHeader& Header)
{
    const bool known = Header.VideoFormat >= vf240i && Header.VideoFormat <= vf540p;
    const uint32_t lines = known ? VideoFormatLines[Header.VideoFormat - vf240i] : LargestFormatLines;
    // 240 lines give (3840 + 8) / 9 = 427, and 1080 lines give exactly 1920.
    const uint32_t width = (lines * 16 + 8) / 9; // 16:9, rounded up
    return {std::max<uint32_t>(width, Header.FrameWidth), std::max<uint32_t>(lines, Header.FrameHeight)};
}
