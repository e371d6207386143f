#pragma once
// One opened result set (one stream, one tab) as the main window and the views see it. The controller
// owns the result set and its reader, follows a results file that is still growing, and keeps the
// current frame, the Start and End marks, the chosen mask overlay, the caution-band switch and the tab
// title. Views borrow it and read everything they draw through it, on the GUI thread only.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "results/files/File64.h"
#include "results/model/Results.h"
#include "results/model/ResultsTypes.h"
#include "results/model/TimeCodeUtils.h"
#include "results/pictures/ImageCache.h"
#include "results/pictures/ImageHeader.h"

// The state of an opened set, as the views show it.
enum TZebState : uint8_t {
    zebsIdle = 0,      // nothing loaded yet
    zebsViewing = 1,   // all the files hold is shown (partial results when the writer stopped short)
    zebsAnalysing = 2, // the results file is still being written
    zebsError = 3,     // the file is marked for deletion, or now holds another analysis
};

// Why a stream is in its state: what its files said at the last look. Only the controller moves it on:
//   Following -> Finished          the writer cleared its busy bit and then wrote nothing for
//                                  LiveIdleSeconds (or the set holds its expected total); or, its busy
//                                  bit still set, was quiet for LiveIdleSeconds after writing its
//                                  expected total
//   Following -> WriterStopped     the busy bit is set, but the writer, short of its total, has been
//                                  quiet for WriterStopSeconds and longer than twice any pause before
//   Finished, WriterStopped -> Following   the results file grew, its busy bit was set again, it was
//                                  written to with its busy bit still set, or its expected total changed
//   any -> MarkedForDeletion       the writer marked the file for deletion
//   any -> AnotherAnalysis         the files now hold another analysis
// When following ends, every whole record the file holds is taken (the last one too) and the records
// taken are read again once, as the writer may rewrite their timecodes as it finishes.
enum class TStreamCondition : uint8_t {
    NotLoaded,         // zebsIdle
    Following,         // zebsAnalysing
    Finished,          // zebsViewing
    WriterStopped,     // zebsViewing, as partial results: the writer may resume, or is gone
    MarkedForDeletion, // zebsError: the window closes the set once it is shown
    AnotherAnalysis,   // zebsError: the window loads the stream again from its start
};

// What happened to a stream since the window last asked, for it to tell or show.
struct TStreamNews {
    bool WriterStopped = false; // the writer went quiet short of its analysis: the user is told
    bool NamesChanged = false;  // the header was told anew: the tab's caption and texts follow it
};

enum TControllerMode : uint8_t {
    cmNone = 0,
    cmFile = 1,
    cmCapture = 2
};

// The band counts of the marked section, in the order the grids show them: per trace the frames at 700
// and above ("High"), in 500..699 ("Fail") and in 300..499 ("Caution"), then the extended failures.
struct TBandCounts {
    int32_t RedHigh = 0, RedFail = 0, RedCaution = 0;
    int32_t SpatialHigh = 0, SpatialFail = 0, SpatialCaution = 0;
    int32_t LumHigh = 0, LumFail = 0, LumCaution = 0;
    int32_t ExtendedFail = 0;
};

class TzebFileSource;
class TPredictiveMaskGrid;

// The clock of the idle rule of a growing file: a monotonic time, so that a change of the wall clock
// never ends (or prolongs) an analysis. Tests hand in a clock they move themselves.
using TMonotonicClock = std::function<std::chrono::steady_clock::time_point()>;

// The controller's "Unknown" text in the language in use, for views that show an unknown value the
// way the controller does.
const std::string& ControllerUnknownText();

class TZebController {
public:
    // Seconds without new frames after which a growing file counts as finished.
    static constexpr int LiveIdleSeconds = 5;
    // Seconds a writer with its busy bit set may be quiet before it counts as stopped short, at the
    // least: analysers pause for a preroll, or write their records in buffers every few seconds, and a
    // stop told wrongly misleads more than one told a few seconds late.
    static constexpr int WriterStopSeconds = 15;
    // How often the files of every open set are looked at (WatchFiles).
    static constexpr std::chrono::seconds WatchInterval{1};

    // Creates the result set and its reader on FileName; opens nothing yet. Tag is the tab index.
    TZebController(
        std::string FileName, int32_t Tag, TMonotonicClock Clock = &std::chrono::steady_clock::now);
    ~TZebController();
    TZebController(const TZebController&) = delete;
    TZebController& operator=(const TZebController&) = delete;

