// Saving a result set as a new set: the ranges of the streams, the files it writes, the checks before
// writing, the threads, and what became of each stream.
#include "app/rules/SaveJob.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "results/controller/ZebController.h"
#include "results/files/ResultsFileNaming.h"

namespace {

namespace fs = std::filesystem;

// replace_extension() with no argument drops only the last extension, so "out/set.vxr" gives
// "out/set" and "out/set.v1.vxr" gives "out/set.v1"; a name without an extension comes back
// unchanged.
std::string WithoutExtension(const std::string& FileName)
{
    return fs::path(FileName).replace_extension().string();
}

// The results, pictures and mask files of a stream whose results file is ResultsName.
std::vector<std::string> StreamFiles(const std::string& ResultsName, bool WithPictures)
{
    // The sibling names are derived from the name after WithResultsExtension, so the pictures and
    // mask files sit beside the results file whatever extension the caller passed.
    const std::string results = WithResultsExtension(ResultsName);
    std::vector<std::string> files{results};
    if (WithPictures) {
        files.push_back(ResultsSiblingName(results, PicturesExtension));
        files.push_back(ResultsSiblingName(results, MaskExtension));
    }
    return files;
}

bool SameFile(const std::string& A, const std::string& B)
{
    std::error_code error;
    // A file that is missing or cannot be checked makes this false. Only two present files are
    // compared by identity, so one file reached through another path or a link still counts as the
    // same.
    return fs::exists(A, error) && fs::exists(B, error) && fs::equivalent(A, B, error);
}

} // namespace

TSaveStream SaveStreamOf(const TZebController& Stream)
{
    // The pointer is taken from the reference FileSource() returns, so the job may use it only
    // while that source lives.
    return {&Stream.FileSource(), Stream.FileName(), Stream.RecordsLeftUnread()};
}

TSaveJob::TSaveJob(std::vector<TSaveStream> Streams, int32_t First, int32_t Last)
    : FStreams(std::move(Streams))
{
    for (const TSaveStream& stream : FStreams) {
        int32_t count = 0;
        if (stream.Source && stream.Source->Results())
            count = stream.Source->Results()->GetCount();
        // Worked example: with First 10 and Last SaveToStreamEnd, a stream of 500 frames gets {10,
        // 499}, one of 5 frames gets {10, 4}, which is empty, and a stream that is not loaded
        // counts 0 frames and gets Last -1, also empty. A negative First becomes 0.
        FRanges.push_back({std::max(First, 0), std::min(Last, count - 1)});
    }
}

// The report is discarded; if a thread had failed, Stop still removes the files written.
TSaveJob::~TSaveJob() { Stop(); }

bool TSaveJob::AllStreamsLoaded() const
{
    // An empty set counts as not loaded, so Start refuses it.
    if (FStreams.empty())
        return false;
    for (const TSaveStream& stream : FStreams)
        if (!stream.Source || !stream.Source->Results())
            return false;
    return true;
}

// at() throws std::out_of_range for an index past the streams.
TSaveRange TSaveJob::StreamRange(size_t Index) const { return FRanges.at(Index); }

std::string TSaveJob::StreamTargetName(const std::string& Target, size_t Index) const
{
    TTestType testType = ttNone;
    // An index past the streams or a stream that is not loaded falls back to the ttNone suffix
    // instead of failing. The header is read under the results lock because the source's results
    // may be used by another thread at the same time.
    if (Index < FStreams.size() && FStreams[Index].Source && FStreams[Index].Source->Results()) {
        const TResults& results = *FStreams[Index].Source->Results();
        const auto guard = results.LockGuard();
        testType = results.Header().TestType;
    }
    return WithoutExtension(Target) + ResultsFileSuffix(testType, int32_t(Index));
}

std::vector<std::string> TSaveJob::StreamTargetFiles(const std::string& Target, size_t Index) const
{
    return StreamFiles(StreamTargetName(Target, Index), true);
}

std::vector<std::string> TSaveJob::TargetFiles(const std::string& Target, TVXPImageDensity Images) const
{
    std::vector<std::string> files;
    for (size_t i = 0; i < FStreams.size(); ++i)
        if (!FRanges[i].Empty())
            for (std::string& file : StreamFiles(StreamTargetName(Target, i), Images != piNoImages))
                files.push_back(std::move(file));
    return files;
}

TExistingTargets TSaveJob::ExistingTargetFiles(const std::string& Target, TVXPImageDensity Images) const
{
    const std::vector<std::string> written = TargetFiles(Target, Images);
    TExistingTargets existing;
    for (size_t i = 0; i < FStreams.size(); ++i) {
        // All three files of every stream are checked, streams with empty ranges included, so
        // their older files show up as Deleted. symlink_status makes a dangling link count as
        // existing.
        for (std::string& file : StreamTargetFiles(Target, i)) {
            std::error_code error;
            if (!fs::exists(fs::symlink_status(file, error)))
                continue;
            // Example: saving without images, an existing pictures file beside a stream's results
            // file is not in written and lands in Deleted, while the results file lands in
            // Replaced.
            const bool rewritten = std::find(written.begin(), written.end(), file) != written.end();
            (rewritten ? existing.Replaced : existing.Deleted).push_back(std::move(file));
        }
    }
    return existing;
}

