// One pass of the file watch the main window runs once a second over every open set: WatchFiles of the
// three controllers of a finished three-stream 3D set, each stream a results file of three minutes at
// 25 fps with its pictures and mask files beside it, or without them (they are then looked for on every
// pass).
//   Target: a pass costs a few system calls per stream (a status query for each open file, one for each
//   name looked at) and nothing that grows with the set: far below a millisecond, so the watch never
//   delays the window's timer.
#include "results/controller/ZebController.h"
#include "results/files/ResultsFileNaming.h"

#include "tests/support/PictureFileWriter.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

constexpr uint32_t SetFrames = 3 * 60 * 25;
constexpr uint16_t PictureSide = 8;

// A pictures or mask file with one small picture for every frame of the set.
TFixturePictureFile PictureForEveryFrame(TColour Colour)
{
    TFixturePictureFile File;
    File.Width = File.Height = PictureSide;
    const TFixtureEntry Entry = FixtureEntry(pfBGR24, FixtureSolidPicture(Colour, PictureSide, PictureSide));
    File.Entries.assign(SetFrames, Entry);
    return File;
}

// The three streams of a finished 3D set, written into Folder (pictures and masks only WithSiblings),
// each opened, read and watched as the main window loads it.
std::array<std::unique_ptr<TZebController>, 3> OpenedThreeStreamSet(
    const TTempDirectory& Folder, bool WithSiblings)
{
    const TFixturePictureFile Pictures = PictureForEveryFrame(MakeColour(200, 40, 40));
    const TFixturePictureFile Masks = PictureForEveryFrame(MakeColour(255, 255, 255));
    const std::vector<uint64_t> PicturePositions = Pictures.EntryPositions();
    const std::vector<uint64_t> MaskPositions = Masks.EntryPositions();
    const std::string First = Folder.File("clip.vxr");

    std::array<std::unique_ptr<TZebController>, 3> Controllers;
    for (int32_t Stream = 0; Stream < 3; ++Stream) {
        TFixtureResultsFile File;
        File.Header.TestType = tt3DS;
        File.Header.FrameTotal = SetFrames;
        File.Records = NumberedFixtureRecords(0, SetFrames);
        for (uint32_t Frame = 0; Frame < SetFrames; ++Frame) {
            File.Records[Frame].PictureRef = PicturePositions[Frame];
            File.Records[Frame].MaskRef = MaskPositions[Frame];
        }
        const std::string Name = ResultsFileName(First, ResultsFileSuffix(tt3DS, Stream), tt3DS);
        File.WriteTo(Name);
        if (WithSiblings) {
            Pictures.WriteTo(ResultsSiblingName(Name, PicturesExtension));
            Masks.WriteTo(ResultsSiblingName(Name, MaskExtension));
        }
        Controllers[Stream] = std::make_unique<TZebController>(Name, Stream);
        if (Controllers[Stream]->Open()) {
            Controllers[Stream]->ReadNewFrames();
            Controllers[Stream]->StartWatching();
        }
    }
    return Controllers;
}

// range(0) = 1: every stream has its pictures and mask files; 0: none has.
void BM_WatchPassOverAFinishedThreeStreamSet(benchmark::State& State)
{
    const bool WithSiblings = State.range(0) != 0;
    const TTempDirectory Folder;
    const std::array<std::unique_ptr<TZebController>, 3> Controllers =
        OpenedThreeStreamSet(Folder, WithSiblings);
    for (const auto& Controller : Controllers) {
        if (Controller->Condition() != TStreamCondition::Finished || Controller->HasMask() != WithSiblings) {
            State.SkipWithError("the set did not open as a finished set");
            return;
        }
        Controller->SetNeedRefresh(false);
    }
    for (auto _ : State) {
        for (const auto& Controller : Controllers)
            Controller->WatchFiles();
    }
    // Nothing changed on disk: a pass that found news would have measured more than the watch.
    for (const auto& Controller : Controllers) {
        if (Controller->Condition() != TStreamCondition::Finished || Controller->NeedRefresh())
            State.SkipWithError("the watch found a change where there was none");
    }
}
BENCHMARK(BM_WatchPassOverAFinishedThreeStreamSet)
    ->ArgName("siblings")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond);

} // namespace
