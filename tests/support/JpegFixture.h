#pragma once
// Test fixtures: JPEG files written with the library directly, including kinds the product never
// writes (greyscale, progressive).
#include <cstdint>
#include <vector>

// Encodes height rows of width x components bytes (1 = greyscale, 3 = declared RGB) at quality 90.
std::vector<uint8_t> FixtureJpeg(
    const std::vector<uint8_t>& pixels, int width, int height, int components, bool progressive = false);
