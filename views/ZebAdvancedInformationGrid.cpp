// The advanced grid's labels and units per analysis standard, its per-frame values and its cells.
#include "views/ZebAdvancedInformationGrid.h"

#include "results/controller/ZebController.h"
#include "results/model/TimeCodeUtils.h"
#include "settings/ResourceStrings.h"
#include "settings/TextFormat.h"

namespace {

// rsTransitions wraps a count (Transitions(3) gives "3 transitions"). rsTransitions2 is the suffix
// appended after the raw diagnostic values in rows 0 and 4.
TResourceString rsTransitions{"zebadvancedinformationgrid.rstransitions", "%s transitions"};
TResourceString rsNA{"zebadvancedinformationgrid.rsna", "N/A"};
TResourceString rsTransitions2{"zebadvancedinformationgrid.rstransitions2", " transitions"};
TResourceString rsLuminanceDiagnostic{
    "zebadvancedinformationgrid.rsluminancediagnostic", "Luminance Diagnostic"};
TResourceString rsLuminanceFlashArea{
    "zebadvancedinformationgrid.rsluminanceflasharea", "Luminance Flash Area"};
TResourceString rsLuminanceFlashContra{
    "zebadvancedinformationgrid.rsluminanceflashcontra", "Luminance Flash Contrast"};
TResourceString rsExtendedFlashWarning{
    "zebadvancedinformationgrid.rsextendedflashwarning", "Extended Flash Warnings"};
TResourceString rsRedDiagnostic{"zebadvancedinformationgrid.rsreddiagnostic", "Red Diagnostic"};
TResourceString rsRedFlashArea{"zebadvancedinformationgrid.rsredflasharea", "Red Flash Area"};
TResourceString rsRedFlashContrast{"zebadvancedinformationgrid.rsredflashcontrast", "Red Flash Contrast"};
TResourceString rsSpatialPatternArea{
    "zebadvancedinformationgrid.rsspatialpatternarea", "Spatial Pattern Area"};
TResourceString rsSpatialPatternContra{
    "zebadvancedinformationgrid.rsspatialpatterncontra", "Spatial Pattern Contrast"};
TResourceString rs10IREFlashDiagnostic{
    "zebadvancedinformationgrid.rs10ireflashdiagnostic", "10 IRE Flash Diagnostic"};
TResourceString rs20IREFlashDiagnostic{
    "zebadvancedinformationgrid.rs20ireflashdiagnostic", "20 IRE Flash Diagnostic"};
TResourceString rs10To20IRE{"zebadvancedinformationgrid.rs10to20ire", "10-20 IRE Flash Diagnostic"};
TResourceString rsSceneChanges{"zebadvancedinformationgrid.rsscenechanges", "Scene Changes"};
TResourceString rsLuminanceFlashAreas{
    "zebadvancedinformationgrid.rsluminanceflashareas", "Luminance Flash Areas"};
TResourceString rsRedFlashAreas{"zebadvancedinformationgrid.rsredflashareas", "Red Flash Areas"};
TResourceString rsSpatialPatternAreas{
    "zebadvancedinformationgrid.rsspatialpatternareas", "Spatial Pattern Areas"};
// Filled with FExtendedWindow for row 3; an empty window gives "/ frames".
TResourceString rsFrames{"zebadvancedinformationgrid.rsframes", "/%s frames"};

// Analysis standards with rows of their own.
constexpr uint8_t StandardZebNG = 1;
constexpr uint8_t StandardJapanNAB2006 = 3;
constexpr uint8_t StandardZebNGDS = 4;
// Algorithm 3.0 (major version in the high nibble).
constexpr uint8_t Algorithm30 = 0x30;

// Frames in five seconds at the mode's nominal rate; empty without a mode or for an unknown one.
std::string FiveSecondsOfFrames(TTimeCodeMode mode)
{
    // Relies on the order of the mode enum: TCM_NONE and any value past TCM_60 give an empty
    // string. If a mode's nominal rate is 25, the result is "125".
    return mode == TCM_NONE || mode > TCM_60 ? std::string()
                                             : std::to_string(5 * TimeCodeFramesPerSecond(mode));
}

std::string Transitions(int value) { return FormatText(rsTransitions, {std::to_string(value)}); }

// "12% 3%".
std::string AreaPair(const uint8_t (&pair)[2])
{
    // The uint8_t values go to to_string as integers, so they print as numbers rather than
    // characters.
    return std::to_string(pair[0]) + "% " + std::to_string(pair[1]) + "%";
}

} // namespace