    // --- Life of the set ---
    // Reads and checks the headers of the set's files and takes over the names; False (with the
    // reader's HeaderError) for a damaged file, EzebFileError for a foreign or newer one.
    bool Open();
    // Reads the frame records appended since the last call, calling the progress callback.
    void ReadNewFrames();
    // Once the load has read the frames: the set is followed when its writer was busy as they were read
    // (the cursor on the last frame), else viewed. From then on its files are watched.
    void StartWatching();
    // One look at a followed file, at the live rate: takes the records appended, follows the end when
    // the cursor was on it, and ends following when the writer has finished or gone quiet (see
    // TStreamCondition). Finished ends it at once, as if the file had been quiet long enough.
    void UpdateLiveState(bool Finished);
    // One look at the set's files, at the slow rate, whatever the condition: another file at the results
    // file's name, pictures or masks that appeared or changed; and for a set not followed, a results
    // file written to since (followed again when it grew, its busy bit is set or its total changed).
    // A set marked for deletion or holding another analysis is not looked at again.
    void WatchFiles();
    TStreamCondition Condition() const { return FCondition; }
    // What happened since the last call (and is then forgotten).
    TStreamNews TakeNews() { return std::exchange(FNews, TStreamNews{}); }
    // The whole records of a viewed set's results file that were left unread: the reading stopped for
    // good at a record out of sequence, and these follow it. 0 while the set is followed (ahead of a
    // writer that preallocates zeros, records out of sequence are its reserve).
    uint32_t RecordsLeftUnread() const;
    // The reader's progress callback while frames are read (position 0.0 .. 1.0; set the flag to cancel).
    void SetOnProgress(std::function<void(double Pos, bool& Cancelled)> OnProgress);

    // --- Published values ---
    bool Initialised() const;
    const std::string& FileName() const { return FFileName; }
    TResults& Results() const { return *FResults; }
    TzebFileSource& FileSource() const { return *FFileSource; }
    int32_t Tag() const { return FTag; }
    TZebState State() const;
    // For a set whose files are not watched (the views' tests): the condition that shows as Value.
    void SetState(TZebState Value);
    TControllerMode AnalysisMode() const { return State() == zebsAnalysing ? cmFile : cmNone; }
    int32_t CapturedFrames() const { return 0; }
    bool NeedRefresh() const { return FNeedRefresh; }
    void SetNeedRefresh(bool Value) { FNeedRefresh = Value; }
    bool AllowReplay() const { return FAllowReplay; }
    void SetAllowReplay(bool Value) { FAllowReplay = Value; }
    void CancelReplay() { FAllowReplay = false; }
    TZebMask OverlayMask() const { return FOverlayMask; }
    void SetOverlayMask(TZebMask Value) { FOverlayMask = Value; }
    const std::string& TabTitle() const { return FTabTitle; }
    void SetTabTitle(std::string Value) { FTabTitle = std::move(Value); }
    TAnalysisArea AnalysisArea() const { return FAnalysisArea; }
    std::string VideoFormatString() const;
    bool HasMask() const;
    uint8_t ResultsFileVersion() const;
    bool SDLegacyAnalysis() const;

    // The material description, kept in the result set (and written with it when saving).
    std::string MaterialTitle() const;
    std::string MaterialSubtitle() const;
    std::string MaterialExtra() const;
    std::string MaterialTape() const;
    std::string MaterialAssetNumber() const;
    void SetMaterialTitle(std::string Value);
    void SetMaterialSubtitle(std::string Value);
    void SetMaterialExtra(std::string Value);
    void SetMaterialTape(std::string Value);
    void SetMaterialAssetNumber(std::string Value);

    // --- Caution band: shown, and CAUTION counts in the verdict of the marked section ---
    bool GetCautionsEnabled() const { return FCautionsEnabled; }
    bool CautionsEnabled() const { return FCautionsEnabled; }
    void SetCautionsEnabled(bool Value) { FCautionsEnabled = Value; }
    bool ToggleCautionsEnabled() { return FCautionsEnabled = !FCautionsEnabled; }

