#include "results/files/ZlibInflate.h"

#include <algorithm>
#include <climits>

#include <zlib.h>

namespace {

// zlib's standard texts, for logs; the user is told the failure in the program's own words.
const char* ZlibErrorText(int code)
{
    switch (code) {
    case Z_NEED_DICT:
        return "need dictionary";
    case Z_ERRNO:
        return "file error";
    case Z_STREAM_ERROR:
        return "stream error";
    case Z_DATA_ERROR:
        return "data error";
    case Z_MEM_ERROR:
        return "insufficient memory";
    case Z_BUF_ERROR:
        return "buffer error";
    case Z_VERSION_ERROR:
        return "incompatible version";
    default:
        return "data error";
    }
}

TInflateFailure FailureOfCode(int code)
{
    switch (code) {
    case Z_MEM_ERROR:
        return TInflateFailure::NoMemory;
    case Z_VERSION_ERROR:
    case Z_ERRNO:
        return TInflateFailure::LibraryFault;
    default:
        return TInflateFailure::Damaged;
    }
}

uInt Clamped(size_t length) { return static_cast<uInt>(std::min<size_t>(length, UINT_MAX)); }

} // namespace

EZDecompressionError::EZDecompressionError(int Code, TInflateFailure Failure)
    : EZlibError(ZlibErrorText(Code)),
      FFailure(Failure)
{
}

EZDecompressionError::EZDecompressionError(int Code)
    : EZDecompressionError(Code, FailureOfCode(Code))
{
}

int ZCheck(int Code)
{
    if (Code < 0)
        throw EZDecompressionError(Code);
    return Code;
}

size_t InflateIntoBuffer(const uint8_t* Source, size_t SourceLength, uint8_t* Dest, size_t DestLength)
{
    z_stream stream{};
    stream.next_in = const_cast<Bytef*>(Source); // zlib never writes its input
    stream.avail_in = Clamped(SourceLength);
    stream.next_out = Dest;
    stream.avail_out = Clamped(DestLength);
    ZCheck(inflateInit(&stream));
    try {
        for (;;) {
            const uInt inputBefore = stream.avail_in;
            const uInt outputBefore = stream.avail_out;
            const int code = inflate(&stream, Z_NO_FLUSH);
            if (code == Z_STREAM_END)
                break;
            const bool stalled = code == Z_BUF_ERROR ||
                (code == Z_OK && stream.avail_in == inputBefore && stream.avail_out == outputBefore);
            if (stalled) {
                // Every byte taken without reaching the end marker: the stream was cut short. Otherwise
                // the room is full: the stream holds more than the picture, so it is not this picture's.
                throw EZDecompressionError(
                    Z_BUF_ERROR, stream.avail_in == 0 ? TInflateFailure::CutShort : TInflateFailure::Damaged);
            }
            if (code != Z_OK)
                throw EZDecompressionError(code);
        }
    } catch (...) {
        inflateEnd(&stream);
        throw;
    }
    ZCheck(inflateEnd(&stream));
    return stream.total_out;
}
