#pragma once
// The traffic light's verdict over the streams of a set.
#include <cstdint>
#include <span>

#include "results/model/ResultsTypes.h"

enum class TTrafficLight : uint8_t {
    None = 0, // no verdict: the light is hidden
    Pass = 1,
    Caution = 2,
    Fail = 3,
};

// The verdict of one stream's marked section (rstNone gives None).
TTrafficLight TrafficLightOf(TResultsStatus Result);
// The verdict over the streams of a multi-stream set: any FAIL fails, else any CAUTION, else PASS when
// a stream passed; None when no stream gave a verdict.
TTrafficLight CombinedTrafficLight(std::span<const TResultsStatus> Results);
// The light of a set whose streams gave Results: their verdict while the set was read whole (a stream
// still being written shows its running verdict); otherwise a FAIL of what was read stands, but a PASS
// or CAUTION of part of the set is no verdict on it.
TTrafficLight SetTrafficLightOf(std::span<const TResultsStatus> Results, bool ReadWhole);
