#pragma once
// Saving a loaded result set, or a section of it, as a new set: one background saving thread per
// stream. The job gives each stream its own range (the streams of a set may hold different numbers of
// frames), names the files the save will write, replace or delete, checks them before anything is
// written (files that exist already, files of the set being saved), runs the threads and polls them
// until they are done, failed or the owner cancels, and finally stops them and says what became of
// each stream. A failed save leaves no file of its own behind, so that nothing looks like a finished
// set, and the copy of a stream that could not be read to its end reads as partial results, as its
// source does. The save dialog drives it between its event processing; tests drive it directly.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "results/files/AutoSaveThread.h"
#include "settings/Settings.h"

class TZebController;

// One stream of the set to save.
struct TSaveStream {
    TzebFileSource* Source = nullptr; // borrowed and open; nullptr for a stream that is not loaded
    std::string FileName;             // the stream's results file, as it was opened
    // Records of its finished file that were never read, behind a damaged one: its copy can hold only
    // the records read before them.
    uint32_t RecordsLeftUnread = 0;
};

// The stream a loaded set's controller shows, as a save takes it.
TSaveStream SaveStreamOf(const TZebController& Stream);

// The last frame of a range that runs to the end of each stream.
inline constexpr int32_t SaveToStreamEnd = INT32_MAX;

// An inclusive range of frame indices; empty when Last < First.
struct TSaveRange {
    int32_t First = 0, Last = -1;
    bool Empty() const { return Last < First; }
};

enum class TSaveJobState {
    Running,
    Finished,
    Failed,
    Cancelled
};

// The existing files a save would touch: files it writes anew, and files it deletes (the pictures
// and mask files beside a results file saved without images, or every file of a stream with no frames
// in the range), so that no older file is taken for part of the new set.
struct TExistingTargets {
    std::vector<std::string> Replaced, Deleted;
    bool Empty() const { return Replaced.empty() && Deleted.empty(); }
};

// What became of one stream when the save ended.
enum class TStreamOutcome {
    Written,         // every frame of its range is in its files
    NoFramesInRange, // nothing to write: no file of its name is left
    Failed,          // its thread reported ErrorText
    Stopped          // stopped before it was complete (cancelled, or another stream failed)
};

struct TStreamReport {
    std::string FileName; // the stream's results file in the new set
    TStreamOutcome Outcome = TStreamOutcome::Written;
    std::string ErrorText; // for Failed
};

struct TSaveReport {
    // Some stream failed: every file the save had written was removed again.
    bool Failed = false;
    std::vector<TStreamReport> Streams; // in stream order; empty when no save ran
};

class TSaveJob {
public:
    // Stream i saves First..Last clamped to its own frames (0 .. its count - 1); with Last
    // SaveToStreamEnd, up to its own last frame. The frame counts are taken now: every stream must be
    // complete (no longer growing).
    TSaveJob(std::vector<TSaveStream> Streams, int32_t First, int32_t Last);
    // Stops and waits for threads still running.
    ~TSaveJob();
    TSaveJob(const TSaveJob&) = delete;
    TSaveJob& operator=(const TSaveJob&) = delete;

    // --- Checks before writing ---
    // False when a stream of the set is not loaded: such a set cannot be saved.
    bool AllStreamsLoaded() const;
    // The frames stream Index saves; empty when none of its frames lies in the range.
    TSaveRange StreamRange(size_t Index) const;
    // The name handed to stream Index's thread when the set is saved as Target: Target without its
    // extension, followed by the stream's suffix (the writer adds ".vxr").
    std::string StreamTargetName(const std::string& Target, size_t Index) const;
    // Every file the save writes: the results file of each stream with frames in its range and, unless
    // Images is piNoImages, its pictures and mask files.
    std::vector<std::string> TargetFiles(const std::string& Target, TVXPImageDensity Images) const;
    // Of the three files under each stream's target name, those that exist already, split into the
    // ones written anew and the ones deleted.
    TExistingTargets ExistingTargetFiles(const std::string& Target, TVXPImageDensity Images) const;
    // The first file under a stream's target name that is, by its canonical path, a results, pictures or
    // mask file of the set being saved (writing or deleting it would cut the file the threads read);
    // nothing when there is none.
    std::optional<std::string> TargetThatIsASource(const std::string& Target) const;
    // The results files (as opened) of the streams with frames in the range of which records were left
    // unread: their copies hold only the records that could be read.
    std::vector<std::string> StreamsWithRecordsLeftUnread() const;

    // --- Running ---
    // Starts one thread per stream writing its range to StreamTargetName(Target, i) with a copy of
    // Options. Requires AllStreamsLoaded (std::logic_error otherwise) and no save running.
    void Start(const std::string& Target, const TSettings& Options, TAutoSaveWaits Waits = {});
    bool Running() const { return !FThreads.empty(); }
    // Failed as soon as a thread reported an error, Finished when every thread has done its work (also
    // when none runs), Running otherwise.
    TSaveJobState Poll() const;
    // The first stream's progress in percent.
    int32_t Progress() const;
    // Polls every Interval until the save is finished or failed. Between runs with the progress first,
    // before the first poll (so the owner always gets one turn while the save runs, however fast it is),
    // and then before each wait; it returns False to cancel the save.
    TSaveJobState Wait(
        std::chrono::milliseconds Interval, const std::function<bool(int32_t Progress)>& Between);
    // Stops every thread, waits for it and frees it, which finishes its files (or removes them when it
    // wrote nothing). A thread that reported an error (before it was stopped, or while it finished its
    // files) fails the save, also a cancelled one: then every file the threads wrote is removed. Says
    // what became of each stream.
    TSaveReport Stop();

private:
    // The results, pictures and mask files under stream Index's target name.
    std::vector<std::string> StreamTargetFiles(const std::string& Target, size_t Index) const;
    // The expected frame total stream Index's copy gives at least: for a stream of which records were
    // left unread, every record its file holds, read or not, so that the copy reads as partial results
    // as its source does, wherever the reading stopped; 0 for any other stream, whose copy keeps the
    // source's own total.
    uint32_t CopyFrameTotalAtLeast(size_t Index) const;

    std::vector<TSaveStream> FStreams;
    std::vector<TSaveRange> FRanges;
    std::string FTarget;
    std::unique_ptr<TSettings> FOptions; // read by the threads: freed after them
    std::vector<std::unique_ptr<TAutoSaveThread>> FThreads;
};
