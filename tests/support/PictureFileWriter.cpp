/*
 * Builds a pictures or mask file as a little-endian byte image. Bytes lays out the 16-byte header,
 * then each entry's magic, descriptor and data in order. EntryPositions adds up the same sizes to
 * find where each entry starts, and WriteTo stores what Bytes returns. The Fixture helpers make
 * the entries, descriptors, zlib data and one-colour pictures that fill Entries.
 */
#include "tests/support/PictureFileWriter.h"

#include <fstream>
#include <stdexcept>
#include <zlib.h>

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(value >> shift));
}

constexpr size_t HeaderBytes = 16;
constexpr size_t EntryHeaderBytes = 8;

} // namespace

std::vector<uint8_t> TFixturePictureFile::Bytes() const
{
    std::vector<uint8_t> out;
    // The version goes in the top byte and the magic in the low 24 bits; the next word holds
    // height in the high 16 bits and width in the low 16, and the third is zero.
    PutU32(out, uint32_t(Version) << 24 | (Magic & 0xFFFFFF));
    PutU32(out, uint32_t(Height) << 16 | Width);
    PutU32(out, 0);
    PutU32(out, Flags);
    for (const TFixtureEntry& entry : Entries) {
        PutU32(out, entry.Magic);
        PutU32(out, entry.Descriptor);
        out.insert(out.end(), entry.Data.begin(), entry.Data.end());
    }
    return out;
}

std::vector<uint64_t> TFixturePictureFile::EntryPositions() const
{
    std::vector<uint64_t> positions;
    // Example: entries with 12 and 30 data bytes start at 16 and 36, and a third would start at
    // 74.
    uint64_t position = HeaderBytes;
    for (const TFixtureEntry& entry : Entries) {
        positions.push_back(position);
        position += EntryHeaderBytes + entry.Data.size();
    }
    return positions;
}

void TFixturePictureFile::WriteTo(const std::string& path) const
{
    const std::vector<uint8_t> bytes = Bytes();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write fixture " + path);
}

uint32_t FixtureDescriptor(uint8_t pixelFormat, uint32_t dataSize, bool zlib, bool jpeg)
{
    // Bits beyond a field's width are dropped: a data size of 0x1000010 becomes 0x10.
    return (dataSize & 0xFFFFFF) | uint32_t(pixelFormat & 0x3F) << 24 | (zlib ? 1u << 30 : 0) |
        (jpeg ? 1u << 31 : 0);
}

TFixtureEntry FixtureEntry(uint8_t pixelFormat, std::vector<uint8_t> data, bool zlib, bool jpeg)
{
    TFixtureEntry entry;
    // The descriptor takes the size before data is moved into the entry.
    entry.Descriptor = FixtureDescriptor(pixelFormat, uint32_t(data.size()), zlib, jpeg);
    entry.Data = std::move(data);
    return entry;
}

std::vector<uint8_t> FixtureZlib(const std::vector<uint8_t>& raw)
{
    // compressBound is the largest size compress2 can produce; the buffer is cut to the real size
    // afterwards.
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(size);
    if (compress2(packed.data(), &size, raw.data(), uLong(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("compress2 failed");
    packed.resize(size);
    return packed;
}

std::vector<uint8_t> FixtureSolidPicture(TColour colour, int width, int height)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(width) * size_t(height) * 3);
    for (int i = 0; i < width * height; ++i)
        bytes.insert(bytes.end(), {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)});
    return bytes;
}

TFixturePictureFile FixtureSolidPictures(
    uint32_t count, int size, const std::function<TColour(uint32_t)>& colourOf)
{
    TFixturePictureFile pictures;
    pictures.Width = pictures.Height = uint16_t(size);
    for (uint32_t frame = 0; frame < count; ++frame)
        pictures.Entries.push_back(
            FixtureEntry(1 /* blue, green, red */, FixtureSolidPicture(colourOf(frame), size, size)));
    return pictures;
}
