#pragma once
// Linked tabs: when the user switches between the streams of one set, the tab now shown takes over the
// viewing position of the tab shown before, so that both streams are compared at the same place.
#include "results/controller/ZebController.h"

// Copies From's cursor, mask overlay, caution band and marked section (as CarryMarks) to To. A cursor
// on From's last frame goes to To's last frame; any other cursor is clamped to To's frames.
void CarryViewingPosition(const TZebController& From, TZebController& To);

// Copies From's marked section to To, clamped to To's frames. From's marks covering its whole set
// clear To's marks. A mark set or cleared on a linked tab reaches the other tabs this way at once.
void CarryMarks(const TZebController& From, TZebController& To);
