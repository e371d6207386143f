#pragma once
// The graph settings each result tab remembers: zoom and diagnostic traces, handed to the graph by the
// display refresh and carried over by linked tab changes.

struct TTabViewState {
    double Zoom = 0.5;
    bool ShowDiagnostics = true;
};
