#pragma once
// One results file held in memory: the header values, the per-frame records, and the statistics of the
// counted (marked) range of frames, all behind one re-entrant lock.
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>

#include "results/model/ChunkedArray.h"
#include "results/model/ResultsHeader.h"
#include "results/model/ResultsTypes.h"
#include "results/model/TimeCodeUtils.h"
#include "results/model/TraceSummary.h"

// The verdict scale, in thousandths (the file's byte times 100).
inline constexpr int CautionThreshold = 300;
inline constexpr int FailThreshold = 500;
inline constexpr int HighBandThreshold = 700;

// The verdict of one trace or one frame.
using FrameState = uint8_t;
inline constexpr FrameState FrameStatePass = 0;
inline constexpr FrameState FrameStateCaution = 1;
inline constexpr FrameState FrameStateFail = 2;

#pragma pack(push, 1)
// One frame's record as the result set holds it. Packed, so its fields are often misaligned: read them
// by value, never bind a reference to one (gtest's EXPECT_EQ(frame->Red, ...) does; write int(frame->Red)).
struct TResultsFrame {
    int32_t FrameNumber; // index of the record in the result set
    uint64_t PictureRef; // position of the picture entry in the pictures file, 0 = none
    uint32_t TimeCode;   // packed timecode (bytes frames, seconds, minutes, hours)
    int16_t Red;         // trace values in thousandths
    int16_t Luminance;
    int16_t Spatial;
    int16_t Extended; // any non-zero value fails the frame
    uint8_t RedDiagnostic;
    uint8_t LumDiagnostic;
    uint8_t LumArea; // areas in percent
    uint8_t RedArea;
    uint8_t SpatialArea;
    uint8_t IRE20Transitions;
    int16_t LumContrast;
    int16_t RedContrast;
    int16_t SpatialContrast;
    int16_t SceneChanges;
    uint8_t LumAreaPair[2];
    uint8_t RedAreaPair[2];
    uint8_t SpatialAreaPair[2];
    uint16_t ExtendedWarnings;
    uint8_t LumDiagnosticEvent;
    uint8_t RedDiagnosticEvent;
    uint64_t MaskRef; // position of the mask entry in the mask file, 0 = none
    uint8_t IRE10Transitions;
    uint8_t SubliminalMarker;
};
#pragma pack(pop)
static_assert(sizeof(TResultsFrame) == 58, "a frame record is 58 bytes packed");

// Which traces of a frame fail (red, luminance, spatial, extended), one 16-bit lane each, all ones when
// the trace fails.
using TFailingTraces = uint64_t;

// The statistics of a counted range of frames.
struct TRangeStatistics {
    int32_t FExtendedFailFrames = 0; // frames with a non-zero Extended
    int32_t FLumFailOnsets = 0, FRedFailOnsets = 0,
            FSpatialFailOnsets = 0;                         // frames where a trace enters FAIL
    int32_t FExtendedFailOnsets = 0;                        // frames where an extended failure begins
    bool FAnyFail = false;                                  // some counted frame fails
    int32_t FRedBand50 = 0, FRedBand30 = 0, FRedBand70 = 0; // values in 500..699, 300..699, >= 700
    int32_t FLumBand50 = 0, FLumBand30 = 0, FLumBand70 = 0;
    int32_t FSpatialBand50 = 0, FSpatialBand30 = 0, FSpatialBand70 = 0;
};

// The statistics are public fields of the result set (FLumBand30, FAnyFail ...), read directly.
class TResults : public TRangeStatistics {
public:
    static constexpr int32_t FrameListCapacity = 108000; // one hour at 30 frames per second

    TResults();
    ~TResults();
    TResults(const TResults&) = delete;
    TResults& operator=(const TResults&) = delete;

    // The lock guards the frames, their count, the statistics and the header values read by
    // GetVideoFormatName. It is re-entrant; callers that hold it use GetFrameUnlocked.
    void Lock() const { FLock.lock(); }
    void Unlock() const { FLock.unlock(); }
    std::unique_lock<std::recursive_mutex> LockGuard() const { return std::unique_lock(FLock); }

    // Frees every frame and resets the statistics and the counted range; header values stay.
    void Clear();
    int32_t GetCount() const;
    // The record at `index`, or nullptr when index >= count. The address stays valid until the result
    // set is destroyed, and the record changes only by RetimeFramesUnlocked on the GUI thread, so the GUI
    // thread may read it after the lock is released.
    const TResultsFrame* GetFrame(uint32_t index) const;
    const TResultsFrame* GetFrameUnlocked(uint32_t index) const;
    // Calls visit(frames, count) for the frames first .. last-1 that exist, in order, a run of
    // consecutive records at a time (the graph walks up to a million frames a paint). The caller holds
    // the lock.
    template <typename Visit>
    void ForEachFrameSpanUnlocked(uint32_t first, uint32_t last, Visit&& visit) const
    {
        FFrames.ForEachSpan(first, std::min<size_t>(last, size_t(FCount)), visit);
    }
    // The extremes of the trace values of the frames first .. last-1 (all held), read from a summary
    // kept with the frames, for views that show many frames per pixel. The caller holds the lock.
    TTraceExtremes TraceExtremesUnlocked(int64_t first, int64_t last) const
    {
        return FTraceSummary.Range(FFrames, first, last);
    }
    // Appends a copy numbered by its index and counts it into the statistics; the counted range then
    // ends at this frame. Throws std::runtime_error("Out of memory. Could not store result.") when the
    // record cannot be stored; nothing is added then.
    void AddFrame(const TResultsFrame& frame);
    // Appends `count` frames as AddFrame would one by one, under one lock and with one statistics pass
    // per span: fill(frames, n) writes the next n frames in place (every field; the numbering is done
    // here), in order, until `count` are written. On an allocation failure the frames of the spans
    // written before stay added and the same std::runtime_error is thrown.
    template <typename Fill> void AppendFrames(uint32_t count, Fill&& fill)
    {
        auto guard = LockGuard();
        while (count > 0) {
            size_t room;
            TResultsFrame* frames = SpaceForFrames(count, room);
            fill(frames, room);
            CountWrittenFrames(frames, room);
            count -= uint32_t(room);
        }
    }

