#pragma once
// An open file descriptor that is closed when its owner goes, so that no early return leaks it.
#include <unistd.h>

#include <utility>

class TFileDescriptor {
public:
    // Takes Descriptor over; a negative one stands for a file that could not be opened.
    explicit TFileDescriptor(int Descriptor)
        : FDescriptor(Descriptor)
    {
    }
    TFileDescriptor(TFileDescriptor&& Other) noexcept
        : FDescriptor(std::exchange(Other.FDescriptor, -1))
    {
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(TFileDescriptor&&) = delete;
    ~TFileDescriptor() { Close(); }

    int Get() const { return FDescriptor; }
    bool Valid() const { return FDescriptor >= 0; }
    // Closes the file now; false when the system reports an error, such as a write it could not finish.
    bool Close()
    {
        if (FDescriptor < 0)
            return true;
        return ::close(std::exchange(FDescriptor, -1)) == 0;
    }

private:
    int FDescriptor;
};