TZebAdvancedInformationGrid::TZebAdvancedInformationGrid(QWidget* parent)
    : TZebInformationGridBase(parent)
{
    // Gives the grid its default labels before any controller is set.
    BuildLabels();
}

// BuildLabels must run first. It resets rows 9 to 11 and the units, so nothing from the previous
// controller's standard survives. BuildValues then fills them for the new one.
void TZebAdvancedInformationGrid::SetController(TZebController* controller)
{
    FController = controller;
    BuildLabels();
    BuildValues();
    update();
}

void TZebAdvancedInformationGrid::BuildLabels()
{
    // Twelve rows: rows 9 to 11 are blank and filled only by the NAB 2006 and NG DS branches of
    // BuildValues.
    FLabels = {rsLuminanceDiagnostic, rsLuminanceFlashArea, rsLuminanceFlashContra, rsExtendedFlashWarning,
        rsRedDiagnostic, rsRedFlashArea, rsRedFlashContrast, rsSpatialPatternArea, rsSpatialPatternContra, "",
        "", ""};
    FValues = {};
    FLumContrastUnit.clear();
    FExtendedWindow.clear();
    FRedContrastLimit.clear();
    FSpatialContrastUnit.clear();
}

// True for results of algorithm versions earlier than 3.0, or for 3.0 and later with crop 2 but no
// crop 3. For example, version 0x31 with both crops gives false. Callers must have a controller.
bool TZebAdvancedInformationGrid::ShowsAreaPairs() const
{
    return FController->GetAnalysisAlgorithmVersion() < Algorithm30 ||
        (FController->HasCrop2() && !FController->HasCrop3());
}

void TZebAdvancedInformationGrid::BuildValues()
{
    if (!FController)
        return;
    const TZebController& controller = *FController;
    const uint8_t version = controller.ResultsFileVersion();
    // Used for the luminance contrast of ZebNG and for both contrasts of the default standards: "
    // cd" for files older than version 10, "/20" from version 10 on.
    const std::string contrastUnit = version < 10 ? " cd" : "/20";
    // Shown in row 6 as "/20", or "/10" under NAB 2006.
    FRedContrastLimit = "20";
    switch (controller.GetAnalysisStandard()) {
    case StandardJapanNAB2006:
        // Uses the same condition that UpdateFrameValues uses to pick IRE10Transitions, so the
        // label and the value must be changed together.
        FLabels[9] = version < 16 || controller.GetAnalysisAlgorithmVersion() < Algorithm30
            ? rs10IREFlashDiagnostic
            : rs10To20IRE;
        FLabels[10] = rs20IREFlashDiagnostic;
        FLabels[11] = rsSceneChanges;
        FRedContrastLimit = "10";
        FLumContrastUnit = " IRE";
        FSpatialContrastUnit = " IRE";
        break;
    case StandardZebNGDS:
        // Without area pairs, rows 9 to 11 keep their blank labels.
        if (ShowsAreaPairs()) {
            FLabels[9] = rsLuminanceFlashAreas;
            FLabels[10] = rsRedFlashAreas;
            FLabels[11] = rsSpatialPatternAreas;
        }
        FLumContrastUnit = " cd";
        FSpatialContrastUnit = "/17";
        break;
    case StandardZebNG:
        FLumContrastUnit = contrastUnit;
        FSpatialContrastUnit = "/17";
        break;
    default:
        FLumContrastUnit = contrastUnit;
        FSpatialContrastUnit = contrastUnit;
        break;
    }
    // Computed for every standard, because row 3's suffix always uses it.
    FExtendedWindow = FiveSecondsOfFrames(controller.GetTimeCodeMode());
}

