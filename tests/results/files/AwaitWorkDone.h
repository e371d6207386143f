#pragma once
// Waits for a background saving thread by its own completion: the test goes on once the thread reports
// its work done, however slow the machine is. A thread that never does is caught by the test time-out.
#include "results/files/AutoSaveThread.h"

#include <chrono>
#include <thread>

inline void AwaitWorkDone(const TAutoSaveThread& thread)
{
    while (!thread.GetFinished())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
