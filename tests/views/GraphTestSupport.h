#pragma once
// Controllers over generated result sets for the graph and scroll bar tests: a results file written
// from raw records (so the header can choose the analysis algorithm, SD legacy mode and subliminals)
// and opened the way the main window opens one.
#include "results/files/ResultsFormat.h"
#include "results/controller/ZebController.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"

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
inline std::vector<TFixtureRecord> QuietRecords(uint32_t count)
{
    return NumberedFixtureRecords(0, count);
}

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
