// The open plan: extension rule, hand-off lines, status line and the tab shown after a close.
#include "app/rules/OpenPlan.h"

#include "results/files/ResultsFileNaming.h"

std::string FileExtension(const std::string& Name)
{
    // Searching for the last dot or slash stops a dot inside a directory name from counting:
    // "a.d/clip" gives "", "dir/clip.vxp" gives ".vxp", and a name ending in a dot gives ".".
    const auto dot = Name.find_last_of("./");
    if (dot == std::string::npos || Name[dot] != '.')
        return "";
    return Name.substr(dot);
}

std::string ChangeFileExtension(const std::string& Name, const std::string& Extension)
{
    return Name.substr(0, Name.size() - FileExtension(Name).size()) + Extension;
}

TRoute RouteByExtension(const std::string& Name, const std::function<bool(const std::string&)>& Exists)
{
    const std::string extension = FileExtension(Name);
    if (extension == ResultsExtension)
        return Exists(Name) ? TRoute{TRouteKind::Open, Name} : TRoute{};
    if (extension == PicturesExtension || extension == MaskExtension) {
        const std::string results = ChangeFileExtension(Name, std::string(ResultsExtension));
        if (Exists(results))
            return {TRouteKind::Open, results};
        return {extension == PicturesExtension ? TRouteKind::NoVxrForVxp : TRouteKind::NoVxrForVxm, ""};
    }
    return {};
}

std::vector<std::string> SplitHandOffList(const std::string& Text, std::size_t MaxNames)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Each pass takes the text up to the next line feed. A final line feed leaves start at the
    // text's end, so "a\r\nb\n" gives "a" and "b", while an empty line between two others is kept.
    while (start < Text.size() && lines.size() < MaxNames) {
        std::size_t end = Text.find('\n', start);
        if (end == std::string::npos)
            end = Text.size();
        std::string line = Text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::string AnalysisDescription(
    const std::string& AnalysisName, const std::string& SourceTypeName, uint8_t AlgorithmVersion)
{
    // The high nibble is the major version and the low one the minor, so 0x23 gives "(V2.3)".
    return AnalysisName + ", " + SourceTypeName + " (V" + std::to_string(AlgorithmVersion >> 4) + "." +
        std::to_string(AlgorithmVersion & 0x0F) + ")";
}

int TabAfterClose(int Closed, std::span<const bool> Loaded)
{
    const int count = static_cast<int>(Loaded.size());
    for (int step = 1; step < count; ++step) {
        // The double modulo keeps the index in range when Closed - step is negative: closing tab 0
        // of 3 checks tab 2 first, then tab 1. The closed tab itself is never checked.
        const int tab = ((Closed - step) % count + count) % count;
        if (Loaded[tab])
            return tab;
    }
    return Closed;
}
