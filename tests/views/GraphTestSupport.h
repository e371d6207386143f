#pragma once
// Controllers over generated result sets for the graph and scroll bar tests: a results file written
// from raw records (so the header can choose the analysis algorithm, SD legacy mode and subliminals)
// and opened the way the main window opens one.
#include "results/controller/ZebController.h"
#include "results/files/ResultsFormat.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"

#include <array>
#include <memory>
#include <vector>

struct TGraphHeader {
    uint8_t AlgorithmCode = 0; // 0: version 0x25 (standard scale), 3: 0x30 (expanded scale), 2: SD legacy
    bool Subliminals = false;
};

class TControllerFixture {
    TTempDirectory FDirectory; // outlives the controller, which keeps its files open

public:
    explicit TControllerFixture(const std::vector<TFixtureRecord>& records, TGraphHeader header = {})
    {
        TFixtureResultsFile file;
        file.Header.HeaderFlags = uint32_t(header.AlgorithmCode) << ResultsHeaderFlag::AlgorithmVersionShift;
        file.Header.StatusWord = header.Subliminals ? ResultsStatusFlag::SubliminalsAvailable : 0;
        file.Header.FrameTotal = uint32_t(records.size());
        file.Records = records;
        const std::string path = FDirectory.File("graph.vxr");
        file.WriteTo(path);
        Controller = std::make_unique<TZebController>(path, 0);
        Controller->Open();
        Controller->ReadNewFrames();
    }

    TZebController& operator*() const { return *Controller; }
    TZebController* operator->() const { return Controller.get(); }
    TZebController* get() const { return Controller.get(); }

    std::unique_ptr<TZebController> Controller;
};

// `count` numbered records with every value 0.
inline std::vector<TFixtureRecord> QuietRecords(uint32_t count) { return NumberedFixtureRecords(0, count); }

// A reproducible mix: mostly quiet frames, single-frame spikes of every trace, plateaus (runs of one
// value, also of values that round to the same height) and diagnostic events on repeated values.
inline std::vector<TFixtureRecord> SpikyRecords(uint32_t count, uint32_t seed)
{
    uint64_t state = seed * 6364136223846793005ull + 1442695040888963407ull;
    const auto next = [&state](uint32_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t((state >> 33) % bound);
    };
    std::vector<TFixtureRecord> records = NumberedFixtureRecords(0, count);
    for (uint32_t i = 0; i < count; ++i) {
        TFixtureRecord& r = records[i];
        const uint32_t kind = next(100);
        if (kind < 4) { // a single-frame spike
            r.Luminance = uint8_t(next(256));
            r.Red = uint8_t(next(60));
            r.Spatial = uint8_t(next(40));
            r.Extended = uint8_t(next(3));
            r.LumDiagnostic = uint8_t(next(256));
            r.RedDiagnostic = uint8_t(next(256));
            r.SubliminalMarker = uint8_t(next(3));
        } else if (kind < 10 && i > 0) { // a repeated value, sometimes flagged as an event
            r = records[i - 1];
            r.FrameNumber = i;
            r.TimeCode = i;
            r.LumDiagnosticEvent = uint8_t(next(2));
            r.RedDiagnosticEvent = uint8_t(next(2));
        } else if (kind < 12) { // values above the plot top, which all land on height 1
            r.Luminance = uint8_t(200 + next(56));
            r.LumDiagnostic = uint8_t(next(20));
        }
    }
    return records;
}

// Runs of one value per trace, of lengths from one frame to thousands, so that runs begin and end
// everywhere: at the plot's edges, inside pixel columns and on their extreme rows. Values come from a
// few levels (on the baseline, in the bands, above the plot top), with diagnostic events on repeated
// values and subliminal marks here and there.
inline std::vector<TFixtureRecord> PlateauRecords(uint32_t count, uint32_t seed)
{
    uint64_t state = seed * 2862933555777941757ull + 3037000493ull;
    const auto next = [&state](uint32_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t((state >> 33) % bound);
    };
    const uint8_t levels[] = {0, 0, 1, 3, 5, 10, 35, 36, 200, 255};
    const auto level = [&] { return levels[next(sizeof levels)]; };
    std::vector<TFixtureRecord> records = NumberedFixtureRecords(0, count);
    std::array<uint32_t, 6> runLeft{};
    std::array<uint8_t, 6> value{};
    for (uint32_t i = 0; i < count; ++i) {
        for (size_t k = 0; k < value.size(); ++k)
            if (runLeft[k]-- == 0) {
                runLeft[k] = next(4) == 0 ? next(3) : next(next(2) == 0 ? 40 : 3000);
                value[k] = k == 3 ? uint8_t(next(3)) : level();
            }
        TFixtureRecord& r = records[i];
        r.Luminance = value[0];
        r.Red = value[1];
        r.Spatial = value[2];
        r.Extended = value[3];
        r.LumDiagnostic = value[4];
        r.RedDiagnostic = value[5];
        r.LumDiagnosticEvent = uint8_t(next(50) == 0);
        r.RedDiagnosticEvent = uint8_t(next(50) == 0);
        r.SubliminalMarker = next(500) == 0 ? uint8_t(1 + next(2)) : 0;
    }
    return records;
}
