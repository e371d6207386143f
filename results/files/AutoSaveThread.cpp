/*
 * Runs the save on its own thread: Execute lowers the thread's priority, runs DoWork, sets the
 * finished flag, idles until Terminate, and only then finishes the saver's files. DoWork polls
 * under FLock until a file source has been handed over and reports itself initialised, then builds
 * a TResultsSaver from the settings. It writes the StartFrame..EndFrame range in blocks of up to
 * AutoSaveBlockFrames; after that, a live save keeps writing what has arrived until a block comes
 * back short. Errors and progress are stored under FLock for the owner to poll, while FResults,
 * FSaver, FNextFrame and FWritingAborted are touched by the worker alone.
 */
#include "results/files/AutoSaveThread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <exception>

#include "settings/ResourceStrings.h"

namespace {

TResourceString rsErrorCreatingAutoSav{"autosaver.rserrorcreatingautosav",
    "Error creating results file. Check you have permissions to write to the location of the results file."};
TResourceString rsFailedToInitialiseAu{
    "autosaver.rsfailedtoinitialiseau", "Failed to initialise autosave source filesource."};
TResourceString rsFailedToWriteResults{
    "autosaver.rsfailedtowriteresults", "Failed to write results to autosave results saver."};

// The thread runs at the lowest priority, below the GUI thread (on Linux a thread has its own nice value).
void LowerThisThreadsPriority() { setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19); }

TResultsSaverOptions OptionsFromSettings(const TSettings& Settings, int32_t FrameRate)
{
    TResultsSaverOptions options;
    options.Compression = 2;
    // piNoImages saves neither pictures nor masks; masks always follow pictures.
    options.SaveImages = Settings.AutoSaveIncludeImages != piNoImages;
    options.SaveMasks = options.SaveImages;
    // Only piAllImages saves every picture; any other setting that saves images keeps those around
    // failures only.
    options.AroundFailuresOnly = Settings.AutoSaveIncludeImages != piAllImages;
    options.Threshold = Settings.AutoSaveSecAroundFail ? FrameStateFail : FrameStateCaution;
    // Seconds become frames: 3 seconds at 25 fps gives 75 frames before and 75 after.
    options.FramesBefore = uint32_t(Settings.AutoSaveSecondsAroundFail) * uint32_t(FrameRate);
    options.FramesAfter = options.FramesBefore;
    options.DeleteImagesUnlessFail = Settings.AutoSaveOnlyIfFail;
    return options;
}

} // namespace

TAutoSaveThread::TAutoSaveThread(std::string FileName, const TSettings* Settings, bool LiveMode,
    int32_t StartFrame, int32_t EndFrame, TAutoSaveWaits Waits)
    : FFileName(std::move(FileName)),
      FSettings(Settings),
      FLiveMode(LiveMode),
      FStartFrame(StartFrame),
      FEndFrame(EndFrame),
      FWaits(Waits),
      FNextFrame(StartFrame),
      FThread([this] { Execute(); })
{
}

TAutoSaveThread::~TAutoSaveThread()
{
    // Terminate must come first: after its work the thread idles in Sleep until FTerminated is
    // set, so a join without it would never return.
    Terminate();
    WaitFor();
}

void TAutoSaveThread::SetFileSource(TzebFileSource* Source)
{
    const std::lock_guard guard(FLock);
    // A null Source leaves FFileSource null, so a later call can still hand over a real one.
    if (!FFileSource)
        FFileSource = Source;
}

void TAutoSaveThread::SetFrameTotalAtLeast(uint32_t Frames)
{
    const std::lock_guard guard(FLock);
    FFrameTotalAtLeast = Frames;
}

int32_t TAutoSaveThread::GetProgress() const
{
    const std::lock_guard guard(FLock);
    return FProgress;
}

bool TAutoSaveThread::GetFinished() const
{
    const std::lock_guard guard(FLock);
    return FFinished;
}

bool TAutoSaveThread::GetError() const
{
    const std::lock_guard guard(FLock);
    return FError;
}

std::string TAutoSaveThread::GetErrorText() const
{
    const std::lock_guard guard(FLock);
    return FErrorText;
}

