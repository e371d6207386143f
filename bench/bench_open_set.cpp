// Opening result sets in the real main window, offscreen.
//   Target: LoadResultsIntoTab of a 1,000,000-frame set (progress bar and event processing included)
//   takes at most 1.5 times the reader's own Open + ReadFrames of the same file, measured side by side.
//   Three such streams open at once keep the process's resident memory at most 250 MB (counter
//   ResidentMB, read from /proc/self/statm after the three loads). Start-up: construction, start-up
//   and first paint of the window without a set.
#include "app/MainWindow.h"
#include "results/files/ZebFileSource.h"
#include "settings/Settings.h"
#include "tests/app/FakePrompter.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"
#include "tests/views/ViewTestSupport.h"

#include <benchmark/benchmark.h>

#include <QTimer>

#include <cstdlib>
#include <fstream>

namespace {

constexpr uint32_t MillionFrames = 1000000;

TTempDirectory& Folder()
{
    static TTempDirectory folder;
    return folder;
}

// A version-19 results file of a million frames, written once per stream for the whole run.
const std::string& MillionFrameSet(int stream)
{
    static std::string names[3];
    if (names[stream].empty()) {
        names[stream] = Folder().File("set" + std::to_string(stream) + ".vxr");
        TFixtureHeader header;
        header.FrameTotal = MillionFrames;
        WriteFixtureBytes(names[stream], FixtureHeaderBytes(header));
        std::vector<uint8_t> bytes;
        for (TFixtureRecord record : NumberedFixtureRecords(0, MillionFrames)) {
            record.Red = uint8_t(record.FrameNumber % 60);
            const std::vector<uint8_t> one = FixtureRecordBytes(record, 19);
            bytes.insert(bytes.end(), one.begin(), one.end());
        }
        AppendFixtureBytes(names[stream], bytes);
    }
    return names[stream];
}

std::unique_ptr<TfrmMain> StartedWindow()
{
    EnsureQtApplication();
    ::setenv("XDG_CONFIG_HOME", Folder().File("config").c_str(), 1);
    OverrideSystemConfigDirectory(Folder().File("system") + "/");
    auto window = std::make_unique<TfrmMain>();
    window->SetPrompter(std::make_unique<TFakePrompter>());
    window->InitialiseViewer();
    window->tmrOpenFile->stop();
    return window;
}

double ResidentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_ReaderOpenAndReadFrames(benchmark::State& state)
{
    const std::string& name = MillionFrameSet(0);
    for (auto _ : state) {
        TResults results;
        TzebFileSource source(name, &results);
        source.SetOnProgress([](double, bool&) {});
        if (!source.Open())
            state.SkipWithError("open failed");
        source.ReadFrames();
        benchmark::DoNotOptimize(results);
    }
}
BENCHMARK(BM_ReaderOpenAndReadFrames)->Unit(benchmark::kMillisecond);

void BM_LoadResultsIntoTab(benchmark::State& state)
{
    const std::string& name = MillionFrameSet(0);
    std::unique_ptr<TfrmMain> window = StartedWindow();
    for (auto _ : state) {
        window->LoadResultsIntoTab(name, 0);
        window->tmrMain->stop();
        if (!window->Controller(0) || window->Controller(0)->GetFrameCount() != int32_t(MillionFrames))
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadResultsIntoTab)->Unit(benchmark::kMillisecond);

void BM_ThreeMillionFrameStreamsOpen(benchmark::State& state)
{
    for (int stream = 0; stream < 3; ++stream)
        MillionFrameSet(stream);
    for (auto _ : state) {
        std::unique_ptr<TfrmMain> window = StartedWindow();
        for (int stream = 0; stream < 3; ++stream)
            window->LoadResultsIntoTab(MillionFrameSet(stream), stream);
        window->tmrMain->stop();
        state.counters["ResidentMB"] = ResidentMegabytes();
    }
}
BENCHMARK(BM_ThreeMillionFrameStreamsOpen)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StartUpToFirstPaint(benchmark::State& state)
{
    EnsureQtApplication();
    for (auto _ : state) {
        std::unique_ptr<TfrmMain> window = StartedWindow();
        window->show();
        window->repaint();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_StartUpToFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace
