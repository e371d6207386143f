#pragma once
// The views' rounding of a coordinate or count to an integer: halves to the even neighbour (the default
// floating-point rounding), in double and in single precision.
#include <cmath>
#include <cstdint>

inline int Rnd(double value) { return int(std::lrint(value)); }
inline int64_t Rnd64(double value) { return std::llrint(value); }
inline int Rnd32(float value) { return int(std::lrintf(value)); }
