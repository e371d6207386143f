#pragma once
// Linked tabs: when the user switches between the streams of one set, the tab now shown takes over the
// viewing position of the tab shown before, so that both streams are compared at the same place.
#include "results/controller/ZebController.h"

// Copies From's cursor, mask overlay, caution band and marked section to To. A cursor on From's last
// frame goes to To's last frame; any other cursor and the marks are clamped to To's frames. From's
// marks covering its whole set clear To's marks.
void CarryViewingPosition(const TZebController& From, TZebController& To);
