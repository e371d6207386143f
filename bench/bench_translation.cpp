// Translating every unit's texts at start, before the window appears, from a large translation file:
// the shipped Japanese file grown by filler entries to the size given (in MB). Each .po file is parsed
// once per start however many units translate from it, so a start costs one parse of the file.
#include "app/ProgramTexts.h"
#include "tests/support/LanguageChoice.h"
#include "tests/support/TempDirectory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A program folder whose Japanese file holds the shipped entries and then filler up to the size.
std::string ProgramFolderWithJapaneseFileOf(std::size_t megabytes, const TTempDirectory& folder)
{
    std::ifstream shipped(std::filesystem::path(KZEB_SOURCE_DIR) / "languages" / "KzebViewer.jp.po");
    std::ostringstream text;
    text << shipped.rdbuf() << "\n";
    for (std::size_t i = 0; text.tellp() < static_cast<std::streamoff>(megabytes << 20); ++i)
        text << "#: filler.rsentry" << i << "\nmsgid \"Filler text number " << i
             << " of a translation file that has grown\"\nmsgstr \"増えた翻訳ファイルの埋め草 " << i
             << "\"\n\n";
    std::filesystem::create_directories(folder.Path() / "program" / "languages");
    std::ofstream(folder.Path() / "program" / "languages" / "KzebViewer.jp.po") << text.str();
    return (folder.Path() / "program").string();
}

void TranslateAtStart(benchmark::State& state)
{
    const TTempDirectory folder;
    const std::string program =
        ProgramFolderWithJapaneseFileOf(static_cast<std::size_t>(state.range(0)), folder);
    const auto poFile = std::filesystem::path(program) / "languages" / "KzebViewer.jp.po";
    ::setenv("XDG_CONFIG_HOME", folder.File("config").c_str(), 1);
    OverrideProgramDirectory(program);
    InitialiseLanguages();
    StoreLanguageChoice("jp");
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh start: English texts, no language, and a file this run has not read yet.
        ForgetLanguage();
        std::filesystem::last_write_time(
            poFile, std::filesystem::last_write_time(poFile) + std::chrono::seconds(1));
        state.ResumeTiming();
        TranslateProgramTexts();
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(poFile)) / (1 << 20);
}
BENCHMARK(TranslateAtStart)->Arg(1)->Arg(51)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
