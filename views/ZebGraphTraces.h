#pragma once
// The traces of the graph: subliminal marks, the luminance, red, spatial and extended-failure values,
// and the ld and rd diagnostics, drawn inside the plot's clip.
//
// Each trace joins a frame's value at the frame's x to the previous one (the diagnostics step at the
// frame's x instead, with a zigzag where an event repeats a value); segments wholly on the baseline are
// left out. At small zooms a pixel column holds up to a thousand frames: their vertical segments are
// gathered into the pixels they cover and drawn as one span per column, and the frames inside a column
// are read from the result set's summary of trace extremes rather than one by one, so a paint costs
// about the same whatever the number of frames shown: the same pixels as drawing every segment of
// every frame.
#include "views/ZebCanvas.h"
#include "views/ZebGraphGeometry.h"

#include <array>

class TZebController;

enum TZebTrace {
    trLuminance = 0,
    trRed = 1,
    trSpatial = 2,
    trExtended = 3,
    trSubliminals = 4
};

struct TZebTraceStyle {
    std::array<bool, 5> ShowTrace{true, true, true, true, true}; // indexed by TZebTrace
    bool ShowDiagnostics = true;
    TColour LdColour = MakeColour(66, 195, 66);
    TColour RdColour = MakeColour(255, 162, 165);
};

// The trace colours, in drawing order of the value traces.
inline constexpr std::array<TColour, 4> ValueTraceColours{clGreen, clRed, clBlue, clBlack};
inline constexpr TColour SubliminalFill = clYellow;

// Draws the traces with the canvas's pen colour as the outline of the subliminal marks. The canvas is
// clipped to the plot by the caller.
void PaintGraphTraces(TZebCanvas& canvas, const TZebController& controller, const TZebGraphGeometry& geometry,
    const TZebGraphWindow& window, const TZebTraceStyle& style);
