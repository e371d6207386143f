// The summary grid's texts from one controller and its rows of cells.
#include "views/ZebSummaryInformationGrid.h"

#include "results/controller/ZebController.h"
#include "settings/ResourceStrings.h"
#include "views/Rounding.h"

namespace {

// These keys carry the zebinformationgrid prefix, separate from the overall grid's keys.
TResourceString rsStatus{"zebinformationgrid.rsstatus", "Status"};
TResourceString rsVideoSource{"zebinformationgrid.rsvideosource", "Video Source"};
TResourceString rsFileName{"zebinformationgrid.rsfilename", "Title"};
TResourceString rsAnalysisTimecode{"zebinformationgrid.rsanalysistimecode", "Analysis Timecode"};
TResourceString rsMarkedLength{"zebinformationgrid.rsmarkedlength", "Marked Length"};
TResourceString rsRecordedLength{"zebinformationgrid.rsrecordedlength", "Recorded Length"};
TResourceString rsAnalysisStatus{"zebinformationgrid.rsanalysisstatus", "Analysis Status"};
TResourceString rsIdle{"zebinformationgrid.rsidle", "Idle"};
TResourceString rsViewingSavedAnalysis{"zebinformationgrid.rsviewingsavedanalysis", "Viewing Saved Analysis"};
TResourceString rsSavedAnalysis{"zebinformationgrid.rssavedanalysis", "Saved Analysis"};
TResourceString rsAnalysing{"zebinformationgrid.rsanalysing", "Analysing..."};
TResourceString rsMovieFile{"zebinformationgrid.rsmoviefile", "Movie File"};
TResourceString rsAnErrorOccurred{"zebinformationgrid.rsanerroroccurred", "An Error Occurred"};
TResourceString rsUnknownState{"zebinformationgrid.rsunknownstate", "Unknown State"};
TResourceString rsNone{"zebinformationgrid.rsnone", "None"};
TResourceString rsNA{"zebinformationgrid.rsna", "N/A"};
TResourceString rsDiagnostics{"zebinformationgrid.rsdiagnostics", "Diagnostics"};
TResourceString rsRedFlash{"zebinformationgrid.rsredflash", "Red Flash"};
TResourceString rsSpatialPatterns{"zebinformationgrid.rsspatialpatterns", "Spatial Patterns"};
TResourceString rsLuminanceFlash{"zebinformationgrid.rsluminanceflash", "Luminance Flash"};
TResourceString rsExtendedFailure{"zebinformationgrid.rsextendedfailure", "Extended Failure"};
TResourceString rsFailures05{"zebinformationgrid.rsfailures05", "Failures (>=0.5)"};
TResourceString rsResults{"zebinformationgrid.rsresults", "Results"};
TResourceString rsFail{"zebinformationgrid.rsfail", "FAIL"};
TResourceString rsCaution{"zebinformationgrid.rscaution", "CAUTION"};
TResourceString rsPass{"zebinformationgrid.rspass", "PASS"};
TResourceString rsPartialResults{"zebinformationgrid.rspartialresults", "%s (PARTIAL RESULTS)"};
TResourceString rsAnalysing2{"zebinformationgrid.rsanalysing2", "%s (ANALYSING)"};
TResourceString rsSelection{"zebinformationgrid.rsselection", "%s (Marked Section)"};
TResourceString rsFrames{"zebinformationgrid.rsframes", "frames"};
TResourceString rsIncidents{"zebinformationgrid.rsincidents", "incidents"};

// The texts are given by position and must follow the order of TStatusRowTexts' members. The seven
// labels fill status rows 0-6.
const TStatusRowTexts StatusTexts{
    {&rsStatus, &rsVideoSource, &rsFileName, &rsAnalysisTimecode, &rsMarkedLength, &rsRecordedLength,
        &rsAnalysisStatus},
    rsIdle,
    rsViewingSavedAnalysis,
    rsSavedAnalysis,
    rsAnalysing,
    rsMovieFile,
    rsAnErrorOccurred,
    rsUnknownState,
    rsNone,
    rsNA,
    rsPass,
    rsCaution,
    rsFail,
    rsPartialResults,
    rsAnalysing2,
    rsSelection,
};

// The band headers are the same in every language.
const std::array<std::string, 3> BandHeaders{">0.7", "0.5-0.6", "0.3-0.4"};

// "3 incidents / 12 frames".
std::string IncidentText(int32_t onsets, int32_t frames)
{
    return std::to_string(onsets) + " " + rsIncidents.Text() + " / " + std::to_string(frames) + " " +
        rsFrames.Text();
}

} // namespace

TZebSummaryInformationGrid::TZebSummaryInformationGrid(QWidget* parent)
    : TZebInformationGridBase(parent)
{
    // Labels and zero texts are ready before any controller is handed over.
    BuildLabels();
}

void TZebSummaryInformationGrid::SetController(TZebController* controller)
{
    // Handing over null schedules no repaint; the next paint's BuildValues then goes back to the
    // zero texts.
    FController = controller;
    if (controller)
        update();
}

