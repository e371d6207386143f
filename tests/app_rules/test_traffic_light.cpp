// The traffic light's verdict over one or several streams.
#include "app/rules/TrafficLight.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each case expects the worst verdict among the streams, Fail over Caution over Pass, whatever
// their order; an empty list or only rstNone gives None.
TEST(TrafficLight, CombinesTheStreamsVerdicts)
{
    struct TCase {
        std::vector<TResultsStatus> Results;
        TTrafficLight Light;
    };
    const TCase cases[] = {
        {{}, TTrafficLight::None},
        {{rstNone}, TTrafficLight::None},
        {{rstPass}, TTrafficLight::Pass},
        {{rstPass, rstCaution}, TTrafficLight::Caution},
        {{rstCaution, rstPass}, TTrafficLight::Caution},
        {{rstPass, rstFail, rstCaution}, TTrafficLight::Fail},
        {{rstCaution, rstFail}, TTrafficLight::Fail},
        {{rstPass, rstPass, rstPass}, TTrafficLight::Pass},
    };
    for (const TCase& c : cases) {
        // The streamed size tells which case failed, since no two cases share a length.
        EXPECT_EQ(CombinedTrafficLight(c.Results), c.Light) << c.Results.size();
        // With true as its second argument, SetTrafficLightOf is expected to agree with
        // CombinedTrafficLight on every case.
        EXPECT_EQ(SetTrafficLightOf(c.Results, true), c.Light) << c.Results.size();
    }
    EXPECT_EQ(TrafficLightOf(rstFail), TTrafficLight::Fail);
    EXPECT_EQ(TrafficLightOf(rstNone), TTrafficLight::None);
}

TEST(TrafficLight, ASetNotReadWholeShowsOnlyAFailOfWhatWasRead)
{
    struct TCase {
        std::vector<TResultsStatus> Results;
        TTrafficLight Light;
    };
    // Pass and Caution both give None here, while a single rstFail among passes still gives Fail.
    const TCase cases[] = {
        {{rstNone}, TTrafficLight::None},
        {{rstPass}, TTrafficLight::None},
        {{rstPass, rstCaution}, TTrafficLight::None},
        {{rstPass, rstFail}, TTrafficLight::Fail},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SetTrafficLightOf(c.Results, false), c.Light) << c.Results.size();
}

} // namespace
