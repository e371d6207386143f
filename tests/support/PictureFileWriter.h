#pragma once
// Test fixtures: pictures (".vxp") and mask (".vxm") files built byte by byte from the layout: a 16-byte
// header, then the entries in the order given, each magic, descriptor and data exactly as the test
// gives them (raw, zlib or JPEG bytes, or deliberately broken ones). Shares no code with the reader.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "results/model/Colour.h"

struct TFixtureEntry {
    uint32_t Magic = 0xFF42455A;
    uint32_t Descriptor = 0;
    std::vector<uint8_t> Data;
};

struct TFixturePictureFile {
    uint8_t Version = 129;
    uint32_t Magic = 0x42455A; // low 24 bits of the first word
    uint16_t Width = 0;
    uint16_t Height = 0;
    uint32_t Flags = 0; // bit 0 inverted image; bit 1 (version 128) every entry zlib
    std::vector<TFixtureEntry> Entries;

    std::vector<uint8_t> Bytes() const;
    // The file position of each entry's magic: what a frame record's PictureRef or MaskRef holds.
    std::vector<uint64_t> EntryPositions() const;
    void WriteTo(const std::string& path) const;
};

// The descriptor: data size in bits 0-23, pixel format in bits 24-29, bit 30 zlib, bit 31 JPEG.
uint32_t FixtureDescriptor(uint8_t pixelFormat, uint32_t dataSize, bool zlib = false, bool jpeg = false);
// An entry holding `data` with a descriptor naming its own size.
TFixtureEntry FixtureEntry(
    uint8_t pixelFormat, std::vector<uint8_t> data, bool zlib = false, bool jpeg = false);
// zlib's compress2 at the default level.
std::vector<uint8_t> FixtureZlib(const std::vector<uint8_t>& raw);
// The raw bytes of a picture of one colour, three bytes a pixel in the order blue, green, red.
std::vector<uint8_t> FixtureSolidPicture(TColour colour, int width, int height);
// A pictures file of `count` raw pictures of `size` x `size` pixels, that of frame i all colourOf(i).
TFixturePictureFile FixtureSolidPictures(
    uint32_t count, int size, const std::function<TColour(uint32_t)>& colourOf);
