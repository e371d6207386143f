#pragma once
// The advanced page's table: the diagnostic values of one result set's current frame (luminance and
// red transition counts, flash areas and contrasts, extended flash warnings) with their units, and
// three rows whose meaning depends on the analysis standard. Results files before version 9 hold no
// such diagnostics and show "N/A".
//
// The labels of the standard's rows and the units are built when the controller is handed over; the
// values at every paint, from the current frame's record. The controller is borrowed; whoever frees it
// hands the grid its successor (or nullptr) first.
#include "views/ZebInformationGridBase.h"

#include <array>
#include <string>

class TZebController;

class TZebAdvancedInformationGrid : public TZebInformationGridBase {
    Q_OBJECT

public:
    explicit TZebAdvancedInformationGrid(QWidget* parent = nullptr);

    TZebController* Controller() const { return FController; }
    // Stores the controller, rebuilds labels and units from it and schedules a repaint (also for
    // nullptr). The main window calls it at every display refresh.
    void SetController(TZebController* controller);

    // The units the controller's set takes (empty without a controller).
    const std::string& LumContrastUnit() const { return FLumContrastUnit; }
    const std::string& ExtendedWindow() const { return FExtendedWindow; }
    const std::string& RedContrastLimit() const { return FRedContrastLimit; }
    const std::string& SpatialContrastUnit() const { return FSpatialContrastUnit; }

    static constexpr TColour LabelColour = clSkyBlue;
    static constexpr TColour ValueColour = MakeColour(192, 220, 192);

protected:
    void BuildCells() override;

private:
    void BuildLabels();
    void BuildValues();
    // The values of the current frame's record, when it exists.
    void UpdateFrameValues();
    // The unit text behind row r's value.
    std::string AppendedText(int row) const;
    // The area-pair rows of a "ZEB-NG_DS" set are shown (the set has at most two analysed regions).
    bool ShowsAreaPairs() const;

    TZebController* FController = nullptr;
    std::array<std::string, 12> FLabels;
    std::array<std::string, 12> FValues;
    std::string FLumContrastUnit;
    std::string FExtendedWindow;
    std::string FRedContrastLimit;
    std::string FSpatialContrastUnit;
};
