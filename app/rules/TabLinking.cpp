// The copy of the viewing position between linked tabs.
#include "app/rules/TabLinking.h"

void CarryViewingPosition(const TZebController& From, TZebController& To)
{
    const int64_t FromLast = int64_t(From.GetFrameCount()) - 1;
    // SetCurrentFrame clamps, so the frame count lands on To's last frame.
    if (From.GetCurrentFrame() == FromLast)
        To.SetCurrentFrame(To.GetFrameCount());
    else
        To.SetCurrentFrame(From.GetCurrentFrame());

    To.SetOverlayMask(From.OverlayMask());
    To.SetCautionsEnabled(From.CautionsEnabled());

    if (From.GetMarkedStart() == 0 && From.GetMarkedEnd() == FromLast) {
        To.ClearMarks();
    } else {
        // End, then start: both setters clamp to To's frames and keep the start at or before the end.
        To.SetMarkedEnd(From.GetMarkedEnd());
        To.SetMarkedStart(From.GetMarkedStart());
    }
}