void TZebSummaryInformationGrid::BuildLabels()
{
    // Rows 7-11 run luminance, red, spatial, extended. That is another order than the overall
    // grid's, and the rows 1-3 of FResultTexts and FBandTexts follow it.
    for (size_t row = 0; row < StatusTexts.Labels.size(); ++row)
        FLabels[row] = *StatusTexts.Labels[row];
    FLabels[7] = rsResults;
    FLabels[8] = rsLuminanceFlash;
    FLabels[9] = rsRedFlash;
    FLabels[10] = rsSpatialPatterns;
    FLabels[11] = rsExtendedFailure;
    FRows.Reset(StatusTexts);
    // Row 0 of each text table is the header row for row 7: a single caption in the plain view and
    // three band headers in the diagnostics view.
    FResultTexts[0] = rsFailures05;
    for (size_t row = 1; row < 4; ++row)
        FResultTexts[row] = IncidentText(0, 0);
    FExtendedText = IncidentText(0, 0);
    FBandTexts[0] = BandHeaders;
    for (size_t row = 1; row < 4; ++row)
        FBandTexts[row] = {"0", "0", "0"};
    // A default identity marks texts built from no controller.
    FBuiltFrom = {};
}

void TZebSummaryInformationGrid::BuildValues()
{
    // Without a controller every build returns to the labels and zero counts.
    if (!FController) {
        BuildLabels();
        return;
    }
    const TZebController& controller = *FController;
    // Rows that only a record updates would otherwise keep another set's verdict and counts.
    const TControllerIdentity identity = TControllerIdentity::Of(FController);
    // A new controller, or one without frames yet, starts from the zero texts, so no other set's
    // verdict or counts survive.
    if (identity != FBuiltFrom || controller.GetFrameCount() <= 0)
        BuildLabels();
    FBuiltFrom = identity;

    // The title is cut to half the grid width less 15 pixels, measured with the canvas font; a
    // 600-wide grid allows 285 pixels.
    const std::string title = ShortenTitleToWidth(FileNamePart(controller.FileName()), width() / 2.0 - 15,
        [this](const std::string& text) { return FCanvas.TextWidth(text); });
    // When the status rows are not updated, the incident and band texts and the verdict stay as
    // last built or reset.
    if (!FRows.Update(controller, StatusTexts, title))
        return;

    const TBandCounts counts = controller.GetBandCounts();
    const TRangeStatistics onsets = controller.RangeStatistics();
    // Frames count the high and fail bands: LumHigh 2, LumFail 5 and one onset give "1 incidents /
    // 7 frames".
    FResultTexts[1] = IncidentText(onsets.FLumFailOnsets, counts.LumHigh + counts.LumFail);
    FResultTexts[2] = IncidentText(onsets.FRedFailOnsets, counts.RedHigh + counts.RedFail);
    FResultTexts[3] = IncidentText(onsets.FSpatialFailOnsets, counts.SpatialHigh + counts.SpatialFail);
    FExtendedText = IncidentText(onsets.FExtendedFailOnsets, counts.ExtendedFail);
    const auto bands = [](int32_t high, int32_t fail, int32_t caution) {
        return std::array<std::string, 3>{
            std::to_string(high), std::to_string(fail), std::to_string(caution)};
    };
    FBandTexts[1] = bands(counts.LumHigh, counts.LumFail, counts.LumCaution);
    FBandTexts[2] = bands(counts.RedHigh, counts.RedFail, counts.RedCaution);
    FBandTexts[3] = bands(counts.SpatialHigh, counts.SpatialFail, counts.SpatialCaution);

    // The verdict is this controller's marked result alone. The streams and completeness passed
    // with it let the status rows mark it as covering a section or part of the analysis.
    FRows.SetVerdict(controller.GetMarkedResult(), Streams(), StreamCompleteness(controller), StatusTexts);
}

void TZebSummaryInformationGrid::BuildCells()
{
    BuildValues();
    const int W = width();
    // With cautions enabled, row 7's label becomes Diagnostics and rows 7-10 show the three band
    // columns instead of the incident texts. The label is written on every build, so switching
    // modes takes effect at the next paint.
    const bool diagnostics = FController && FController->CautionsEnabled();
    FLabels[7] = diagnostics ? rsDiagnostics.Text() : rsResults.Text();

    const TSetCompleteness completeness =
        FController ? StreamCompleteness(*FController) : TSetCompleteness::Whole;
    AddStatusRowCells(FLabels, FRows, Streams(), completeness, LabelColour, ValueColour);
    // The column step is fixed at a sixth of the width, the same as the overall grid's
    // single-stream step.
    const int C = Rnd(W / 6.0);
    for (int row = 7; row <= 10; ++row) {
        if (diagnostics) {
            AddValueColumns(row, C, FBandTexts[size_t(row - 7)], ValueColour);
        } else {
            AddValueCell(row, FResultTexts[row - 7], ValueColour);
        }
        AddLabelCell(row, FLabels[row], LabelColour);
    }
    // The extended row is a single incident text in both views; it has no band columns.
    AddLabelCell(11, FLabels[11], LabelColour);
    AddValueCell(11, FExtendedText, ValueColour);
}