    // --- Names (translated texts where the header gives none) ---
    const std::string& GetCompanyName() const { return FCompanyName; }
    const std::string& GetAnalysisName() const { return FAnalysisName; }
    uint8_t GetAnalysisStandard() const { return FAnalysisStandard; }
    std::string GetStandardName() const;
    std::string GetSourceTypeName() const;
    uint8_t GetAnalysisAlgorithmVersion() const;
    TTimeCodeMode GetTimeCodeMode() const;
    // The reader's converter, which formats frame numbers for the grids.
    TTimeCodeUtils& GetTimeCodeUtil() const;

    // --- Frames and the current frame ---
    int32_t GetFrameCount() const;
    uint32_t GetFrameTotal() const;
    // The record of frame Index; nullptr when it does not exist.
    const TResultsFrame* GetFrame(int32_t Index) const;
    bool GetFrameTimeCode(int32_t Index, uint32_t& TimeCode) const;
    // Walks the frames First .. End-1 that exist, in order, holding the set's lock for the whole walk
    // (the reader appends frames from another thread meanwhile): views paint from this instead of
    // locking the result set themselves. Visit(const TResultsFrame* Frames, size_t Count) gets a run of
    // consecutive records at a time, which keeps a walk over millions of frames cheap.
    template <class F> void ForEachFrameSpan(int64_t First, int64_t End, F&& Visit) const
    {
        const auto Guard = FResults->LockGuard();
        First = std::max<int64_t>(First, 0);
        End = std::min<int64_t>(End, FResults->GetCount());
        if (First < End)
            FResults->ForEachFrameSpanUnlocked(uint32_t(First), uint32_t(End), Visit);
    }
    // The extremes of the trace values of the frames First .. End-1 that exist, from the set's summary,
    // under the set's lock: for views that show thousands of frames per pixel column.
    TTraceExtremes GetTraceExtremes(int64_t First, int64_t End) const
    {
        const auto Guard = FResults->LockGuard();
        First = std::max<int64_t>(First, 0);
        End = std::min<int64_t>(End, FResults->GetCount());
        return First < End ? FResults->TraceExtremesUnlocked(First, End) : TTraceExtremes::None();
    }
    // The same walk one frame at a time: Visit(const TResultsFrame& Frame, int32_t Index).
    template <class F> void ForEachFrame(int64_t First, int64_t End, F&& Visit) const
    {
        auto Index = int32_t(std::max<int64_t>(First, 0));
        ForEachFrameSpan(First, End, [&](const TResultsFrame* Frames, size_t Count) {
            for (size_t K = 0; K < Count; ++K)
                Visit(Frames[K], Index++);
        });
    }
    // -1 when the set has no frames (after any move).
    int32_t GetCurrentFrame() const { return FCurrentFrame; }
    void SetCurrentFrame(int32_t Index);
    void StepFrames(int32_t Delta);
    void GotoNextFailure();
    void GotoPreviousFailure();
    void GotoNextIncident();
    void GotoPreviousIncident();

    // --- Start and End marks (-1 = not set; the getters clamp into the set) ---
    int64_t GetMarkedStart() const;
    int64_t GetMarkedEnd() const;
    // False while the end mark is not set (GetMarkedEnd then gives the last frame).
    bool HasMarkedEnd() const { return FMarkedEnd >= 0; }
    void SetMarkedStart(int64_t Value);
    void SetMarkedEnd(int64_t Value);
    void ClearMarks();

    // --- Verdicts of the marked section and of the header ---
    TBandCounts GetBandCounts() const;
    // The statistics of the counted range (onsets, bands), copied under the set's lock.
    TRangeStatistics RangeStatistics() const
    {
        const auto Guard = FResults->LockGuard();
        return *FResults;
    }
    TResultsStatus GetMarkedResult() const;
    TResultsStatus GroupResult() const;
    bool SubliminalsAvailable() const;
    // The header's busy bit, read afresh from the results file.
    bool IsWriting() const;

    // --- Rates, sizes and counts from the header ---
    int32_t GetTimeCodeBase() const;
    double GetFieldRate() const;
    double GetAspectRatio() const;
    int32_t GetResultsFileCount() const;

