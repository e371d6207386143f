// Arbitrary picture and mask entries (raw, zlib or JPEG descriptors over arbitrary bytes) read through
// the controller: the plain picture, and the masked picture with every overlay kind.
//
// Input layout (little-endian words): [0..1] picture width (1 + w % 1920), [2..3] picture height
// (1 + h % 1080), [4..5] mask width, [6..7] mask height (the same ranges), [8] options, [9] trace value
// of every frame, [10..11] frame rate (any 16-bit value), [12..15] picture descriptor, [16..19] mask
// descriptor, [20] frames in the set (3 + 4 x b), [21] share of the remaining bytes that goes to the
// picture entry; the rest is entry data. Options: bit 0 pictures file version 128 (else 129), bit 1 its
// all-zlib flag, bit 2 mask file version 128, bit 3 its all-zlib flag, bit 4 descriptors keep their own
// size field (else it is the data's length), bit 5 algorithm version 0x33 (else 0x2F), bits 6-7
// analysis standard less 1.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "results/controller/ZebController.h"
#include "results/model/Errors.h"
#include "tests/support/PictureFileWriter.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"

namespace {

constexpr size_t FixedBytes = 22;
// Pictures and masks up to full HD.
constexpr uint16_t MaxWidth = 1920;
constexpr uint16_t MaxHeight = 1080;

uint16_t HalfWord(const uint8_t* bytes) { return uint16_t(bytes[0] | bytes[1] << 8); }

uint16_t Side(const uint8_t* bytes, uint16_t most) { return uint16_t(1 + HalfWord(bytes) % most); }

uint32_t Word(const uint8_t* bytes)
{
    uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

TFixturePictureFile EntryFile(uint16_t width, uint16_t height, bool version128, bool allZlib,
    uint32_t descriptor, bool keepSize, std::vector<uint8_t> data)
{
    TFixturePictureFile file;
    file.Version = version128 ? 128 : 129;
    file.Width = width;
    file.Height = height;
    file.Flags = allZlib ? 2 : 0;
    TFixtureEntry entry;
    entry.Descriptor = keepSize ? descriptor : (descriptor & 0xFF000000u) | uint32_t(data.size() & 0xFFFFFF);
    entry.Data = std::move(data);
    file.Entries.push_back(std::move(entry));
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < FixedBytes)
        return 0;
    static TTempDirectory directory;
    const std::string base = directory.File("fuzz");
    const uint8_t options = data[8];
    const bool keepSize = options & 0x10;

    const uint8_t* payload = data + FixedBytes;
    const size_t payloadSize = size - FixedBytes;
    const size_t pictureBytes = payloadSize * data[21] / 255;
    TFixturePictureFile pictures = EntryFile(Side(data, MaxWidth), Side(data + 2, MaxHeight), options & 0x01,
        options & 0x02, Word(data + 12), keepSize, std::vector<uint8_t>(payload, payload + pictureBytes));
    TFixturePictureFile masks =
        EntryFile(Side(data + 4, MaxWidth), Side(data + 6, MaxHeight), options & 0x04, options & 0x08,
            Word(data + 16), keepSize, std::vector<uint8_t>(payload + pictureBytes, payload + payloadSize));
    pictures.WriteTo(base + ".vxp");
    masks.WriteTo(base + ".vxm");

    TFixtureResultsFile results;
    results.Header.Version = 19;
    results.Header.FrameRate = HalfWord(data + 10);
    results.Header.FrameWidth = 720;
    results.Header.FrameHeight = 576;
    results.Header.AnalysisWord = uint32_t(1 + (options >> 6)); // analysis standard 1..4
    results.Header.HeaderFlags = uint32_t(options & 0x20 ? 0x33 : 0x2F) << 8;
    results.Records = NumberedFixtureRecords(0, 3 + 4 * uint32_t(data[20]));
    for (TFixtureRecord& record : results.Records) {
        record.PictureRef = pictures.EntryPositions()[0];
        record.MaskRef = masks.EntryPositions()[0];
        record.Luminance = record.Red = record.Spatial = data[9];
    }
    results.WriteTo(base + ".vxr");

    TZebController controller(base + ".vxr", 0);
    try {
        if (!controller.Open())
            return 0;
    } catch (const EzebFileError&) {
        return 0; // a mask file declaring masks larger than the overlay's grid
    }
    controller.ReadNewFrames();
    TImageHeader image;
    controller.GetFrameImage(0, image);
    for (uint8_t kind = zebmtNone; kind <= zebmtPredSpatialMask; ++kind) {
        controller.SetOverlayMask(TZebMask(kind));
        TImageHeader masked;
        controller.GetMaskedFrameImage(0, masked);
    }
    return 0;
}
