// Whether a result set was read whole, and how complete its verdict says it is.
#include "results/controller/SetCompleteness.h"

#include <algorithm>

#include "results/controller/ZebController.h"

namespace {

// The stream was read to its end and holds what its header expects, or is still being written.
bool StreamReadWhole(const TZebController& Stream)
{
    // Following counts as read whole at once, since a stream still being written may be short of
    // its total; NotLoaded and Finished go on to the record and frame checks, and the other
    // conditions never count as whole.
    switch (Stream.Condition()) {
    case TStreamCondition::Following:
        return true;
    case TStreamCondition::NotLoaded:
    case TStreamCondition::Finished:
        break;
    case TStreamCondition::WriterStopped:
    case TStreamCondition::MarkedForDeletion:
    case TStreamCondition::AnotherAnalysis:
        return false;
    }
    // A total of 0 expects nothing, so only unread records decide; with a total of 100, 90 frames
    // read is not whole.
    const uint32_t total = Stream.GetFrameTotal();
    return Stream.RecordsLeftUnread() == 0 &&
        (total == 0 || int64_t(Stream.GetFrameCount()) >= int64_t(total));
}

bool AnyBeingWritten(std::span<const TZebController* const> Streams)
{
    return std::any_of(Streams.begin(), Streams.end(),
        [](const TZebController* Stream) { return Stream && Stream->State() == zebsAnalysing; });
}

TSetCompleteness Completeness(bool ReadWhole, bool BeingWritten)
{
    // Being written wins over being read whole: one growing stream makes the whole set Analysing.
    if (BeingWritten)
        return TSetCompleteness::Analysing;
    return ReadWhole ? TSetCompleteness::Whole : TSetCompleteness::Partial;
}

} // namespace

// Each non-null entry counts as loaded, and the first one's file count stands for the set's, so 2
// loaded of 3 is not whole; an empty or all-null span never is.
bool SetReadWhole(std::span<const TZebController* const> Streams)
{
    const auto first = std::find_if(
        Streams.begin(), Streams.end(), [](const TZebController* Stream) { return Stream != nullptr; });
    if (first == Streams.end())
        return false;
    const auto loaded = std::count_if(
        Streams.begin(), Streams.end(), [](const TZebController* Stream) { return Stream != nullptr; });
    return loaded >= (*first)->GetResultsFileCount() &&
        std::all_of(first, Streams.end(),
            [](const TZebController* Stream) { return !Stream || StreamReadWhole(*Stream); });
}

TSetCompleteness CompletenessOf(std::span<const TZebController* const> Streams)
{
    return Completeness(SetReadWhole(Streams), AnyBeingWritten(Streams));
}

TSetCompleteness StreamCompleteness(const TZebController& Stream)
{
    // The stream alone, as a span of one, so its set's other streams play no part.
    const TZebController* const streams[] = {&Stream};
    return Completeness(StreamReadWhole(Stream), AnyBeingWritten(streams));
}