    // --- Frame pictures and mask overlays (ZebControllerPictures.cpp) ---
    // The frame's picture as read (any pixel format), from the cache or the pictures file: 0, or the
    // reader's -1 (no entry or a failure) / -2 (no pictures file).
    int32_t GetFrameImage(int32_t Frame, TImageHeader& Image);
    // The picture with the OverlayMask overlay, as pfBGR24 of the same size. A non-zero result is that of
    // the picture or of the frame's mask (-2: no mask file); on a mask failure Image keeps the plain
    // picture.
    int32_t GetMaskedFrameImage(int32_t Frame, TImageHeader& Image);
    // Tells the user that the picture of Frame could not be shown after it was fetched (a view ran out
    // of memory converting or drawing it), once per pictures file like a damaged entry.
    void ReportPictureFailure(int32_t Frame, const std::exception& Error);
    bool FindCachedImage(int32_t Frame, const TZebCachedImage*& Entry) const;
    bool FindCachedMask(int32_t Frame, const TZebCachedImage*& Entry) const;
    void ClearImageCaches();
    // Drops the cached pictures and masks, and starts a new generation of them: views that keep
    // pictures of their own drop those when the generation changes, so every picture is read again.
    void ReadPicturesAgain();
    uint32_t PicturesGeneration() const { return FPicturesGeneration; }
    // The header's frame width / height; 0.0 without a height or a reader.
    double GetFrameAspect() const;
    // Whether the header describes a second (third) analysed rectangle.
    bool HasCrop2() const;
    bool HasCrop3() const;

private:
    // Sets one material text of the header under the set's lock.
    void SetMaterialText(std::string TResultsFileHeader::*Field, std::string Value);
    // The frame's mask as pfBGR24, through the mask cache; -1 for a mask no converter can bring to it.
    int32_t GetFrameMask(int32_t Frame, TImageHeader& Mask);
    // The pixels the predictive overlay keeps, from the masks and traces of the second from Frame on.
    void GatherPredictiveMask(int32_t Frame, TZebMask Kind, TPredictiveMaskGrid& Grid);
    // Reads the new frames and the expected total; the current frame moves to the new end when the user
    // was watching the end (or the set has hardly begun).
    void ReadFollowingTheEnd();
    // Takes over what the reader noticed while reading: a header told anew (the names follow it), or
    // another analysis in the file. True for the latter.
    bool NoticedAnotherAnalysis();
    // Takes the shown names from the result set's header.
    void TakeNames();
    // A followed file changed: the time of its last growth is now.
    void NoteGrowth(int32_t Count, TFileStamp Stamp);
    // How long a busy writer may be quiet before it counts as stopped: WriterStopSeconds, or twice its
    // longest pause so far, so that a writer that resumed after a long pause is not told stopped at the
    // next one.
    std::chrono::steady_clock::duration QuietLimit() const;
    // Ends following: every whole record is taken (the last too), the records taken are read again and
    // the pictures read while the set grew are dropped; the set is then in condition To.
    void EndFollowing(TStreamCondition To);
    // A viewed set whose results file is written to again is followed again from where reading stood.
    void FollowAgain();
    // The results file holds as many written records as its header expects (a total of 0 expects none).
    bool WroteItsExpectedTotal() const;

    TMonotonicClock FClock;
    bool FNeedRefresh = false;
    // The reader borrows the result set, so it is declared after it and goes first.
    std::unique_ptr<TResults> FResults;
    std::unique_ptr<TzebFileSource> FFileSource;
    int32_t FCurrentFrame = 0;
    bool FCautionsEnabled = false;
    std::string FCompanyName;
    std::string FAnalysisName;
    uint8_t FAnalysisStandard = 0;
    TSourceType FSourceType = stNone;
    TStreamCondition FCondition = TStreamCondition::NotLoaded;
    TStreamNews FNews;
    std::string FFileName;
    bool FAllowReplay = false;
    TZebMask FOverlayMask = zebmtNone;
    int32_t FTag = 0;
    int64_t FMarkedStart = -1;
    int64_t FMarkedEnd = -1;
    std::chrono::steady_clock::time_point FLastGrowthTime{};
    std::chrono::steady_clock::duration FLongestQuietSpell{}; // of a busy writer that went on writing
    int32_t FLastFrameCount = -1;
    TFileStamp FLastFileStamp;    // the results file as last read or looked at
    bool FBusyWhenViewed = false; // the busy bit when following ended (a writer gone at its total left it)
    TAnalysisArea FAnalysisArea = aaNone;
    std::string FTabTitle;
    TZebImageCache FImageCache;
    TZebImageCache FMaskCache;
    uint32_t FPicturesGeneration = 0;
};
