// Moving the current frame, the Start and End marks, the verdict of the marked section, and the rates
// and aspect ratio derived from the header.
#include "results/controller/ZebController.h"
#include "results/files/ResultsFileNaming.h"
#include "results/files/ZebFileSource.h"
#include "results/model/TimeCodeUtils.h"

namespace {

// Below 0 gives 0, then at or above the count gives count - 1: an empty set gives -1, so this is
// deliberately not std::clamp (whose bounds would be reversed).
int32_t ClampToFrames(int64_t Index, int32_t Count)
{
    // Worked cases: Index -3 with Count 10 gives 0, Index 12 with Count 10 gives 9, and any Index
    // with Count 0 passes the first test and then the second, ending at -1.
    if (Index < 0)
        Index = 0;
    if (Index >= Count)
        Index = int64_t(Count) - 1;
    return int32_t(Index);
}

} // namespace

// The number of records in the result set, while GetFrameTotal is the header's own figure, read
// separately.
int32_t TZebController::GetFrameCount() const { return FResults->GetCount(); }
uint32_t TZebController::GetFrameTotal() const { return FResults->Header().FrameTotal; }

const TResultsFrame* TZebController::GetFrame(int32_t Index) const
{
    // A negative index never reaches the result set; a non-negative one is passed as unsigned, and
    // the result set alone decides what an index past its end gives.
    return Index < 0 ? nullptr : FResults->GetFrame(uint32_t(Index));
}

bool TZebController::GetFrameTimeCode(int32_t Index, uint32_t& TimeCode) const
{
    const TResultsFrame* Frame = GetFrame(Index);
    // On false, TimeCode is left as the caller passed it.
    if (!Frame)
        return false;
    TimeCode = Frame->TimeCode;
    return true;
}

void TZebController::SetCurrentFrame(int32_t Index)
{
    // FNeedRefresh is set even when the index is unchanged, so every call asks for a repaint; with
    // no frames the current frame becomes -1.
    FCurrentFrame = ClampToFrames(Index, GetFrameCount());
    FNeedRefresh = true;
}

void TZebController::StepFrames(int32_t Delta)
{
    // Summed in 64 bits, so that a large step never wraps.
    FCurrentFrame = ClampToFrames(int64_t(FCurrentFrame) + Delta, GetFrameCount());
    // Example: current frame 8, Delta -20, 100 frames: 8 - 20 = -12 clamps to 0.
    FNeedRefresh = true;
}

// The searches take the current frame as an unsigned index and their answer is taken as it is.
void TZebController::GotoNextFailure()
{
    // No clamping follows, so whatever index the search gives back, including its answer when
    // nothing is found, becomes the current frame.
    FCurrentFrame = int32_t(FResults->FindNextFailure(uint32_t(FCurrentFrame)));
    FNeedRefresh = true;
}

void TZebController::GotoPreviousFailure()
{
    FCurrentFrame = int32_t(FResults->FindPreviousFailure(uint32_t(FCurrentFrame)));
    FNeedRefresh = true;
}

void TZebController::GotoNextIncident()
{
    FCurrentFrame = int32_t(FResults->FindNextIncident(uint32_t(FCurrentFrame)));
    FNeedRefresh = true;
}

void TZebController::GotoPreviousIncident()
{
    FCurrentFrame = int32_t(FResults->FindPreviousIncident(uint32_t(FCurrentFrame)));
    FNeedRefresh = true;
}

int64_t TZebController::GetMarkedStart() const
{
    const int32_t Count = GetFrameCount();
    // A cleared start (-1) reads as 0, and a start past the end reads as the last frame: with 50
    // frames, a stored 60 gives 49.
    if (FMarkedStart >= Count)
        return int64_t(Count) - 1;
    return FMarkedStart < 0 ? 0 : FMarkedStart;
}

int64_t TZebController::GetMarkedEnd() const
{
    const int32_t Count = GetFrameCount();
    // An unset end (-1) reads as the last frame, so cleared marks span the whole set: with 50
    // frames, -1 gives 49.
    if (FMarkedEnd >= Count || FMarkedEnd < 0)
        return int64_t(Count) - 1;
    return FMarkedEnd;
}

// The result set's counted range follows the marks; each range change recounts it. A mark set past
// the other one moves both, so that the visible marks never cross.
void TZebController::SetMarkedStart(int64_t Value)
{
    const int32_t Count = GetFrameCount();
    // An out-of-range start resets to the first frame rather than clamping to the nearest: Value
    // 80 with 50 frames gives 0.
    if (Value < 0 || Value >= Count) {
        FMarkedStart = 0;
        FResults->SetRangeStart(0);
    } else if (Value <= GetMarkedEnd()) {
        FMarkedStart = Value;
        FResults->SetRangeStart(int32_t(Value));
    } else {
        // Example: marks 10..20, SetMarkedStart(30) makes both marks 30, and the counted range
        // becomes that single frame.
        FMarkedStart = Value;
        FMarkedEnd = Value;
        FResults->SetRangeStart(int32_t(Value));
        FResults->SetRangeEnd(int32_t(Value));
    }
}

