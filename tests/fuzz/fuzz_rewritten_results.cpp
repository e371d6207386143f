// A results file followed by a controller while other steps append to it, tear its last record, set
// its status bits, or write a new analysis in its place (the analyser restarted). After every step the
// controller follows the file as the main timer does, and the set must never mix two analyses: every
// frame it holds is one of the first analysis', and once the analyser restarted, the set stays in its
// error state, takes no frame and shows no new picture.
//
// Input: [0] records of the first analysis, then up to 48 steps of three bytes [kind, a, b]:
//   kind % 4 = 0: append a % 64 whole records (completing a torn one first);
//              1: append the first 1 + b % 53 bytes of the next record (a torn write);
//              2: the analyser restarts: with a even, the file is first followed cut to 8 x a bytes
//                 (always inside the header); then the header and b % 64 records of the next analysis
//                 are written (with a odd, before the next poll: only their content tells);
//              3: the status word's busy and marked-for-deletion bits from b.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "results/controller/ZebController.h"
#include "results/files/ResultsFormat.h"
#include "tests/support/PictureFileWriter.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"

namespace {

constexpr uint8_t Version = 19;
constexpr size_t MaxSteps = 48;

// Writes the file the way an analyser does; every record carries its analysis' number as its
// subliminal marker, so the set can tell whose frames it holds.
class TAnalyserFile {
public:
    TAnalyserFile(std::string Path, uint64_t PictureRef)
        : FPath(std::move(Path)),
          FPictureRef(PictureRef)
    {
    }

    void StartAnalysis(uint32_t Records)
    {
        ++FAnalysis;
        FWritten = 0;
        FTornBytes = 0;
        TFixtureHeader header;
        header.Version = Version;
        header.StatusWord = ResultsStatusFlag::BusyWriting;
        header.Creation = 46000.0 + FAnalysis; // each analysis starts at its own time
        WriteFixtureBytes(FPath, FixtureHeaderBytes(header));
        Append(Records);
    }

    void Append(uint32_t Records)
    {
        std::vector<TFixtureRecord> records;
        for (uint32_t i = 0; i < Records; ++i)
            records.push_back(Record(FWritten + i));
        AppendFixtureRecords(FPath, Version, records, FTornBytes);
        FWritten += Records;
        if (Records > 0)
            FTornBytes = 0;
    }

    void Tear(size_t Bytes)
    {
        if (FTornBytes > 0)
            return;
        const std::vector<uint8_t> bytes = FixtureRecordBytes(Record(FWritten), Version);
        FTornBytes = std::min(Bytes, bytes.size() - 1);
        AppendFixtureBytes(
            FPath, std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(FTornBytes)));
    }

    void Cut(uint64_t Size) { std::filesystem::resize_file(FPath, Size); }

    void SetStatus(uint8_t Status) { PatchFixtureWord(FPath, ResultsHeaderOffset::StatusWord, Status); }

private:
    TFixtureRecord Record(uint32_t Index) const
    {
        TFixtureRecord record = NumberedFixtureRecord(Index);
        record.SubliminalMarker = FAnalysis;
        record.PictureRef = FPictureRef;
        return record;
    }

    std::string FPath;
    uint64_t FPictureRef;
    uint8_t FAnalysis = 0;
    uint32_t FWritten = 0;
    size_t FTornBytes = 0;
};

void Check(bool Holds)
{
    if (!Holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static TTempDirectory directory;
    const std::string path = directory.File("live.vxr");
    TFixturePictureFile pictures;
    pictures.Width = 2;
    pictures.Height = 1;
    pictures.Entries.push_back(FixtureEntry(1, std::vector<uint8_t>(6, 77)));
    pictures.WriteTo(directory.File("live.vxp"));

    TAnalyserFile file(path, pictures.EntryPositions()[0]);
    file.StartAnalysis(data[0]);
    TZebController controller(path, 0);
    if (!controller.Open())
        return 0;
    controller.ReadNewFrames();

    bool replaced = false;
    int32_t countWhenReplaced = 0;
    int32_t checked = 0; // frames whose analysis is checked; a set is never shortened
    bool picturesChecked = false;
    const auto follow = [&] {
        controller.UpdateLiveState(false);
        const int32_t count = controller.GetFrameCount();
        for (; checked < count; ++checked)
            Check(controller.GetFrame(checked)->SubliminalMarker == 1);
        if (replaced) {
            Check(controller.State() == zebsError);
            Check(count == countWhenReplaced);
            const TZebCachedImage* cached = nullptr;
            TImageHeader image;
            for (int32_t i = 0; i < count && !picturesChecked; ++i)
                Check(controller.FindCachedImage(i, cached) || controller.GetFrameImage(i, image) != 0);
            picturesChecked = true;
        } else if (count > 0) {
            TImageHeader image;
            controller.GetFrameImage(count - 1, image); // cache a picture, as the display does
        }
    };

    // Each step costs a few file operations; a few dozen of them reach every state a rewrite passes through.
    const size_t end = std::min(size, 1 + 3 * MaxSteps);
    for (size_t at = 1; at + 3 <= end; at += 3) {
        const uint8_t a = data[at + 1], b = data[at + 2];
        switch (data[at] % 4) {
        case 0:
            file.Append(a % 64);
            break;
        case 1:
            file.Tear(1 + b % 53);
            break;
        case 2:
            if (!replaced) {
                replaced = true;
                countWhenReplaced = controller.GetFrameCount();
            }
            if (a % 2 == 0) {
                file.Cut(8 * uint64_t(a));
                follow();
            }
            file.StartAnalysis(b % 64);
            break;
        default:
            file.SetStatus(b & (ResultsStatusFlag::BusyWriting | ResultsStatusFlag::MarkedForDeletion));
            break;
        }
        follow();
    }
    return 0;
}
