// Whether a set was read whole, over the streams of its test type: the one rule of the grids' suffix,
// the traffic light and the icon.
#include "results/controller/SetCompleteness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "results/controller/ZebController.h"
#include "results/files/ResultsFormat.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"

namespace {

// How one stream of the set stands, as its file and its writer left it.
enum class TStream {
    Whole,     // finished, holding its expected total
    NoTotal,   // finished, its header expecting no total
    Short,     // finished, 300 of 450 records
    Damaged,   // finished, a misnumbered record with records behind it
    Analysing, // its writer is busy, short of its total
    Stopped,   // its writer went quiet short of its total, its busy bit set
    Missing,   // not loaded
};

class SetCompleteness : public ::testing::Test {
protected:
    TTempDirectory Dir;
    std::vector<std::unique_ptr<TZebController>> Loaded;

    // A controller of stream `index` of a three-stream set, as the window leaves it after loading.
    TZebController* Load(TStream stream, int index)
    {
        if (stream == TStream::Missing)
            return nullptr;
        TFixtureResultsFile file;
        file.Header.TestType = tt3DS;
        file.Header.FrameTotal = stream == TStream::NoTotal ? 0 : 450;
        file.Records = NumberedFixtureRecords(0, stream == TStream::Short ? 300 : 450);
        if (stream == TStream::Damaged)
            file.Records[200].FrameNumber = 7;
        if (stream == TStream::Analysing || stream == TStream::Stopped) {
            file.Header.StatusWord = ResultsStatusFlag::BusyWriting;
            file.Records.resize(300);
        }
        const std::string name = Dir.File("stream" + std::to_string(index) + ".vxr");
        file.WriteTo(name);
        auto controller = std::make_unique<TZebController>(name, index);
        EXPECT_TRUE(controller->Open());
        controller->ReadNewFrames();
        controller->StartWatching();
        if (stream == TStream::Stopped)
            controller->UpdateLiveState(true);
        Loaded.push_back(std::move(controller));
        return Loaded.back().get();
    }
};

TEST_F(SetCompleteness, EveryStreamOfTheSetIsWeighed)
{
    using enum TStream;
    struct TCase {
        std::vector<TStream> Streams;
        bool ReadWhole;
        TSetCompleteness Completeness;
    };
    const TCase cases[] = {
        {{Whole, Whole, Whole}, true, TSetCompleteness::Whole},
        {{Whole, NoTotal, Whole}, true, TSetCompleteness::Whole},
        {{Whole, Short, Whole}, false, TSetCompleteness::Partial},
        {{Whole, Whole, Damaged}, false, TSetCompleteness::Partial},
        {{Whole, Stopped, Whole}, false, TSetCompleteness::Partial},
        {{Whole, Missing, Whole}, false, TSetCompleteness::Partial},
        {{Missing, Whole, Whole}, false, TSetCompleteness::Partial},
        {{Whole, Whole}, false, TSetCompleteness::Partial}, // the third stream left out of the list
        {{Whole, Analysing, Whole}, true, TSetCompleteness::Analysing},
        {{Analysing, Analysing, Analysing}, true, TSetCompleteness::Analysing},
        {{Analysing, Damaged, Whole}, false, TSetCompleteness::Analysing},
        {{Analysing, Missing, Whole}, false, TSetCompleteness::Analysing},
        {{Missing, Missing, Missing}, false, TSetCompleteness::Partial},
    };
    for (const TCase& c : cases) {
        std::vector<const TZebController*> streams;
        std::string name;
        for (const TStream stream : c.Streams) {
            streams.push_back(Load(stream, int(streams.size())));
            name += std::to_string(int(stream)) + " ";
        }
        EXPECT_EQ(SetReadWhole(streams), c.ReadWhole) << name;
        EXPECT_EQ(CompletenessOf(streams), c.Completeness) << name;
    }
}

// A tab's own summary weighs its stream alone, whatever the set's other streams.
TEST_F(SetCompleteness, AStreamOnItsOwn)
{
    using enum TStream;
    const std::pair<TStream, TSetCompleteness> cases[] = {
        {Whole, TSetCompleteness::Whole},
        {NoTotal, TSetCompleteness::Whole},
        {Short, TSetCompleteness::Partial},
        {Damaged, TSetCompleteness::Partial},
        {Stopped, TSetCompleteness::Partial},
        {Analysing, TSetCompleteness::Analysing},
    };
    for (const auto& [stream, completeness] : cases)
        EXPECT_EQ(StreamCompleteness(*Load(stream, 0)), completeness) << int(stream);
}

} // namespace
