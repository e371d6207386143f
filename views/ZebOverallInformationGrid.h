#pragma once
// The overall page's table for a result set of several streams (one results file and one tab each):
// the status, source, title, timecode and lengths of the first stream, one verdict over all streams,
// and per stream, in one column headed by its tab title, the frames at or above 0.5 of each test.
//
// The grid keeps no results: every paint rebuilds its texts from the controllers (counters only, plus
// the first stream's current and last record). The controllers are borrowed: the main window clears
// the grid (or replaces them) before it frees them.
#include "views/ZebInformationGridBase.h"

#include <array>
#include <string>
#include <vector>

class TZebController;

class TZebOverallInformationGrid : public TZebInformationGridBase {
    Q_OBJECT

public:
    static constexpr int MaxStreams = 3;

    explicit TZebOverallInformationGrid(QWidget* parent = nullptr);

    // Appends the next stream, in tab order; a non-null one schedules a repaint. Streams beyond the
    // third are ignored.
    void AddController(TZebController* controller);
    // Forgets the streams without repainting; the next paint then draws nothing but the background.
    void Clear();
    const std::vector<TZebController*>& Controllers() const { return FControllers; }

    // The verdict last built.
    bool IsFail() const { return FRows.IsFail; }
    bool IsCaution() const { return FRows.IsCaution; }

    static constexpr TColour LabelColour = MakeColour(160, 160, 190);
    static constexpr TColour ValueColour = MakeColour(240, 210, 180);

    // Horizontal step between the stream columns for n streams in a grid of width W.
    static int ColumnStep(int W, int n);

protected:
    void BuildCells() override;

private:
    void ResetTexts();
    void UpdateTexts();

    std::vector<TZebController*> FControllers;
    std::vector<TControllerIdentity> FBuiltFrom;
    std::array<std::string, 12> FLabels;
    TStatusRows FRows;                                               // rows 0-6
    std::array<std::array<std::string, MaxStreams>, 5> FStreamTexts; // rows 7-11, one cell per stream
};
