// One replay step: the current frame moves on by one and the views of the current tab repaint, with
// warm caches, on a set of 720 x 576 JPEG pictures: the frame strip (11 cells at 722 pixels), the large
// frame display, the trace graph and the summary grid. Targets: at most 8 ms per step, and at most one
// picture fetched by the strip per step (the newly visible cell). The counters report the pictures the
// strip asked for and the pictures decoded (not found in the controller's cache) per step.
#include "views/ZebFrameSequenceDisplay.h"
#include "views/ZebGraph.h"
#include "views/ZebLargeImageDisplay.h"
#include "views/ZebSummaryInformationGrid.h"

#include "results/controller/ZebController.h"
#include "results/pictures/ImageHeader.h"
#include "tests/support/JpegFixture.h"
#include "tests/support/PictureFileWriter.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int PictureWidth = 720;
constexpr int PictureHeight = 576;
constexpr uint32_t FrameCount = 3000;
constexpr int32_t FirstFrame = 100;
constexpr int PictureVariants = 4; // distinct JPEG entries, shared by the frames in turn

// Gradients with some noise, so that a picture compresses to about a real frame's size.
std::vector<uint8_t> SyntheticPicture(int variant)
{
    std::vector<uint8_t> rgb(size_t(PictureWidth) * PictureHeight * 3);
    uint32_t noise = 2463534242u + uint32_t(variant);
    for (int y = 0; y < PictureHeight; ++y)
        for (int x = 0; x < PictureWidth; ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            uint8_t* p = &rgb[(size_t(y) * PictureWidth + x) * 3];
            p[0] = uint8_t((x + 40 * variant) / 3 + (noise & 15));
            p[1] = uint8_t((x + y) / 5 + (noise >> 4 & 7));
            p[2] = uint8_t(y / 3 + 30 * variant);
        }
    return rgb;
}

// A complete set of FrameCount frames with traces that rise and fall, and a JPEG picture each.
class TReplaySet {
    TTempDirectory FDirectory;

public:
    TReplaySet()
    {
        const std::string base = FDirectory.File("replay");
        TFixturePictureFile pictures;
        pictures.Width = PictureWidth;
        pictures.Height = PictureHeight;
        for (int variant = 0; variant < PictureVariants; ++variant)
            pictures.Entries.push_back(FixtureEntry(pfBGR24,
                FixtureJpeg(SyntheticPicture(variant), PictureWidth, PictureHeight, 3), false, true));
        pictures.WriteTo(base + ".vxp");
        const std::vector<uint64_t> positions = pictures.EntryPositions();
        TFixtureResultsFile results;
        results.Header.FrameWidth = PictureWidth;
        results.Header.FrameHeight = PictureHeight;
        results.Header.FrameTotal = FrameCount;
        results.Records = NumberedFixtureRecords(0, FrameCount);
        for (uint32_t i = 0; i < FrameCount; ++i) {
            TFixtureRecord& record = results.Records[i];
            record.PictureRef = positions[i % PictureVariants];
            record.Luminance = uint8_t(i * 7 % 9);
            record.Red = uint8_t(i * 3 % 6);
            record.Spatial = uint8_t(i % 11 == 0 ? 5 : 1);
        }
        results.WriteTo(base + ".vxr");
        Controller = std::make_unique<TZebController>(base + ".vxr", 0);
        Controller->Open();
        Controller->ReadNewFrames();
    }

    std::unique_ptr<TZebController> Controller;
};

// The views of one tab, each rendered into its own picture as a repaint would.
struct TTabViews {
    TZebFrameSequenceDisplay Strip;
    TZebLargeImageDisplay LargeDisplay;
    TZebGraph Graph;
    TZebSummaryInformationGrid SummaryGrid;
    // The main window's panel sizes; the picture panel's height fitted to a 720 x 576 picture.
    QImage StripImage{722, 88, QImage::Format_RGB32};
    QImage LargeDisplayImage{368, 294, QImage::Format_RGB32};
    QImage GraphImage{722, 494, QImage::Format_RGB32};
    QImage SummaryGridImage{367, 250, QImage::Format_RGB32};

    TTabViews()
    {
        Strip.resize(StripImage.size());
        LargeDisplay.resize(LargeDisplayImage.size());
        Graph.resize(GraphImage.size());
        SummaryGrid.resize(SummaryGridImage.size());
    }

    // What the main window's display update does for the current tab: hand every view the controller,
    // then repaint them.
    void Update(TZebController& controller)
    {
        SummaryGrid.SetController(&controller);
        LargeDisplay.SetController(&controller);
        Graph.SetController(&controller);
        Strip.SetController(&controller);
        SummaryGrid.render(&SummaryGridImage);
        LargeDisplay.render(&LargeDisplayImage);
        Graph.render(&GraphImage);
        Strip.render(&StripImage);
    }
};

// Steps the current frame on by one per iteration and calls update(true) after each step; near the end
// of the set it starts again from FirstFrame, untimed, warming the caches there with update(false).
template <typename Update>
void RunReplaySteps(benchmark::State& state, TZebController& controller, Update&& update)
{
    const auto restart = [&] {
        controller.SetCurrentFrame(FirstFrame);
        update(false);
    };
    restart();
    for (auto _ : state) {
        if (controller.GetCurrentFrame() + 4 >= int32_t(FrameCount)) {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
        controller.SetCurrentFrame(controller.GetCurrentFrame() + 1);
        update(true);
    }
}

// The frames around the current one whose pictures are not in the controller's cache: those a repaint
// would decode.
int UncachedPicturesAround(const TZebController& controller)
{
    int uncached = 0;
    const TZebCachedImage* entry;
    for (int32_t frame = controller.GetCurrentFrame() - 8; frame <= controller.GetCurrentFrame() + 2; ++frame)
        uncached += frame >= 0 && !controller.FindCachedImage(frame, entry);
    return uncached;
}

void BM_ReplayStep(benchmark::State& state)
{
    TReplaySet set;
    TTabViews views;
    int64_t stripFetches = 0;
    int64_t mostStripFetches = 0;
    int64_t decodes = 0;
    RunReplaySteps(state, *set.Controller, [&](bool step) {
        const int64_t fetchesBefore = views.Strip.ThumbnailFetches();
        const int uncached = step ? UncachedPicturesAround(*set.Controller) : 0;
        views.Update(*set.Controller);
        if (step) {
            const int64_t fetches = views.Strip.ThumbnailFetches() - fetchesBefore;
            stripFetches += fetches;
            mostStripFetches = std::max(mostStripFetches, fetches);
            decodes += uncached;
        }
    });
    const double steps = double(state.iterations());
    state.counters["strip_fetches_per_step"] = double(stripFetches) / steps;
    state.counters["strip_fetches_max"] = double(mostStripFetches);
    state.counters["decodes_per_step"] = double(decodes) / steps;
}
BENCHMARK(BM_ReplayStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
