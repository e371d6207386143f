// The copy of the viewing position between linked tabs.
#include "app/rules/TabLinking.h"

namespace {

int64_t LastFrame(const TZebController& Controller) { return int64_t(Controller.GetFrameCount()) - 1; }

} // namespace

void CarryViewingPosition(const TZebController& From, TZebController& To)
{
    // SetCurrentFrame clamps, so the frame count lands on To's last frame.
    if (From.GetCurrentFrame() == LastFrame(From))
        To.SetCurrentFrame(To.GetFrameCount());
    else
        To.SetCurrentFrame(From.GetCurrentFrame());

    To.SetOverlayMask(From.OverlayMask());
    To.SetCautionsEnabled(From.CautionsEnabled());
    CarryMarks(From, To);
}

void CarryMarks(const TZebController& From, TZebController& To)
{
    if (From.GetMarkedStart() == 0 && From.GetMarkedEnd() == LastFrame(From)) {
        To.ClearMarks();
    } else {
        // End, then start: both setters clamp to To's frames and keep the start at or before the end.
        To.SetMarkedEnd(From.GetMarkedEnd());
        To.SetMarkedStart(From.GetMarkedStart());
    }
}
