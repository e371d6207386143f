#pragma once
// The traffic light's verdict: 0 none, 1 PASS, 2 CAUTION, 3 FAIL.
#include <cstdint>
#include <span>

#include "results/model/ResultsTypes.h"

// The verdict of one stream's marked section (rstPass 1, rstCaution 2, rstFail 3; rstNone 0).
uint8_t TrafficLightOf(TResultsStatus Result);
// The verdict over the streams of a multi-stream set: any FAIL fails, else any CAUTION, else PASS when
// a stream passed; 0 when no stream gave a verdict.
uint8_t CombinedTrafficLight(std::span<const TResultsStatus> Results);
// The light of a set of which a stream has records left unread, behind a damaged record: a FAIL of
// what was read stands, but a PASS or CAUTION of part of the set is no verdict on it (0).
uint8_t TrafficLightWithRecordsUnread(uint8_t Light);
