#pragma once
// The rules that turn requested names into opened result files, without any window: the extension rule
// of the Open dialog and the start-up hand-off, the hand-off list's lines, the status line of an opened
// stream, and which tab is shown after one is closed.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

// The text from the last "." of the file name on ("" when the name has none), as the extension rule
// compares it: case-sensitively.
std::string FileExtension(const std::string& Name);
// Name with its extension replaced by Extension (appended when it has none).
std::string ChangeFileExtension(const std::string& Name, const std::string& Extension);

enum class TRouteKind {
    Open,        // open FileName
    NoVxrForVxp, // error box: the pictures file's results file is missing
    NoVxrForVxm, // error box: the mask file's results file is missing
    Nothing,     // any other extension, or a results file that does not exist: no message
};

struct TRoute {
    TRouteKind Kind = TRouteKind::Nothing;
    std::string FileName;
};

// The extension rule: ".vxr" opens itself when it exists; ".vxp" and ".vxm" open the ".vxr" beside them,
// or give their error when it is missing; anything else does nothing.
TRoute RouteByExtension(const std::string& Name, const std::function<bool(const std::string&)>& Exists);

// The hand-off text as lines: split at line feeds (a carriage return before one is dropped); a final
// line feed does not add an empty line. Only the first MaxNames lines are kept (one per tab).
std::vector<std::string> SplitHandOffList(const std::string& Text, std::size_t MaxNames);

// "NAME, SOURCE (Vmajor.minor)": the analysis algorithm's version byte holds major in its high nibble.
std::string AnalysisDescription(
    const std::string& AnalysisName, const std::string& SourceTypeName, uint8_t AlgorithmVersion);

// The tab shown after tab Closed lost its set: going backwards from Closed - 1 and wrapping from tab 0
// to the last tab, the first tab that still holds a set; Closed when there is none.
int TabAfterClose(int Closed, std::span<const bool> Loaded);
