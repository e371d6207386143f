// The traffic light's verdict over one or several streams.
#include "app/rules/TrafficLight.h"

uint8_t TrafficLightOf(TResultsStatus Result) { return static_cast<uint8_t>(Result); }

uint8_t CombinedTrafficLight(std::span<const TResultsStatus> Results)
{
    uint8_t light = 0;
    for (TResultsStatus result : Results) {
        if (result == rstFail)
            return 3;
        if (result == rstCaution)
            light = 2;
        else if (result == rstPass && light != 2)
            light = 1;
    }
    return light;
}

uint8_t TrafficLightWithRecordsUnread(uint8_t Light) { return Light == 3 ? Light : 0; }
