#pragma once
// The layout of the pictures file (".vxp") and the mask file (".vxm"): a 16-byte header, then one entry
// per stored picture or mask, found through the positions the frame records hold. Little-endian.
#include <cstddef>
#include <cstdint>

#include "results/files/ResultsFormat.h"

inline constexpr uint8_t ImageFileVersion = 129;    // written by this system
inline constexpr uint8_t OldImageFileVersion = 128; // still read
inline constexpr size_t ImageFileHeaderSize = 16;
inline constexpr uint32_t ZebEntryMagic = 0xFF42455A;
inline constexpr size_t ImageEntryHeaderSize = 8; // entry magic, descriptor
inline constexpr uint32_t MaxEntryDataSize = 0xFFFFFF;
// The largest picture a pictures or mask file may declare (width x height x 3 bytes); a header above
// it is not a file of this kind.
inline constexpr int64_t MaxImageFilePictureBytes = int64_t(256) << 20;
// A mask file never declares masks wider or higher than the overlay's grid.
inline constexpr uint32_t MaskGridSize = 301;

// Flag bits of the header.
inline constexpr uint32_t ImageFileFlagInverted = 1u << 0;
inline constexpr uint32_t ImageFileFlagAllZlib = 1u << 1; // version 128 only: every entry is zlib data

// Descriptor bits of an entry.
inline constexpr uint32_t EntryDataSizeMask = 0x00FFFFFF;
inline constexpr unsigned EntryFormatShift = 24; // bits 24-29
inline constexpr uint32_t EntryFormatMask = 0x3F;
inline constexpr uint32_t EntryZlibBit = 1u << 30;
inline constexpr uint32_t EntryJpegBit = 1u << 31; // wins over the zlib bit

// The compression of an entry as the reader reports it and the writer takes it.
enum TImageCompressionType : uint8_t {
    ictNone = 0,
    ictZLib = 1,
    ictJPEG = 2
};

struct TImageFileHeader {
    uint32_t VersionWord = 0; // ZebFileMagic in the low 24 bits, the version in the top byte
    uint32_t SizeWord = 0;    // width in the low 16 bits, height in the high 16 bits
    uint32_t Unused = 0;
    uint32_t Flags = 0;

    uint8_t Version() const { return VersionOfWord(VersionWord); }
    bool HasMagic() const { return HasZebFileMagic(VersionWord); }
    bool HasKnownVersion() const { return Version() == ImageFileVersion || Version() == OldImageFileVersion; }
    uint32_t Width() const { return SizeWord & 0xFFFF; }
    uint32_t Height() const { return SizeWord >> 16; }
    bool InvertedImage() const { return (Flags & ImageFileFlagInverted) != 0; }
    // The all-zlib flag counts only in version-128 files.
    bool AllZlib() const { return Version() == OldImageFileVersion && (Flags & ImageFileFlagAllZlib) != 0; }

    static TImageFileHeader Decode(const uint8_t* bytes);
    void Encode(uint8_t* out) const;
    static TImageFileHeader Make(uint32_t Width, uint32_t Height, bool InvertedImage); // version 129
};

// The largest pictures a result set's pictures file may hold. An analyser stores pictures of the frames
// it analysed, so they are never larger than the frame its header's video format holds: as many lines
// as the format names, and the width of 16:9 with square pixels, the widest broadcast frame of that many
// lines (1920 x 1080, the largest format, when the format is unknown or the file too old to say). A
// larger analysed frame size declared in the header raises the bound to it. Pictures declared larger
// than this only make every read slow and large, and are taken as broken.
struct TPictureSize {
    uint32_t Width = 0;
    uint32_t Height = 0;
};
TPictureSize LargestAnalysedPicture(const TResultsFileHeader& Header);

inline uint32_t EntryDataSize(uint32_t descriptor) { return descriptor & EntryDataSizeMask; }
inline uint8_t EntryPixelFormat(uint32_t descriptor)
{
    return uint8_t((descriptor >> EntryFormatShift) & EntryFormatMask);
}
// Version 128 files decide by their all-zlib flag alone; version 129 by the descriptor bits.
TImageCompressionType EntryCompression(uint32_t descriptor, uint8_t fileVersion, bool allZlib);
// The most data an entry of this compression may hold for a picture of RawSize bytes: a raw entry holds
// exactly RawSize and a JPEG entry no more. A zlib stream is longer than its data when the data does not
// compress (noise, tiny masks); version-128 files compress every entry whatever it gives, so a zlib entry
// may be as long as zlib's own bound for RawSize (compressBound).
uint64_t LargestEntryDataSize(TImageCompressionType compression, uint64_t RawSize);
// The descriptor this system writes for an entry.
uint32_t MakeEntryDescriptor(uint8_t pixelFormat, uint32_t dataSize, TImageCompressionType compression);
