#pragma once
// Shared by the reader's fuzz targets: writes a result set into a temporary directory (one of its files
// made of the fuzzer's bytes) and drives a reader over it the way the viewer does: Open, ReadFrames,
// the live status bits, and the entries of the first frames.
#include "results/files/ZebFileSource.h"

#include "tests/support/PictureFileWriter.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz_result_set {

inline const TTempDirectory& Directory()
{
    static const TTempDirectory directory;
    return directory;
}

inline std::string SetFile(const char* extension) { return Directory().File(std::string("set") + extension); }

// A version-19 results file whose frames point at positions where entries of a pictures or mask file
// plausibly start (right after the header, and a little further on).
inline void WriteValidResults()
{
    TFixtureResultsFile results;
    results.Records = NumberedFixtureRecords(0, 3);
    const uint64_t refs[] = {16, 24, 120};
    for (size_t i = 0; i < results.Records.size(); ++i)
        results.Records[i].PictureRef = results.Records[i].MaskRef = refs[i];
    results.WriteTo(SetFile(".vxr"));
}

inline void WriteBytes(const char* extension, const uint8_t* data, size_t size)
{
    WriteFixtureBytes(SetFile(extension), std::vector<uint8_t>(data, data + size));
}

inline void RemoveFile(const char* extension)
{
    std::error_code ignored;
    std::filesystem::remove(SetFile(extension), ignored);
}

// One result set serves every run: a fresh one per run would cost a 2 MiB frame block each time and
// slow the fuzzer down many times. It is emptied before it grows large.
inline TResults& SharedResults()
{
    static TResults results;
    if (results.GetCount() > 100000)
        results.Clear();
    return results;
}

inline void ReadSet()
{
    TzebFileSource source(SetFile(".vxr"), &SharedResults());
    try {
        if (!source.Open())
            return;
    } catch (const EzebFileError&) {
        return;
    }
    source.ReadFrames();
    source.ReadFrames();
    source.BusyWriting();
    source.MarkedForDeletion();
    for (int32_t frame = 0; frame < 3; ++frame) {
        TImageHeader picture;
        TImageHeader mask;
        source.GetImage(frame, picture);
        source.GetMask(frame, mask);
    }
}

} // namespace fuzz_result_set
