// The settings files' share of a start and a close, with a per-user settings file just under the largest
// size read (MaxIniFileSize).
//   Target: the steps a start takes on the per-user file (the language keys read, the write test, the
//   values read, the hand-off list taken and removed from the file) and the close's save take a small
//   part of a second together (each of the four writes also flushes the file to the disk), for a file of
//   one long hand-off list, and for a file of the shortest lines that are not empty in the section every
//   start reads (the most work a file of that size gives the reader). The process's peak resident
//   memory (counter PeakResidentMB, the high-water mark of the process so far: run one benchmark at a
//   time to read it) stays within a few megabytes of what the program holds without the file.
#include "settings/IniFile.h"
#include "settings/Languages.h"
#include "settings/Settings.h"
#include "tests/support/TempDirectory.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Room left below the limit for the write test's section, which the start adds to the file.
constexpr std::size_t RoomForTheWriteTest = 64;

const std::string Head = "[INTERNATIONALISATION]\nLanguage=en\nFallbackLanguage=en\n"
                         "[STATE]\nLastOpenDirectory=/data/results\n";

// Result-set names joined by "|", as the hand-off tool writes them, filling the file.
std::string HandOffListFile()
{
    std::string text = Head + "[OPEN_RESULT]\nFilename=";
    const std::string name = "/data/results/2024/recording-of-a-broadcast-0000.vxr";
    while (text.size() + name.size() + 2 < MaxIniFileSize - RoomForTheWriteTest)
        text += name + "|";
    return text + name + "\n";
}

std::string ShortLinesFile()
{
    std::string text = Head;
    while (text.size() + 2 <= MaxIniFileSize - RoomForTheWriteTest)
        text += "a\n";
    return text;
}

double PeakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void StartAndClose(benchmark::State& state, const std::string& text)
{
    static TTempDirectory folder;
    ::setenv("XDG_CONFIG_HOME", folder.File("config").c_str(), 1);
    OverrideSystemConfigDirectory(folder.File("system") + "/");
    InitialiseLanguages();
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(PerUserSettingsFileName(), std::ios::binary) << text;
        state.ResumeTiming();
        std::string language;
        std::string fallbackLanguage;
        ReadLanguageSettings(language, fallbackLanguage);
        TSettings settings;
        settings.Load();
        const TOpenResultFileNames handOff = GetOpenResultFileNames();
        settings.Save();
        if (settings.ReadOnly() || language != "en" || settings.LastOpenDirectory != "/data/results")
            state.SkipWithError("the file was not read and written");
        benchmark::DoNotOptimize(handOff);
    }
    state.counters["FileMB"] = double(text.size()) / (1024.0 * 1024.0);
    state.counters["PeakResidentMB"] = PeakResidentMegabytes();
}

void BM_StartAndCloseWithALongHandOffList(benchmark::State& state)
{
    StartAndClose(state, HandOffListFile());
}
BENCHMARK(BM_StartAndCloseWithALongHandOffList)->Unit(benchmark::kMillisecond);

void BM_StartAndCloseWithHalfAMillionShortLines(benchmark::State& state)
{
    StartAndClose(state, ShortLinesFile());
}
BENCHMARK(BM_StartAndCloseWithHalfAMillionShortLines)->Unit(benchmark::kMillisecond);

} // namespace
