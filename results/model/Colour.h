#pragma once
// Colours as the views and the main window keep them: one 32-bit value with red in the low byte
// ($00BBGGRR). They are turned into toolkit colours only when painting.
#include <cstdint>

using TColour = std::uint32_t;

constexpr TColour MakeColour(std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    return TColour(R) | (TColour(G) << 8) | (TColour(B) << 16);
}
