// The overall grid's texts from up to three streams and its rows of cells.
#include "views/ZebOverallInformationGrid.h"

#include "results/controller/ZebController.h"
#include "settings/ResourceStrings.h"
#include "views/Rounding.h"

#include <algorithm>

namespace {

// These keys carry the zeboverallinformationgrid prefix, so they are translated apart from the
// summary grid's zebinformationgrid keys even where the English text is the same.
TResourceString rsStatus{"zeboverallinformationgrid.rsstatus", "Status"};
TResourceString rsVideoSource{"zeboverallinformationgrid.rsvideosource", "Video Source"};
TResourceString rsFileName{"zeboverallinformationgrid.rsfilename", "Title"};
TResourceString rsAnalysisTimecode{"zeboverallinformationgrid.rsanalysistimecode", "Analysis Timecode"};
TResourceString rsMarkedLength{"zeboverallinformationgrid.rsmarkedlength", "Marked Length"};
TResourceString rsRecordedLength{"zeboverallinformationgrid.rsrecordedlength", "Recorded Length"};
TResourceString rsAnalysisStatus{"zeboverallinformationgrid.rsanalysisstatus", "Analysis Status"};
TResourceString rsIdle{"zeboverallinformationgrid.rsidle", "Idle"};
TResourceString rsViewingSavedAnalysis{
    "zeboverallinformationgrid.rsviewingsavedanalysis", "Viewing Saved Analysis"};
TResourceString rsSavedAnalysis{"zeboverallinformationgrid.rssavedanalysis", "Saved Analysis"};
TResourceString rsAnalysing{"zeboverallinformationgrid.rsanalysing", "Analysing..."};
TResourceString rsMovieFile{"zeboverallinformationgrid.rsmoviefile", "Movie File"};
TResourceString rsAnErrorOccurred{"zeboverallinformationgrid.rsanerroroccurred", "An Error Occurred"};
TResourceString rsUnknownState{"zeboverallinformationgrid.rsunknownstate", "Unknown State"};
TResourceString rsNone{"zeboverallinformationgrid.rsnone", "None"};
TResourceString rsNA{"zeboverallinformationgrid.rsna", "N/A"};
TResourceString rsRedFlash{"zeboverallinformationgrid.rsredflash", "Red Flash"};
TResourceString rsSpatialPatterns{"zeboverallinformationgrid.rsspatialpatterns", "Spatial Patterns"};
TResourceString rsLuminanceFlash{"zeboverallinformationgrid.rsluminanceflash", "Luminance Flash"};
TResourceString rsExtendedFailure{"zeboverallinformationgrid.rsextendedfailure", "Extended Failure"};
TResourceString rsResults{"zeboverallinformationgrid.rsresults", "Results"};
TResourceString rsFail{"zeboverallinformationgrid.rsfail", "FAIL"};
TResourceString rsCaution{"zeboverallinformationgrid.rscaution", "CAUTION"};
TResourceString rsPass{"zeboverallinformationgrid.rspass", "PASS"};
TResourceString rsPartialResults{"zeboverallinformationgrid.rspartialresults", "%s (PARTIAL RESULTS)"};
TResourceString rsAnalysing2{"zeboverallinformationgrid.rsanalysing2", "%s (ANALYSING)"};
TResourceString rsSelection{"zeboverallinformationgrid.rsselection", "%s (Marked Section)"};

// The texts are given by position, so their order must follow the members of TStatusRowTexts. The
// seven labels are the status rows 0-6 in drawing order.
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

// One verdict over the streams: any FAIL fails, else any CAUTION cautions, else PASS.
TResultsStatus CombinedVerdict(const std::vector<TZebController*>& streams)
{
    // Null slots are skipped, so no streams, or only null ones, give PASS. PASS, CAUTION, FAIL
    // returns FAIL at the third stream; PASS, CAUTION ends as CAUTION.
    bool caution = false;
    for (const TZebController* stream : streams) {
        if (!stream)
            continue;
        const TResultsStatus verdict = stream->GetMarkedResult();
        if (verdict == rstFail)
            return rstFail;
        caution = caution || verdict == rstCaution;
    }
    return caution ? rstCaution : rstPass;
}

} // namespace

TZebOverallInformationGrid::TZebOverallInformationGrid(QWidget* parent)
    : TZebInformationGridBase(parent)
{
    // Labels and zero counts exist before any stream is added, so an early paint has texts to
    // show.
    ResetTexts();
}

void TZebOverallInformationGrid::AddController(TZebController* controller)
{
    // A null controller still takes a slot and counts toward the three, so later streams keep
    // their tab column.
    if (FControllers.size() >= MaxStreams)
        return;
    FControllers.push_back(controller);
    if (controller)
        update();
}

// The texts are left as they are. BuildCells draws nothing while no stream is held, and the next
// set's different identities reset the texts.
void TZebOverallInformationGrid::Clear() { FControllers.clear(); }

