#pragma once
// The summary page's table: twelve rows of label and value for one result set: its state, source,
// title, analysis timecode, marked and recorded lengths, the verdict of the marked range (coloured),
// and the failure counts of the four tests, or, while the caution band is shown, the flash tests'
// frames per value band.
//
// The grid keeps no results: every paint rebuilds its texts from the controller (counters only, plus
// the current and the last record). The controller is borrowed; whoever frees it hands the grid its
// successor (or nullptr) first.
#include "views/ZebInformationGridBase.h"

#include <array>
#include <span>
#include <string>

class TZebController;

class TZebSummaryInformationGrid : public TZebInformationGridBase {
    Q_OBJECT

public:
    explicit TZebSummaryInformationGrid(QWidget* parent = nullptr);

    TZebController* Controller() const { return FController; }
    // Stores the controller; a non-null one schedules a repaint, nullptr does not.
    void SetController(TZebController* controller);

    // The verdict last built.
    bool IsFail() const { return FRows.IsFail; }
    bool IsCaution() const { return FRows.IsCaution; }

    static constexpr TColour LabelColour = MakeColour(80, 190, 185);
    static constexpr TColour ValueColour = clSilver;

protected:
    void BuildCells() override;

private:
    // Every text back to its state without results.
    void BuildLabels();
    // The texts from the controller (a reset first when it is another set, or one without records).
    void BuildValues();
    // The status rows weigh a set's streams: this grid's set is its one stream (nullptr without one).
    std::span<const TZebController* const> Streams() const { return {&FController, 1}; }

    TZebController* FController = nullptr;
    TControllerIdentity FBuiltFrom;
    std::array<std::string, 12> FLabels;
    TStatusRows FRows;                                    // rows 0-6
    std::array<std::string, 4> FResultTexts;              // rows 7-10, results mode
    std::array<std::array<std::string, 3>, 4> FBandTexts; // rows 7-10, diagnostics mode
    std::string FExtendedText;                            // row 11
};
