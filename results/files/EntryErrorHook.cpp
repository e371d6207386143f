#include "results/files/EntryErrorHook.h"

#include <mutex>

namespace {

std::mutex HandlerLock;
TEntryErrorHandler& Handler()
{
    static TEntryErrorHandler handler;
    return handler;
}

} // namespace

void SetEntryErrorHandler(TEntryErrorHandler NewHandler)
{
    std::lock_guard guard(HandlerLock);
    Handler() = std::move(NewHandler);
}

void ReportEntryError(const std::string& Message)
{
    TEntryErrorHandler handler;
    {
        std::lock_guard guard(HandlerLock);
        handler = Handler();
    }
    // Called without the lock, so that a handler entered again (or replacing itself) cannot deadlock.
    if (handler)
        handler(Message);
}