    // Takes over the timecodes of `frames` (count of them, as read from the file again) for the frames
    // from `first` on: a writer rewrites its records' timecodes as it finishes, and nothing else of a
    // record ever changes. The caller holds the lock and calls it on the GUI thread.
    void RetimeFramesUnlocked(uint32_t first, const TResultsFrame* frames, size_t count);

    void SetRangeStart(int32_t value);
    void SetRangeEnd(int32_t value);
    int32_t GetRangeStart() const;
    int32_t GetRangeEnd() const;
    // Recounts the statistics over the counted range.
    void Recalculate();

    // Searches by frame verdict; a failure is state FAIL, an incident CAUTION or FAIL. "Next" skips the
    // run `frame` is in and gives the first frame of the following run, else the last frame (0 when
    // empty); "previous" gives the first frame of the run before, else 0.
    uint32_t FindNextFailure(uint32_t frame) const;
    uint32_t FindPreviousFailure(uint32_t frame) const;
    uint32_t FindNextIncident(uint32_t frame) const;
    uint32_t FindPreviousIncident(uint32_t frame) const;

    // Verdict helpers; they take no lock.
    static FrameState ValueToState(int16_t value)
    {
        return value < CautionThreshold ? FrameStatePass
            : value < FailThreshold     ? FrameStateCaution
                                        : FrameStateFail;
    }
    static FrameState GetLuminanceState(const TResultsFrame& frame) { return ValueToState(frame.Luminance); }
    static FrameState GetRedState(const TResultsFrame& frame) { return ValueToState(frame.Red); }
    static FrameState GetSpatialState(const TResultsFrame& frame) { return ValueToState(frame.Spatial); }
    static FrameState GetExtendedState(const TResultsFrame& frame)
    {
        return frame.Extended != 0 ? FrameStateFail : FrameStatePass;
    }
    static int16_t GetExtended(const TResultsFrame& frame) { return frame.Extended; }
    // The frame verdict always counts CAUTION, whether or not a caution band is shown; nullptr is PASS.
    static FrameState GetFrameState(const TResultsFrame* frame);

    // The name of the video format, or one guessed from the frame rate, or the empty text.
    std::string GetVideoFormatName() const;

    // The converter of the records' timecodes; the reader sets its mode from the header.
    TTimeCodeUtils FTimeCodeUtil;

    // The header values: the reader copies a file's header in, the controller and the views read them,
    // the writer writes them back. Writers and the readers on other threads hold the lock.
    const TResultsFileHeader& Header() const { return FHeader; }
    TResultsFileHeader& Header() { return FHeader; }

    // Properties of the stored pictures, from the pictures file's header rather than the results header.
    uint16_t FImageWidth = 0, FImageHeight = 0;
    bool FInvertedImage = false;

    // Read by background saving; nothing in the viewer sets it.
    bool FTimeCodesChanged = false;

private:
    void ResetStatistics();
    // Room for up to `wanted` frames after the last, contiguous (`room` of them).
    TResultsFrame* SpaceForFrames(uint32_t wanted, size_t& room);
    // Numbers and counts the `count` frames written into the room given by SpaceForFrames, and adds them.
    void CountWrittenFrames(TResultsFrame* frames, size_t count);
    template <typename IsWanted> uint32_t FindNext(uint32_t frame, IsWanted isWanted) const;
    template <typename IsWanted> uint32_t FindPrevious(uint32_t frame, IsWanted isWanted) const;

    TResultsFileHeader FHeader;
    // Frames in blocks of 2 MiB (36157 frames): a record's address never moves, and a held frame
    // costs its 58 bytes plus one block pointer per 36157 frames and the unused end of the last block.
    TChunkedArray<TResultsFrame> FFrames;
    TTraceSummary FTraceSummary; // of every frame held, updated with them
    mutable std::recursive_mutex FLock;
    // The failing traces of the frame counted last (0 when none was counted since the reset): all that
    // counting the next frame needs to know of it.
    TFailingTraces FPreviousFailing = 0;
    int32_t FCount = 0;
    int32_t FRangeStart = 0, FRangeEnd = 0;
};
