#include "results/files/ZlibInflate.h"

#include <algorithm>
#include <climits>

#include <zlib.h>

namespace {

// zlib's standard texts; shown to the user untranslated.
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

uInt Clamped(size_t length) { return static_cast<uInt>(std::min<size_t>(length, UINT_MAX)); }

} // namespace

int ZCheck(int Code)
{
    if (Code < 0)
        throw EZDecompressionError(ZlibErrorText(Code));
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
            const int code = ZCheck(inflate(&stream, Z_NO_FLUSH));
            if (code == Z_STREAM_END)
                break;
            if (code != Z_OK)
                throw EZDecompressionError(ZlibErrorText(code));
            if (stream.avail_in == inputBefore && stream.avail_out == outputBefore)
                throw EZDecompressionError(ZlibErrorText(Z_BUF_ERROR));
        }
    } catch (...) {
        inflateEnd(&stream);
        throw;
    }
    ZCheck(inflateEnd(&stream));
    return stream.total_out;
}