bool TAutoSaveThread::WriterCreated() const
{
    const std::lock_guard guard(FLock);
    return FWriterCreated;
}

void TAutoSaveThread::Terminate()
{
    {
        const std::lock_guard guard(FLock);
        FTerminated = true;
    }
    // Notified after the lock is released; Sleep's predicate rechecks FTerminated, so a stop
    // requested before the thread waits is still seen.
    FWake.notify_all();
}

void TAutoSaveThread::WaitFor()
{
    // The joinable test makes a second WaitFor (as from the destructor) do nothing; the id test
    // avoids the thread joining itself, which std::thread refuses with an exception.
    if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id())
        FThread.join();
}

bool TAutoSaveThread::Sleep(std::chrono::milliseconds Duration)
{
    std::unique_lock lock(FLock);
    // The lock is released while waiting; true means the stop was requested, false that Duration
    // ran out.
    return FWake.wait_for(lock, Duration, [this] { return FTerminated; });
}

bool TAutoSaveThread::StopRequested() const
{
    const std::lock_guard guard(FLock);
    return FTerminated;
}

void TAutoSaveThread::SetError(const std::string& Text)
{
    const std::lock_guard guard(FLock);
    FErrorText = Text;
    FError = true;
}

void TAutoSaveThread::Execute()
{
    LowerThisThreadsPriority();
    try {
        DoWork();
        // Files whose folder was removed meanwhile are lost when they are closed: report it while the
        // owner still polls, not only when the files are finished.
        if (FSaver && !GetError())
            FSaver->CheckFilesStillExist();
    } catch (const std::exception& error) {
        // Reported like a failed write; the rest of the set is not written when the files are finished.
        SetError(*error.what() ? error.what() : rsFailedToWriteResults.Text());
        FWritingAborted = true;
    } catch (...) {
        SetError(rsFailedToWriteResults.Text());
        FWritingAborted = true;
    }
    {
        const std::lock_guard guard(FLock);
        // Set before the idle wait, so the owner sees the thread finished while the saver's files
        // are still open; they are finished only after Terminate.
        FFinished = true;
    }
    // Each timeout wakes the thread only to wait again; the loop ends on the stop request alone.
    while (!Sleep(FWaits.Idle)) { }
    FinishSaver();
}

void TAutoSaveThread::DoWork()
{
    TzebFileSource* source = nullptr;
    // A stop request ends this wait with no source, which leads to the initialise error below.
    while (!source && !Sleep(FWaits.Poll)) {
        const std::lock_guard guard(FLock);
        source = FFileSource;
    }
    bool initialised = false;
    // Sleep runs before each check, so even a source that is already initialised costs one Poll
    // wait; Initialised is called without FLock, which is why the source must stay unchanged.
    while (source && !initialised && !Sleep(FWaits.Poll))
        initialised = source->Initialised();
    if (initialised)
        CreateSaver(*source);

    const bool saverReady = FSaver && !GetError();
    if (FLiveMode && saverReady) {
        // Live mode first waits, checking every Poll interval, until the result set holds the
        // saver's FailFrameCountBefore plus one block (e.g. 50 + 20 = 70 records), then passes
        // that figure to WriteFrames.
        const int64_t wanted = int64_t(FSaver->FailFrameCountBefore()) + AutoSaveBlockFrames;
        bool stopped = false;
        while (FResults->GetCount() < wanted && !(stopped = Sleep(FWaits.Poll))) { }
        if (!stopped) {
            const int32_t written = FSaver->WriteFrames(int32_t(wanted));
            if (written < 0) {
                SetError(rsFailedToWriteResults.Text());
                return;
            }
            FNextFrame += written;
        }
    }
    // This includes a stop requested before the source was handed over or had finished
    // initialising.
    if (!initialised) {
        SetError(rsFailedToInitialiseAu.Text());
        return;
    }
    if (!saverReady)
        return;

    // An empty range (EndFrame before StartFrame) writes nothing: a step of no frames would be read as
    // "every frame present".
    while (!StopRequested() && FNextFrame <= FEndFrame) {
        const int64_t remaining = int64_t(FEndFrame) - FNextFrame;
        // Example: EndFrame 44 and FNextFrame 40 leave 4, so 5 frames (40..44) are written; with
        // FNextFrame 0, a full block of 20.
        const int32_t count = remaining >= AutoSaveBlockFrames ? AutoSaveBlockFrames : int32_t(remaining + 1);
        const int32_t written =
            FSaver->WriteFrameRange(uint32_t(FStartFrame), uint32_t(FNextFrame), count, !FLiveMode);
        FNextFrame += written;
        // Leaves as soon as the range has been passed, without a further pause or progress update.
        if (FNextFrame > FEndFrame)
            break;
        if (written < 0) {
            SetError(rsFailedToWriteResults.Text());
            return;
        }
        // A range save that wrote nothing stops rather than spinning; a live save pauses for Idle
        // and tries again.
        if (!FLiveMode && written == 0)
            break;
        // Sleep's answer is not needed here: the loop condition checks StopRequested.
        if (FLiveMode)
            Sleep(FWaits.Idle);
        else
            UpdateProgress();
    }
    if (FLiveMode) {
        int32_t written;
        do {
            written = FSaver->WriteFrames(AutoSaveBlockFrames);
            FNextFrame += written;
            if (written < 0) {
                SetError(rsFailedToWriteResults.Text());
                return;
            }
        } while (written >= AutoSaveBlockFrames);
        UpdateProgress();
    }
}

