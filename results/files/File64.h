#pragma once
// A file with 64-bit positions and sizes over an operating-system handle; every read and write of the
// results, pictures and mask files goes through it. Files are opened without locks, so that the
// analyser can go on appending to a file while it is read. Only regular files are opened: a FIFO or
// device in a file's place counts as a file that cannot be opened.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The fixed texts of failed reads and writes; they are not translated.
inline constexpr const char* StreamReadErrorText = "Stream read error";
inline constexpr const char* StreamWriteErrorText = "Stream write error";

// A file's length and last modification time: a writer that appends changes the first, one that writes
// into space it reserved ahead changes the second.
struct TFileStamp {
    int64_t Size = -1;
    int64_t ModifiedNs = 0;
    bool operator==(const TFileStamp&) const = default;
};

class TFile64 {
public:
    // Open modes: fmCreate creates (or empties) a file for reading and writing; other values hold the
    // access in their low two bits (0 read, 1 write, 2 read-write) and sharing flags, which this
    // platform does not enforce.
    static constexpr uint16_t fmCreate = 0xFFFF;
    static constexpr uint16_t fmOpenReadShareDenyNone = 0x40;
    static constexpr uint16_t fmOpenReadWriteShareDenyNone = 0x42;

    enum TSeekOrigin {
        soBeginning = 0,
        soCurrent = 1,
        soEnd = 2
    };

    // Error becomes true when the file could not be opened; the object exists either way.
    TFile64(const std::string& FileName, uint16_t Mode, bool& Error);
    // The file opened in Mode, or null when it cannot be opened.
    static std::unique_ptr<TFile64> Open(const std::string& FileName, uint16_t Mode);
    virtual ~TFile64();
    TFile64(const TFile64&) = delete;
    TFile64& operator=(const TFile64&) = delete;

    const std::string& Filename() const { return FFilename; }
    int32_t Handle() const { return FHandle; }

    // The new position, or -1 on failure.
    int64_t Seek(int64_t Offset, TSeekOrigin Origin);
    int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(int64_t Position) { Seek(Position, soBeginning); }
    // The file's length now; -1 without a valid handle. Leaves the position alone.
    int64_t Size() const;
    // The file's length and modification time now; Size -1 without a valid handle.
    TFileStamp Stamp() const;
    // The file's name now names another regular file: one renamed over it, or the name removed and
    // made anew. False while the name names this file or nothing.
    bool NameHoldsAnotherFile() const;
    // Raises EWriteError "Stream write error" once the file has no name left in the file system (it,
    // or its folder, was removed while open): what was written to it is lost when it is closed.
    void CheckStillLinked() const;
    // Cuts the file or extends it with zero bytes; raises EWriteError "Stream write error" on failure.
    virtual void SetSize(int64_t NewSize);
    // Preallocation step in mebibytes for Write; 0 turns it off.
    void SetChunkSize(int64_t ChunkSize) { FChunkSize = ChunkSize; }

    // Reads up to Count bytes at the position; fewer is no error. An operating-system failure gives 0.
    int32_t Read(void* Buffer, int32_t Count);
    // Reads exactly Count bytes at the position or raises EReadError "Stream read error".
    void ReadBuffer(void* Buffer, int32_t Count);
    // Reads up to Count bytes at Offset without moving the position; fewer is no error, a failure gives 0.
    int64_t ReadAt(int64_t Offset, void* Buffer, size_t Count) const;
    // Writes at the position and gives the bytes written (0 on failure). With a chunk size set, a write
    // that would pass the allocated size first extends the file by that many mebibytes.
    int32_t Write(const void* Buffer, int32_t Count);

private:
    std::string FFilename;
    int32_t FHandle = -1;
    int64_t FAllocatedSize = 0;
    int64_t FChunkSize = 0;
};
