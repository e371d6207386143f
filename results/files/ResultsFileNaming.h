#pragma once
// Names of the sibling results files of a set. A set analysed as several streams (centre cut-out,
// 3D, watershed) has one results file per stream; the header's test type says how many there are and
// which suffix each file carries between its base name and its extension (clip.vxr, clip_cco.vxr).
#include <cstdint>
#include <string>

#include "results/model/ResultsTypes.h"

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
