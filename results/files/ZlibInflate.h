#pragma once
// Unpacking of zlib-compressed picture and mask entries.
#include <cstddef>
#include <cstdint>

#include "results/model/Errors.h"

// zlib reported an error while inflating; the message is zlib's own text for the code.
class EZDecompressionError : public EZlibError {
public:
    using EZlibError::EZlibError;
};

// Raises EZDecompressionError for a negative zlib code; gives any other code back.
int ZCheck(int Code);

// Inflates the zlib stream of SourceLength bytes into Dest, which has room for DestLength bytes, and
// gives the number of bytes produced. A stream that needs more room or ends before its end marker
// raises "buffer error"; one that asks for a preset dictionary, or a call that makes no progress, is an
// error too, so a hostile stream can never keep the loop going.
size_t InflateIntoBuffer(const uint8_t* Source, size_t SourceLength, uint8_t* Dest, size_t DestLength);