void TZebController::SetMarkedEnd(int64_t Value)
{
    const int32_t Count = GetFrameCount();
    if (Value < 0 || Value >= Count) {
        // An out-of-range end goes to the last frame, as an unset end would read.
        FMarkedEnd = int64_t(Count) - 1;
        FResults->SetRangeEnd(Count - 1);
    } else if (Value >= GetMarkedStart()) {
        FMarkedEnd = Value;
        FResults->SetRangeEnd(int32_t(Value));
    } else {
        // Mirrors SetMarkedStart: marks 10..20 with SetMarkedEnd(5) leave both marks at 5.
        FMarkedEnd = Value;
        FResults->SetRangeEnd(int32_t(Value));
        FMarkedStart = Value;
        FResults->SetRangeStart(int32_t(Value));
    }
}

void TZebController::ClearMarks()
{
    // -1 is the unset state; the getters map it to the first and last frames.
    FMarkedStart = -1;
    FMarkedEnd = -1;
    FResults->SetRangeStart(0);
    // The counted range goes back to the whole set, so the band counts and GetMarkedResult cover
    // every frame.
    FResults->SetRangeEnd(GetFrameCount() - 1);
}

TBandCounts TZebController::GetBandCounts() const
{
    const TResults& R = *FResults;
    // The lock is held across every band read, so all the counts come from the same state of the
    // result set.
    auto Guard = R.LockGuard();
    TBandCounts Counts;
    Counts.RedHigh = R.FRedBand70;
    Counts.RedFail = R.FRedBand50;
    // Caution is what the 30 band holds beyond the 50 band, while the 70 band is reported on its
    // own as High.
    Counts.RedCaution = R.FRedBand30 - R.FRedBand50;
    Counts.SpatialHigh = R.FSpatialBand70;
    Counts.SpatialFail = R.FSpatialBand50;
    Counts.SpatialCaution = R.FSpatialBand30 - R.FSpatialBand50;
    Counts.LumHigh = R.FLumBand70;
    Counts.LumFail = R.FLumBand50;
    Counts.LumCaution = R.FLumBand30 - R.FLumBand50;
    Counts.ExtendedFail = R.FExtendedFailFrames;
    return Counts;
}

TResultsStatus TZebController::GetMarkedResult() const
{
    const TBandCounts C = GetBandCounts();
    // Any high, fail or extended-fail frame makes the section fail before cautions are looked at;
    // e.g. RedCaution 3 with no fails gives rstCaution only when cautions are enabled, else
    // rstPass.
    if (C.RedHigh + C.RedFail + C.SpatialHigh + C.SpatialFail + C.LumHigh + C.LumFail + C.ExtendedFail > 0)
        return rstFail;
    if (C.RedCaution + C.SpatialCaution + C.LumCaution > 0)
        return FCautionsEnabled ? rstCaution : rstPass;
    return rstPass;
}

// The whole-number frames per second that time codes count in, taken from the time-code mode.
int32_t TZebController::GetTimeCodeBase() const { return TimeCodeFramesPerSecond(GetTimeCodeMode()); }

double TZebController::GetFieldRate() const
{
    double Rate;
    switch (GetTimeCodeMode()) {
    case TCM_25:
        Rate = 25.0;
        break;
    case TCM_2997:
        Rate = 29.97;
        break;
    case TCM_30:
        Rate = 30.0;
        break;
    case TCM_20:
        Rate = 20.0;
        break;
    case TCM_24:
        Rate = 24.0;
        break;
    case TCM_50:
        Rate = 50.0;
        break;
    case TCM_5994:
        Rate = 59.94;
        break;
    // Any mode not listed is taken as 60.
    default:
        Rate = 60.0;
        break;
    }
    // Interlaced material doubles the rate: TCM_2997 gives 29.97 progressive and 59.94 otherwise.
    return FResults->Header().FrameInterlacing == ilProgressive ? Rate : Rate * 2.0;
}

double TZebController::GetAspectRatio() const
{
    // The areas listed have fixed ratios; any other area takes 4:3 when AnalysisStandard is 4 and
    // 16:9 otherwise.
    switch (FResults->Header().AnalysisArea) {
    case aaDSTop:
    case aaDSBottom:
    case aaDSModeA:
    case aaDSModeB:
    case aaDSModeC:
    case aa3DSBottom:
        return 4.0 / 3.0;
    case aaDSDual:
        return 2.0 / 3.0;
    case aa3DSLeft:
    case aa3DSRight:
        return 5.0 / 3.0;
    default:
        return FResults->Header().AnalysisStandard == 4 ? 4.0 / 3.0 : 16.0 / 9.0;
    }
}

// Derived from the test type alone, not from the files present on disk.
int32_t TZebController::GetResultsFileCount() const { return ResultsFileCount(FResults->Header().TestType); }
