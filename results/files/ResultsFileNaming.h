#pragma once
// Names of the files of a set. A stream is a results file (".vxr") with its pictures (".vxp") and mask
// (".vxm") siblings beside it. A set analysed as several streams (centre cut-out,
// 3D, watershed) has one results file per stream; the header's test type says how many there are and
// which suffix each file carries between its base name and its extension (clip.vxr, clip_cco.vxr).
#include <cstdint>
#include <string>
#include <string_view>

#include "results/model/ResultsTypes.h"

inline constexpr std::string_view ResultsExtension = ".vxr";
inline constexpr std::string_view PicturesExtension = ".vxp";
inline constexpr std::string_view MaskExtension = ".vxm";

// FileName with ".vxr" appended unless its extension is exactly that (a byte comparison: "clip.VXR"
// becomes "clip.VXR.vxr"); a dot in a folder name is no extension.
std::string WithResultsExtension(const std::string& FileName);
// The sibling of a results file name (one ending in ".vxr") with another extension.
std::string ResultsSiblingName(const std::string& ResultsName, std::string_view Extension);

// The number of results files of a set of this test type; 1 for an unknown type.
std::int32_t ResultsFileCount(TTestType TestType);

// The suffix of the set's file number Index ("" for the first file of most types and for indices the
// type does not have; 3D sets give "_bottom" for every index other than 0 and 1).
std::string ResultsFileSuffix(TTestType TestType, std::int32_t Index);

// True when Text is, byte for byte, the suffix of one of the set's files; never for the empty text.
bool IsResultsFileSuffix(const std::string& Text, TTestType TestType);

// The name of the set's file that carries Suffix, derived from FileName, the name of any file of the
// set. A recognised suffix after the last underscore of the base name is replaced.
std::string ResultsFileName(const std::string& FileName, const std::string& Suffix, TTestType TestType);
