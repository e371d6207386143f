/*
 * Derives the names of a set's files from any file name of the set and its test type. A constant
 * table indexed by the test type's code holds each type's file count and suffixes. FilesOf bounds
 * the index for ResultsFileCount and ResultsFileSuffix, and ResultsFileName uses
 * IsResultsFileSuffix to swap one suffix for another.
 */
#include "results/files/ResultsFileNaming.h"

#include <array>
#include <string_view>

namespace {

struct TTestTypeFiles {
    std::int32_t Count;
    std::array<std::string_view, 3> Suffixes;
};

// Indexed by the test type's code (ttNone .. ttGame).
constexpr std::array<TTestTypeFiles, 7> TestTypeFiles{{
    {1, {"", "", ""}},                   // ttNone
    {2, {"", "_cco", ""}},               // ttCentreCutout
    {3, {"_left", "_right", "_bottom"}}, // tt3DS
    {2, {"", "_ws", ""}},                // ttWatershed
    {2, {"_left", "_right", ""}},        // tt3DMultiTrack
    {2, {"_left", "_right", ""}},        // tt3DSideBySide
    {1, {"", "", ""}},                   // ttGame
}};

const TTestTypeFiles* FilesOf(TTestType TestType)
{
    const auto Code = static_cast<std::size_t>(TestType);
    // A code at or past the table's end gives null, which callers treat as an unknown type.
    return Code < TestTypeFiles.size() ? &TestTypeFiles[Code] : nullptr;
}

} // namespace

std::string WithResultsExtension(const std::string& FileName)
{
    const std::size_t Slash = FileName.find_last_of('/');
    const std::size_t Dot = FileName.find_last_of('.');
    // A dot before the last slash belongs to a folder: "a.b/clip" has no extension and becomes
    // "a.b/clip.vxr".
    const bool HasExtension = Dot != std::string::npos && (Slash == std::string::npos || Dot > Slash);
    // Only the text from the last dot is compared, so "clip.vxr.bak" becomes "clip.vxr.bak.vxr".
    if (HasExtension && std::string_view(FileName).substr(Dot) == ResultsExtension)
        return FileName;
    return FileName + std::string(ResultsExtension);
}

std::string ResultsSiblingName(const std::string& ResultsName, std::string_view Extension)
{
    // Drops the last four characters, the length of ".vxr", without checking them: "clip.vxr" with
    // ".vxp" gives "clip.vxp".
    return ResultsName.substr(0, ResultsName.size() - ResultsExtension.size()) + std::string(Extension);
}

std::int32_t ResultsFileCount(TTestType TestType)
{
    const TTestTypeFiles* Files = FilesOf(TestType);
    return Files ? Files->Count : 1;
}

std::string ResultsFileSuffix(TTestType TestType, std::int32_t Index)
{
    // This is tested before the table, so any index other than 0 and 1, even 5 or -1, names the
    // bottom file.
    if (TestType == tt3DS && Index != 0 && Index != 1)
        return "_bottom";
    const TTestTypeFiles* Files = FilesOf(TestType);
    if (!Files || Index < 0 || Index >= Files->Count)
        return "";
    return std::string(Files->Suffixes[static_cast<std::size_t>(Index)]);
}

bool IsResultsFileSuffix(const std::string& Text, TTestType TestType)
{
    // The first file of most types has the suffix "", so an empty text would otherwise match it.
    if (Text.empty())
        return false;
    for (std::int32_t i = 0; i < ResultsFileCount(TestType); ++i)
        if (Text == ResultsFileSuffix(TestType, i))
            return true;
    return false;
}

std::string ResultsFileName(const std::string& FileName, const std::string& Suffix, TTestType TestType)
{
    // Only the file name's own dots count: a dot in a folder name is no extension.
    const std::size_t NameStart = FileName.rfind('/') == std::string::npos ? 0 : FileName.rfind('/') + 1;
    const std::string Directory = FileName.substr(0, NameStart);
    const std::string Name = FileName.substr(NameStart);
    const std::size_t Dot = Name.rfind('.');
    const std::string Extension = Dot == std::string::npos ? "" : Name.substr(Dot);
    std::string Base = Name.substr(0, Dot);

    // Only the last underscore counts; a suffix-like text earlier in the name belongs to the name.
    const std::size_t Underscore = Base.rfind('_');
    // The compared text keeps its underscore, as the table's suffixes do. In a centre cut-out set,
    // "clip_cco.vxr" with Suffix "" gives "clip.vxr". "my_clip.vxr" keeps "_clip" and, with
    // "_cco", becomes "my_clip_cco.vxr".
    if (Underscore != std::string::npos && IsResultsFileSuffix(Base.substr(Underscore), TestType))
        Base.erase(Underscore);
    return Directory + Base + Suffix + Extension;
}
