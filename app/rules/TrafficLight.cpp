// The traffic light's verdict over one or several streams.
#include "app/rules/TrafficLight.h"

TTrafficLight TrafficLightOf(TResultsStatus Result)
{
    // Any status other than the three verdicts, rstNone included, hides the light.
    switch (Result) {
    case rstPass:
        return TTrafficLight::Pass;
    case rstCaution:
        return TTrafficLight::Caution;
    case rstFail:
        return TTrafficLight::Fail;
    default:
        return TTrafficLight::None;
    }
}

TTrafficLight CombinedTrafficLight(std::span<const TResultsStatus> Results)
{
    TTrafficLight light = TTrafficLight::None;
    for (TResultsStatus result : Results) {
        // A Fail ends the scan at once, and a Caution is never lowered by a later Pass: {Pass,
        // Caution, Pass} gives Caution. An empty span gives None.
        if (result == rstFail)
            return TTrafficLight::Fail;
        if (result == rstCaution)
            light = TTrafficLight::Caution;
        else if (result == rstPass && light != TTrafficLight::Caution)
            light = TTrafficLight::Pass;
    }
    return light;
}

TTrafficLight SetTrafficLightOf(std::span<const TResultsStatus> Results, bool ReadWhole)
{
    const TTrafficLight light = CombinedTrafficLight(Results);
    // Example: a set read only in part with a Caution gives None, with a Fail gives Fail.
    return ReadWhole || light == TTrafficLight::Fail ? light : TTrafficLight::None;
}
