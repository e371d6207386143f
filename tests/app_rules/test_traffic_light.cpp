// The traffic light's verdict over one or several streams.
#include "app/rules/TrafficLight.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

TEST(TrafficLight, CombinesTheStreamsVerdicts)
{
    struct TCase {
        std::vector<TResultsStatus> Results;
        uint8_t Light;
    };
    const TCase cases[] = {
        {{}, 0},
        {{rstNone}, 0},
        {{rstPass}, 1},
        {{rstPass, rstCaution}, 2},
        {{rstCaution, rstPass}, 2},
        {{rstPass, rstFail, rstCaution}, 3},
        {{rstCaution, rstFail}, 3},
        {{rstPass, rstPass, rstPass}, 1},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CombinedTrafficLight(c.Results), c.Light) << c.Results.size();
    EXPECT_EQ(TrafficLightOf(rstFail), 3);
    EXPECT_EQ(TrafficLightOf(rstNone), 0);
}

TEST(TrafficLight, ASetWithRecordsUnreadShowsOnlyAFailOfWhatWasRead)
{
    const std::pair<uint8_t, uint8_t> cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 3}};
    for (const auto& [light, shown] : cases)
        EXPECT_EQ(TrafficLightWithRecordsUnread(light), shown) << int(light);
}

} // namespace