std::optional<std::string> TSaveJob::TargetThatIsASource(const std::string& Target) const
{
    for (size_t i = 0; i < FStreams.size(); ++i)
        for (const std::string& target : StreamTargetFiles(Target, i))
            for (const TSaveStream& stream : FStreams)
                for (const std::string& source : StreamFiles(WithResultsExtension(stream.FileName), true))
                    if (SameFile(target, source))
                        return target;
    return std::nullopt;
}

std::vector<std::string> TSaveJob::StreamsWithRecordsLeftUnread() const
{
    std::vector<std::string> streams;
    for (size_t i = 0; i < FStreams.size(); ++i)
        if (FStreams[i].RecordsLeftUnread > 0 && !FRanges[i].Empty())
            streams.push_back(FStreams[i].FileName);
    return streams;
}

uint32_t TSaveJob::CopyFrameTotalAtLeast(size_t Index) const
{
    const TSaveStream& stream = FStreams.at(Index);
    // Only called from Start after AllStreamsLoaded has passed, so Source is set here.
    return stream.RecordsLeftUnread > 0 ? stream.Source->EstimatedResults() : 0;
}

void TSaveJob::Start(const std::string& Target, const TSettings& Options, TAutoSaveWaits Waits)
{
    // Both checks come before any member is changed, so a throw leaves the job as it was.
    if (!AllStreamsLoaded())
        throw std::logic_error("a stream of the set to save is not loaded");
    if (Running())
        throw std::logic_error("a save is running already");
    FTarget = Target;
    // The job owns this copy and the threads get a raw pointer to it; Stop frees it only after the
    // threads are gone.
    FOptions = std::make_unique<TSettings>(Options);
    // A stream without frames in the range runs too: creating its writer removes older files of its
    // name, and a writer that wrote nothing leaves no file.
    for (size_t i = 0; i < FStreams.size(); ++i) {
        FThreads.push_back(std::make_unique<TAutoSaveThread>(
            StreamTargetName(Target, i), FOptions.get(), false, FRanges[i].First, FRanges[i].Last, Waits));
        FThreads.back()->SetFrameTotalAtLeast(CopyFrameTotalAtLeast(i));
        FThreads.back()->SetFileSource(FStreams[i].Source);
    }
}

TSaveJobState TSaveJob::Poll() const
{
    bool allFinished = true;
    for (const auto& thread : FThreads) {
        // The first error returns Failed at once, even while other threads still run; with no
        // threads the loop is skipped and the result is Finished.
        if (thread->GetError())
            return TSaveJobState::Failed;
        allFinished = allFinished && thread->GetFinished();
    }
    return allFinished ? TSaveJobState::Finished : TSaveJobState::Running;
}

// Only the first thread's progress is reported.
int32_t TSaveJob::Progress() const { return FThreads.empty() ? 0 : FThreads.front()->GetProgress(); }

TSaveJobState TSaveJob::Wait(
    std::chrono::milliseconds Interval, const std::function<bool(int32_t Progress)>& Between)
{
    for (;;) {
        // Returning Cancelled leaves every thread running; they stop only in Stop or the
        // destructor.
        if (!Between(Progress()))
            return TSaveJobState::Cancelled;
        const TSaveJobState state = Poll();
        if (state != TSaveJobState::Running)
            return state;
        std::this_thread::sleep_for(Interval);
    }
}

TSaveReport TSaveJob::Stop()
{
    std::vector<bool> failed, finished;
    for (const auto& thread : FThreads) {
        // Error and finish flags are taken before Terminate, since stopping a thread can give it
        // an error it did not have while running.
        failed.push_back(thread->GetError());
        finished.push_back(thread->GetFinished());
    }
    // Every thread is told to stop before any is waited for, so they wind down together rather
    // than one after another.
    for (const auto& thread : FThreads)
        thread->Terminate();
    for (const auto& thread : FThreads)
        thread->WaitFor();
    // An error met while a thread finished its files counts too. A thread stopped before it created its
    // writer (a cancel, or another stream's failure) reports being stopped while it waited for its
    // source as a failure, which is none to the user.
    TSaveReport report;
    for (size_t i = 0; i < FThreads.size(); ++i) {
        TStreamReport& stream = report.Streams.emplace_back();
        stream.FileName = WithResultsExtension(StreamTargetName(FTarget, i));
        // An error seen only after stopping fails the stream just when its writer was created;
        // otherwise the stop itself caused it.
        if (failed[i] || (FThreads[i]->GetError() && FThreads[i]->WriterCreated())) {
            stream.Outcome = TStreamOutcome::Failed;
            stream.ErrorText = FThreads[i]->GetErrorText();
            report.Failed = true;
        } else if (!finished[i]) {
            stream.Outcome = TStreamOutcome::Stopped;
        } else if (FRanges[i].Empty()) {
            stream.Outcome = TStreamOutcome::NoFramesInRange;
        }
    }
    // Streams written completely are removed too: on their own they would pass for the whole set.
    if (report.Failed) {
        for (size_t i = 0; i < FThreads.size(); ++i) {
            // Only a thread that created its writer can have left files of this save.
            if (!FThreads[i]->WriterCreated())
                continue;
            for (const std::string& file : StreamTargetFiles(FTarget, i)) {
                std::error_code ignored;
                // Directories are skipped and every removal error is ignored, so one file that
                // cannot be removed does not stop the rest.
                if (!fs::is_directory(fs::symlink_status(file, ignored)))
                    fs::remove(file, ignored);
            }
        }
    }
    // Clearing destroys the threads, and only then is FOptions freed, because they read it.
    FThreads.clear();
    FOptions.reset();
    return report;
}