int TZebOverallInformationGrid::ColumnStep(int W, int n)
{
    // One stream gets a sixth of the width: W 600 gives 100. For n of 2 or more the step is W/(2n)
    // - n: W 600 and n 3 give 97, and n 2 gives 148.
    return n < 2 ? Rnd(W / 6.0) : Rnd(W / (2.0 * n) - n);
}

void TZebOverallInformationGrid::ResetTexts()
{
    // Rows 7-11 are Results, then red, spatial, luminance and extended, the same order in which
    // UpdateTexts fills FStreamTexts rows 1-4.
    FLabels = {*StatusTexts.Labels[0], *StatusTexts.Labels[1], *StatusTexts.Labels[2], *StatusTexts.Labels[3],
        *StatusTexts.Labels[4], *StatusTexts.Labels[5], *StatusTexts.Labels[6], rsResults, rsRedFlash,
        rsSpatialPatterns, rsLuminanceFlash, rsExtendedFailure};
    FRows.Reset(StatusTexts);
    // Row 7 holds the tab titles and starts empty; each count row starts at "0" in all three
    // columns.
    FStreamTexts[0] = {};
    for (size_t row = 1; row < FStreamTexts.size(); ++row)
        FStreamTexts[row] = {"0", "0", "0"};
    // An empty identity list differs from any set with a first stream, so the next UpdateTexts
    // rebuilds from scratch.
    FBuiltFrom.clear();
}

void TZebOverallInformationGrid::UpdateTexts()
{
    // A null first slot is treated like no streams: every text goes back to its reset state.
    const TZebController* first = FControllers.empty() ? nullptr : FControllers[0];
    if (!first) {
        ResetTexts();
        return;
    }
    // Rows that only a record updates would otherwise keep another set's verdict and counts.
    std::vector<TControllerIdentity> identities;
    // One identity is taken per slot, null ones included. A set with the same streams in another
    // order or with another null slot therefore also counts as a change.
    for (const TZebController* stream : FControllers)
        identities.push_back(TControllerIdentity::Of(stream));
    // The texts are also reset while the first stream has no frames yet, so no counts linger from
    // before.
    if (identities != FBuiltFrom || first->GetFrameCount() <= 0)
        ResetTexts();
    FBuiltFrom = std::move(identities);

    // The title is cut by bytes here, not by drawn width. When FRows.Update gives false, the
    // per-stream counts and the verdict stay as last built or reset.
    if (!FRows.Update(*first, StatusTexts, ShortenTitleToBytes(FileNamePart(first->FileName()))))
        return;

    // All three columns are visited, so the columns of absent or null streams have their count
    // rows emptied.
    for (size_t k = 0; k < MaxStreams; ++k) {
        const TZebController* stream = k < FControllers.size() ? FControllers[k] : nullptr;
        if (!stream) {
            for (size_t row = 1; row < FStreamTexts.size(); ++row)
                FStreamTexts[row][k].clear();
            continue;
        }
        FStreamTexts[0][k] = stream->TabTitle();
        const TBandCounts counts = stream->GetBandCounts();
        // Each count is the high band plus the fail band: RedHigh 4 and RedFail 9 show "13".
        // Extended failure has only a fail count.
        FStreamTexts[1][k] = std::to_string(counts.RedHigh + counts.RedFail);
        FStreamTexts[2][k] = std::to_string(counts.SpatialHigh + counts.SpatialFail);
        FStreamTexts[3][k] = std::to_string(counts.LumHigh + counts.LumFail);
        FStreamTexts[4][k] = std::to_string(counts.ExtendedFail);
    }

    // A verdict over a section of any stream, or over part of any stream's analysis, is told as such:
    // it does not stand for the whole set's.
    FRows.SetVerdict(CombinedVerdict(FControllers), FControllers, CompletenessOf(FControllers), StatusTexts);
}

void TZebOverallInformationGrid::BuildCells()
{
    const int n = int(FControllers.size());
    // Without streams no cells are added, so the paint shows only the background.
    if (n == 0)
        return;
    UpdateTexts();
    const TZebController* first = FControllers[0];
    const int W = width();
    // The status rows are added even when the first slot is null; they then show the reset texts,
    // and the stream columns are skipped.
    AddStatusRowCells(FLabels, FRows, FControllers, CompletenessOf(FControllers), LabelColour, ValueColour);
    if (!first)
        return;
    const int C = ColumnStep(W, n);
    // Rows 7-11 take FStreamTexts 0-4. Only the first min(n, 3) columns are laid out, so two
    // streams give two columns per row.
    for (int row = 7; row <= 11; ++row) {
        AddValueColumns(row, C,
            std::span(FStreamTexts[size_t(row - 7)]).first(size_t(std::min(n, MaxStreams))), ValueColour);
        AddLabelCell(row, FLabels[row], LabelColour);
    }
}
