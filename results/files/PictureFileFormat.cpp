#include "results/files/PictureFileFormat.h"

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
    header.SizeWord = (Height << 16) + Width;
    header.Flags = InvertedImage ? ImageFileFlagInverted : 0;
    return header;
}

TImageCompressionType EntryCompression(uint32_t descriptor, uint8_t fileVersion, bool allZlib)
{
    if (fileVersion == OldImageFileVersion)
        return allZlib ? ictZLib : ictNone;
    if (descriptor & EntryJpegBit)
        return ictJPEG;
    return (descriptor & EntryZlibBit) ? ictZLib : ictNone;
}

uint32_t MakeEntryDescriptor(uint8_t pixelFormat, uint32_t dataSize, TImageCompressionType compression)
{
    uint32_t descriptor = uint32_t(pixelFormat) << EntryFormatShift | dataSize;
    if (compression == ictZLib)
        descriptor |= EntryZlibBit;
    else if (compression == ictJPEG)
        descriptor |= EntryJpegBit;
    return descriptor;
}
