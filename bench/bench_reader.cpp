// Reading results files: Open + ReadFrames of 1,000,000- and 10,000,000-record version-19 files beside a
// single read() of the same (page-cached) bytes, and the cost of following a growing file.
//   Target: the reader takes at most 150 ms for a million records and at least a quarter of the single
//   read's throughput; ten million records take no more time per record than one million (a day of
//   live monitoring is over five million frames), and a held frame costs at most 64 bytes of memory
//   (counter BytesPerFrame: the growth of the resident set over the records held).
//   Growing file: a call finding nothing new costs one size query; k new records cost O(k), also when
//   the writer has preallocated zeros after them. Reading every record taken again, as following ends,
//   costs no more than reading them the first time.
#include "results/files/ZebFileSource.h"

#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::vector<uint8_t> RecordBytes(uint32_t first, uint32_t count)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(count) * ResultsRecordSize);
    for (TFixtureRecord record : NumberedFixtureRecords(first, count)) {
        record.Red = uint8_t(record.FrameNumber % 60);
        record.PictureRef = 16 + uint64_t(record.FrameNumber) * 1000;
        const std::vector<uint8_t> one = FixtureRecordBytes(record, 19);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

// A results file of `records` records, written once per size for the whole run.
const std::string& ResultsFile(uint32_t records)
{
    static TTempDirectory dir;
    static std::map<uint32_t, std::string> files;
    auto [it, added] = files.try_emplace(records, dir.File("set" + std::to_string(records) + ".vxr"));
    if (added) {
        WriteFixtureBytes(it->second, FixtureHeaderBytes(TFixtureHeader{}));
        constexpr uint32_t Batch = 1000000; // keeps the bytes in memory small for ten million records
        for (uint32_t first = 0; first < records; first += Batch)
            AppendFixtureBytes(it->second, RecordBytes(first, std::min(Batch, records - first)));
    }
    return it->second;
}

// A reader that has opened the results file at Path and taken every record it could.
struct TReadSet {
    TResults Results; // the reader borrows it, so it is declared first and goes last
    TzebFileSource Source;

    explicit TReadSet(const std::string& Path)
        : Source(Path, &Results)
    {
        Source.Open();
        Source.ReadFrames();
    }
};

constexpr uint32_t MillionRecords = 1000000;
constexpr uint32_t TenMillionRecords = 10000000;

// The resident memory of the process in bytes.
int64_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    int64_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

// Open + ReadFrames of a file of state.range(0) records; ItemsProcessed counts records, so the rates of
// the two sizes compare per record.
void BM_OpenAndReadFrames(benchmark::State& state)
{
    const uint32_t records = uint32_t(state.range(0));
    const std::string& path = ResultsFile(records);
    int64_t heldBytes = 0;
    const auto readSet = [&] {
        const int64_t before = ResidentBytes();
        TResults results;
        TzebFileSource source(path, &results);
        if (!source.Open())
            state.SkipWithError("open failed");
        source.ReadFrames();
        if (results.GetCount() != int32_t(records))
            state.SkipWithError("records missing");
        benchmark::DoNotOptimize(results.GetFrame(records - 1));
        heldBytes = ResidentBytes() - before;
    };
    // The first touch of memory the process has never used costs far more on a virtual machine than
    // the reader does; one untimed read first makes both sizes measure the reader.
    readSet();
    for (auto _ : state)
        readSet();
    state.SetItemsProcessed(int64_t(state.iterations()) * records);
    state.SetBytesProcessed(
        int64_t(state.iterations()) * int64_t(ResultsHeaderSize + size_t(records) * ResultsRecordSize));
    state.counters["BytesPerFrame"] = double(heldBytes) / records;
}
BENCHMARK(BM_OpenAndReadFrames)->Arg(MillionRecords)->Arg(TenMillionRecords)->Unit(benchmark::kMillisecond);

// The reference: the same file with one read() into memory that is already allocated and touched.
void BM_SingleRead(benchmark::State& state)
{
    const std::string& path = ResultsFile(MillionRecords);
    const size_t size = ResultsHeaderSize + size_t(MillionRecords) * ResultsRecordSize;
    std::vector<uint8_t> buffer(size, 1);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        const ssize_t got = ::read(fd, buffer.data(), size);
        ::close(fd);
        if (got != ssize_t(size))
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_SingleRead)->Unit(benchmark::kMillisecond);

// A reader that has taken every record of a file of state.range(0) records asks again.
void BM_ReadFramesNothingNew(benchmark::State& state)
{
    const std::string& path = ResultsFile(uint32_t(state.range(0)));
    TReadSet set(path);
    TzebFileSource& source = set.Source;
    for (auto _ : state)
        source.ReadFrames();
}
BENCHMARK(BM_ReadFramesNothingNew)->Arg(1000)->Arg(MillionRecords);

// The records taken are read again once, when the writer has finished (it may have rewritten their
// timecodes): the pause at the end of following a set of state.range(0) records.
void BM_RereadTakenRecords(benchmark::State& state)
{
    const std::string& path = ResultsFile(uint32_t(state.range(0)));
    TReadSet set(path);
    TzebFileSource& source = set.Source;
    for (auto _ : state)
        source.RereadTakenRecords();
    if (source.ResultsFileReplaced())
        state.SkipWithError("the records read again differ");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RereadTakenRecords)->Arg(MillionRecords)->Arg(TenMillionRecords)->Unit(benchmark::kMillisecond);

// The analyser preallocates a mebibyte of zeros after the last record it wrote: the reader holds that
// record back (its successor reads as zeros) and must not read the whole zero tail on each call.
void BM_ReadFramesHeldBackByZeroTail(benchmark::State& state)
{
    TTempDirectory dir;
    const std::string path = dir.File("preallocated.vxr");
    TFixtureHeader busy;
    busy.StatusWord = ResultsStatusFlag::BusyWriting; // a writer that preallocates is still writing
    WriteFixtureBytes(path, FixtureHeaderBytes(busy));
    AppendFixtureBytes(path, RecordBytes(0, 1000));
    AppendFixtureBytes(path, std::vector<uint8_t>(1 << 20, 0));
    TReadSet set(path);
    TzebFileSource& source = set.Source;
    for (auto _ : state)
        source.ReadFrames();
    if (source.FrameCount() != 999)
        state.SkipWithError("wrong records taken");
}
BENCHMARK(BM_ReadFramesHeldBackByZeroTail);

// A file of state.range(0) records grows by state.range(1) records before each ReadFrames.
void BM_ReadFramesAfterGrowth(benchmark::State& state)
{
    TTempDirectory dir;
    const std::string path = dir.File("growing.vxr");
    const uint32_t initial = uint32_t(state.range(0));
    const uint32_t step = uint32_t(state.range(1));
    WriteFixtureBytes(path, FixtureHeaderBytes(TFixtureHeader{}));
    AppendFixtureBytes(path, RecordBytes(0, initial));
    TReadSet set(path);
    TzebFileSource& source = set.Source;
    uint32_t written = initial;
    for (auto _ : state) {
        state.PauseTiming();
        AppendFixtureBytes(path, RecordBytes(written, step));
        written += step;
        state.ResumeTiming();
        source.ReadFrames();
    }
    if (source.FrameCount() != written)
        state.SkipWithError("records missing");
    state.SetItemsProcessed(int64_t(state.iterations()) * step);
}
BENCHMARK(BM_ReadFramesAfterGrowth)
    ->Args({1000, 10})
    ->Args({MillionRecords, 10})
    ->Args({1000, 1000})
    ->Args({MillionRecords, 1000})
    ->Iterations(300);

} // namespace
