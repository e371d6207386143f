#pragma once
// Unpacking of zlib-compressed picture and mask entries.
#include <cstddef>
#include <cstdint>

#include "results/model/Errors.h"

// Why a stream could not be unpacked, as far as it tells the user anything: damaged data, data that
// ends before the stream does, no memory for zlib's state, or zlib itself unusable.
enum class TInflateFailure {
    Damaged,
    CutShort,
    NoMemory,
    LibraryFault
};

// zlib reported an error while inflating; the message is zlib's own text for the code, for logs.
class EZDecompressionError : public EZlibError {
public:
    EZDecompressionError(int Code, TInflateFailure Failure);
    // The failure the code stands for when nothing more is known of the stream.
    explicit EZDecompressionError(int Code);

    TInflateFailure Failure() const { return FFailure; }

private:
    TInflateFailure FFailure;
};

// Raises EZDecompressionError for a negative zlib code; gives any other code back.
int ZCheck(int Code);

// Inflates the zlib stream of SourceLength bytes into Dest, which has room for DestLength bytes, and
// gives the number of bytes produced. A stream that needs more room or ends before its end marker
// raises "buffer error" (cut short when all its bytes were taken, damaged when the room is full); one
// that asks for a preset dictionary, or a call that makes no progress, is an error too, so a hostile
// stream can never keep the loop going.
size_t InflateIntoBuffer(const uint8_t* Source, size_t SourceLength, uint8_t* Dest, size_t DestLength);
