#pragma once
// A piece of a test run in a child process of its own: what must not touch the test process (a lowered
// file-size limit, dropped privileges), or what must run at the same time as the test (a second
// program writing a file). The child answers through its exit code alone and leaves by _exit, so that
// nothing of the parent's (output buffers, exit handlers, the leak check) runs twice. Start it before
// the test process has started any thread.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

class TChildProcess {
public:
    // Runs Body in a child; what it returns is the child's exit code (an exception gives 125).
    explicit TChildProcess(const std::function<int()>& Body)
        : FId(::fork()),
          FRunning(FId > 0)
    {
        if (FId != 0)
            return;
        int code = 125;
        try {
            code = Body();
        } catch (...) {
        }
        ::_exit(code);
    }
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;
    ~TChildProcess() { Wait(); }

    // Whether the child has ended, without waiting for it.
    bool Ended()
    {
        if (FRunning)
            Reap(WNOHANG);
        return !FRunning;
    }

    // Waits for the child to end: its exit code, or -1 when it could not be started or did not exit (a
    // signal ended it).
    int Wait()
    {
        while (FRunning)
            Reap(0);
        return FExitCode;
    }

private:
    pid_t FId;
    bool FRunning;
    int FExitCode = -1;

    void Reap(int Options)
    {
        int status = 0;
        const pid_t ended = ::waitpid(FId, &status, Options);
        if (ended == FId) {
            FRunning = false;
            FExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        } else if (ended < 0 && errno != EINTR) {
            FRunning = false; // no such child any more: nothing to wait for
        }
    }
};
