#pragma once
// Whether a result set was read whole: the one rule that the verdicts of the information grids, the
// traffic light and the window's icon follow, so that a verdict of part of a set never passes for the
// whole set's.
#include <cstdint>
#include <span>

class TZebController;

// Whether the streams read so far make the whole set: every stream of the set's test type is loaded
// (Streams may hold nullptr for one that is not, and may leave out those after the last loaded one),
// none has records left unread behind a damaged record, none holds another analysis or is marked for
// deletion, none was left by a writer that stopped short, and each whose writer has finished holds
// its expected total (or has none). A stream still being written may be short of its total.
bool SetReadWhole(std::span<const TZebController* const> Streams);

// How much of its analysis a set shows, as the suffix and fill of its verdict tell.
enum class TSetCompleteness : uint8_t {
    Whole,     // read whole, and no stream is still being written
    Partial,   // not read whole, and no stream is still being written
    Analysing, // a stream is still being written
};
TSetCompleteness CompletenessOf(std::span<const TZebController* const> Streams);
// The same for one stream on its own (a tab's summary), whatever its set's other streams.
TSetCompleteness StreamCompleteness(const TZebController& Stream);