void TAutoSaveThread::CreateSaver(TzebFileSource& Source)
{
    // From here on, FResults is used only by this thread.
    FResults = Source.Results();
    TResultsSaverOptions options = OptionsFromSettings(*FSettings, FResults->Header().FrameRate);
    {
        const std::lock_guard guard(FLock);
        FWriterCreated = true;
        // Read once, here; calls to SetFrameTotalAtLeast made after this point do not reach the
        // saver.
        options.FrameTotalAtLeast = FFrameTotalAtLeast;
    }
    bool error = false;
    FSaver = std::make_unique<TResultsSaver>(FFileName, options, FResults, false, error);
    if (error) {
        SetError(rsErrorCreatingAutoSav.Text());
        return;
    }
    // Both callbacks hold Source by reference, so the source must outlive the saver, which calls
    // them during writes.
    FSaver->SetOnGetImageData(
        [&Source](int32_t Frame, TImageHeader& Image, TImageCompressionType& Compressed, uint32_t& Size) {
            return Source.GetImageData(Frame, Image, Compressed, Size);
        });
    FSaver->SetOnGetMaskData(
        [&Source](int32_t Frame, TImageHeader& Image, TImageCompressionType& Compressed, uint32_t& Size) {
            return Source.GetMaskData(Frame, Image, Compressed, Size);
        });
}

void TAutoSaveThread::UpdateProgress()
{
    // Under the thread's lock, then the result set's: always in this order.
    const std::lock_guard guard(FLock);
    const int32_t count = FResults->GetCount();
    // Measured against the records loaded, not the range: FNextFrame 30 with 120 records gives 25;
    // no records or a negative FNextFrame gives 0.
    FProgress = count > 0 && FNextFrame >= 0 ? int32_t(std::lrint(double(FNextFrame) / count * 100.0)) : 0;
}

void TAutoSaveThread::FinishSaver()
{
    if (!FSaver)
        return;
    // After a range save (or a failure) nothing beyond what was written is added; a live save takes in
    // the frames that arrived meanwhile.
    FSaver->SetResultWritingComplete(!FLiveMode || FWritingAborted);
    bool timeCodesChanged;
    {
        // FTimeCodesChanged is read under the result set's lock, which is released before the
        // saver is called.
        const auto guard = FResults->LockGuard();
        timeCodesChanged = FResults->FTimeCodesChanged;
    }
    if (timeCodesChanged)
        FSaver->MarkTimeCodesChanged();
    try {
        FSaver->Finish();
    } catch (const std::exception& error) {
        // An earlier error keeps its text; a failure to finish is reported only when nothing went
        // wrong before.
        if (!GetError())
            SetError(error.what());
    }
}
