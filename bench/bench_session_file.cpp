// Reading the session file, which happens at every start before the window appears.
//   Target: any file up to the session file's size limit (1 MiB) is read, or refused, in well under a
//   second: a full-size file of properties; 340,000 unclosed nested elements; elements nested and
//   closed again; one element with as many attributes as the file may hold (the reader's check of an
//   element's attributes against each other takes the square of their number).
#include "app/SessionFile.h"
#include "tests/support/TempDirectory.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

constexpr size_t SizeLimit = 1 << 20;
const std::string Root = "<kzebviewer-session>";
const std::string RootEnd = "</kzebviewer-session>";

// A file of the given text, written once for the whole run.
std::string SessionFileOf(const std::string& name, const std::string& text)
{
    static TTempDirectory folder;
    const std::string path = folder.File(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string Repeated(const std::string& part, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += part;
    return text;
}

void Read(benchmark::State& state, const std::string& path, bool read)
{
    for (auto _ : state) {
        const auto values = ReadSessionFile(path);
        if (bool(values) != read)
            state.SkipWithError("unexpected result");
        benchmark::DoNotOptimize(values);
    }
}

void BM_FullSizeFileOfProperties(benchmark::State& state)
{
    const std::string property = "<property component=\"mitmOpen\" name=\"ShortCut\" value=\"16463\"/>\n";
    // As many as the equals-sign limit lets through, then comments up to the size limit.
    std::string text = Root + Repeated(property, 1365);
    text += "<!--" + std::string(SizeLimit - text.size() - RootEnd.size() - 7, 'x') + "-->" + RootEnd;
    static const std::string path = SessionFileOf("flat.xml", text);
    Read(state, path, true);
}
BENCHMARK(BM_FullSizeFileOfProperties)->Unit(benchmark::kMillisecond);

void BM_UnclosedNestedElements(benchmark::State& state)
{
    static const std::string path = SessionFileOf("unclosed.xml", Root + Repeated("<a>", 340000));
    Read(state, path, false);
}
BENCHMARK(BM_UnclosedNestedElements)->Unit(benchmark::kMillisecond);

void BM_ClosedNestedElements(benchmark::State& state)
{
    const size_t depth = (SizeLimit - Root.size() - RootEnd.size()) / 7;
    static const std::string path =
        SessionFileOf("nested.xml", Root + Repeated("<a>", depth) + Repeated("</a>", depth) + RootEnd);
    Read(state, path, false);
}
BENCHMARK(BM_ClosedNestedElements)->Unit(benchmark::kMillisecond);

void BM_OneElementWithAllTheAttributesAllowed(benchmark::State& state)
{
    std::string text = Root + "<property";
    for (int i = 0; i < 4096; ++i)
        text += " a" + std::to_string(i) + "=\"\"";
    static const std::string path = SessionFileOf("attributes.xml", text + "/>" + RootEnd);
    Read(state, path, true);
}
BENCHMARK(BM_OneElementWithAllTheAttributesAllowed)->Unit(benchmark::kMillisecond);

} // namespace