// Reads the controller's current frame. With no frame, FValues keeps whatever it held. Files older
// than version 9 show only the two diagnostics and "N/A" for the other measures.
void TZebAdvancedInformationGrid::UpdateFrameValues()
{
    if (!FController)
        return;
    const TZebController& controller = *FController;
    const TResultsFrame* frame = controller.GetFrame(controller.GetCurrentFrame());
    if (!frame)
        return;
    const TResultsFrame r = *frame; // packed: read the fields by value
    const uint8_t standard = controller.GetAnalysisStandard();
    const uint8_t version = controller.ResultsFileVersion();
    if (version < 9) {
        const std::string na = rsNA;
        FValues = {
            std::to_string(r.LumDiagnostic), na, na, na, std::to_string(r.RedDiagnostic), na, na, na, na};
        if (standard == StandardJapanNAB2006) {
            FValues[9] = Transitions(r.LumDiagnostic);
            // Chained assignment: both rows get "N/A".
            FValues[10] = FValues[11] = na;
        } else if (standard == StandardZebNGDS) {
            FValues[9] = FValues[10] = FValues[11] = na;
        }
        return;
    }
    FValues = {std::to_string(r.LumDiagnostic), std::to_string(r.LumArea), std::to_string(r.LumContrast),
        std::to_string(r.ExtendedWarnings), std::to_string(r.RedDiagnostic), std::to_string(r.RedArea),
        std::to_string(r.RedContrast), std::to_string(r.SpatialArea), std::to_string(r.SpatialContrast)};
    if (standard == StandardJapanNAB2006) {
        // Must stay in step with the label choice in BuildValues.
        const bool tenIre = version >= 16 && controller.GetAnalysisAlgorithmVersion() >= Algorithm30;
        FValues[9] = Transitions(tenIre ? r.IRE10Transitions : r.LumDiagnostic);
        FValues[10] = Transitions(r.IRE20Transitions);
        FValues[11] = std::to_string(r.SceneChanges);
    } else if (standard == StandardZebNGDS && ShowsAreaPairs()) {
        FValues[9] = AreaPair(r.LumAreaPair);
        FValues[10] = AreaPair(r.RedAreaPair);
        FValues[11] = AreaPair(r.SpatialAreaPair);
    }
}

// The suffix shown after a row's value. Rows 0 and 4 always get " transitions". For files older
// than version 9 the other rows show N/A, so they get nothing. For example, row 3 at a 25-frame
// mode reads "1/125 frames", and row 6 under NAB 2006 reads "/10".
std::string TZebAdvancedInformationGrid::AppendedText(int row) const
{
    if (!FController)
        return "";
    if (row == 0 || row == 4)
        return rsTransitions2;
    if (FController->ResultsFileVersion() < 9)
        return "";
    switch (row) {
    case 1:
    case 5:
    case 7:
        return " %";
    case 2:
        return FLumContrastUnit;
    case 3:
        return FormatText(rsFrames, {FExtendedWindow});
    case 6:
        return "/" + FRedContrastLimit;
    case 8:
        return FSpatialContrastUnit;
    default:
        return "";
    }
}

void TZebAdvancedInformationGrid::BuildCells()
{
    // Values are refreshed from the current frame on each build, so the cells follow the current
    // frame. FLabels and FValues need at least RowCount entries.
    UpdateFrameValues();
    for (int row = 0; row < GridLayout::RowCount; ++row) {
        AddLabelCell(row, FLabels[row], LabelColour);
        AddValueCell(row, FValues[row] + AppendedText(row), ValueColour);
    }
}
