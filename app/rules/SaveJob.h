#pragma once
// Saving a loaded result set, or a section of it, as a new set: one background saving thread per
// stream. The job names the files the save will write, checks them before anything is written (files
// that exist already, files of the set being saved), runs the threads and polls them until they are
// done, failed or the owner cancels, and finally stops them and gathers their errors. The save dialog
// drives it between its event processing; tests drive it directly.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "results/files/AutoSaveThread.h"
#include "settings/Settings.h"

// One stream of the set to save.
struct TSaveStream {
    TzebFileSource* Source = nullptr; // borrowed and open; nullptr for a stream that is not loaded
    std::string FileName;             // the stream's results file, as it was opened
};

enum class TSaveJobState {
    Running,
    Finished,
    Failed,
    Cancelled
};

class TSaveJob {
public:
    // The range First..Last is inclusive and the same for every stream.
    TSaveJob(std::vector<TSaveStream> Streams, int32_t First, int32_t Last);
    // Stops and waits for threads still running.
    ~TSaveJob();
    TSaveJob(const TSaveJob&) = delete;
    TSaveJob& operator=(const TSaveJob&) = delete;

    // --- Checks before writing ---
    // False when a stream of the set is not loaded: such a set cannot be saved.
    bool AllStreamsLoaded() const;
    // The name handed to stream Index's thread when the set is saved as Target: Target without its
    // extension, followed by the stream's suffix (the writer adds ".vxr").
    std::string StreamTargetName(const std::string& Target, size_t Index) const;
    // Every file the save writes: each stream's results file and, unless Images is piNoImages, its
    // pictures and mask files.
    std::vector<std::string> TargetFiles(const std::string& Target, TVXPImageDensity Images) const;
    // Those of TargetFiles that exist already (the writer replaces them).
    std::vector<std::string> ExistingTargetFiles(const std::string& Target, TVXPImageDensity Images) const;
    // The first of TargetFiles that is, by its canonical path, a results, pictures or mask file of the
    // set being saved (writing it would cut the file the threads read); nothing when there is none.
    std::optional<std::string> TargetThatIsASource(const std::string& Target, TVXPImageDensity Images) const;

    // --- Running ---
    // Starts one thread per stream writing to StreamTargetName(Target, i) with a copy of Options.
    // Requires AllStreamsLoaded (std::logic_error otherwise) and no save running.
    void Start(const std::string& Target, const TSettings& Options, TAutoSaveWaits Waits = {});
    bool Running() const { return !FThreads.empty(); }
    // Failed as soon as a thread reported an error, Finished when every thread has done its work (also
    // when none runs), Running otherwise.
    TSaveJobState Poll() const;
    // The first stream's progress in percent.
    int32_t Progress() const;
    // Polls every Interval until the save is finished or failed; Between runs before each wait with the
    // progress and returns False to cancel the save.
    TSaveJobState Wait(
        std::chrono::milliseconds Interval, const std::function<bool(int32_t Progress)>& Between);
    // Stops every thread, waits for it and frees it, which finishes its files (or removes them when it
    // wrote nothing). When a thread reported an error (before it was stopped, or, when it had done its
    // work, while it finished its files), gives for every thread in order its error text followed by
    // ". " (". " alone for one without an error).
    std::optional<std::string> Stop();

private:
    std::vector<TSaveStream> FStreams;
    int32_t FFirst, FLast;
    std::unique_ptr<TSettings> FOptions; // read by the threads: freed after them
    std::vector<std::unique_ptr<TAutoSaveThread>> FThreads;
};
