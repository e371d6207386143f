#pragma once
// Writes one stream of a loaded result set to a new result set on a background thread, through a
// TResultsSaver: the frame records of the file source's result set and its stored picture and mask
// entries (compressed entries are copied, not decoded). The owner hands over the file source, polls
// progress, completion and the error, then stops the thread (Terminate, WaitFor) and frees it. The
// thread never ends on its own: after its work it idles until told to stop, then finishes the files.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "results/files/ResultsSaver.h"
#include "results/files/ZebFileSource.h"
#include "settings/Settings.h"

// The thread's waits; tests shorten them.
struct TAutoSaveWaits {
    std::chrono::milliseconds Poll{500}; // while waiting for the source, and in live mode
    std::chrono::milliseconds Idle{200}; // after the work, and between live-mode steps
};

class TAutoSaveThread {
public:
    static constexpr int32_t AutoSaveBlockFrames = 20;

    // Starts the thread at once, at the lowest priority; it waits for SetFileSource. Settings is borrowed
    // and read once, when the writer is created. The range StartFrame..EndFrame is inclusive.
    TAutoSaveThread(std::string FileName, const TSettings* Settings, bool LiveMode, int32_t StartFrame,
        int32_t EndFrame, TAutoSaveWaits Waits = {});
    // Stops the thread and waits for it when the owner has not.
    ~TAutoSaveThread();
    TAutoSaveThread(const TAutoSaveThread&) = delete;
    TAutoSaveThread& operator=(const TAutoSaveThread&) = delete;

    // The first source handed over is kept; later calls change nothing. Borrowed; it must be open
    // (Initialised) before it is handed over or stay unchanged while the thread polls it.
    void SetFileSource(TzebFileSource* Source);
    // The saved set's expected frame total is at least Frames (see TResultsSaverOptions). It is read
    // when the writer is created, once the source is there: set it before SetFileSource.
    void SetFrameTotalAtLeast(uint32_t Frames);
    int32_t GetProgress() const;
    bool GetFinished() const;
    // The error flag, and its text once the flag is set (the text is stored first).
    bool GetError() const;
    std::string GetErrorText() const;
    // True once the writer was created: from then on the files under the thread's name are this save's
    // own (creating the writer removed any older ones), and the owner may remove them.
    bool WriterCreated() const;

    // Asks the thread to stop; it finishes the files before it ends.
    void Terminate();
    // Returns once the thread has ended.
    void WaitFor();

private:
    void Execute();
    void DoWork();
    // Sleeps for Duration or until Terminate; true when the stop was requested.
    bool Sleep(std::chrono::milliseconds Duration);
    bool StopRequested() const;
    // Stores the text, then the flag.
    void SetError(const std::string& Text);
    void CreateSaver(TzebFileSource& Source);
    void UpdateProgress();
    void FinishSaver();

    const std::string FFileName;
    const TSettings* const FSettings;
    const bool FLiveMode;
    const int32_t FStartFrame, FEndFrame;
    const TAutoSaveWaits FWaits;

    // Guards the source, the expected total, progress, the finished and error flags, the error text,
    // whether the writer was created and the stop request.
    mutable std::mutex FLock;
    std::condition_variable FWake;
    TzebFileSource* FFileSource = nullptr;
    uint32_t FFrameTotalAtLeast = 0;
    int32_t FProgress = 0;
    bool FFinished = false;
    bool FError = false;
    std::string FErrorText;
    bool FWriterCreated = false;
    bool FTerminated = false;

    // Used by the thread alone.
    TResults* FResults = nullptr;
    std::unique_ptr<TResultsSaver> FSaver;
    int32_t FNextFrame;
    bool FWritingAborted = false;

    std::thread FThread; // last: it starts once everything above is in place
};
