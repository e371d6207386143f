#include "results/files/JpegCompressor.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "results/model/Errors.h"

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace {

// The library's error manager with the jump point of the call in progress. error_exit jumps back into
// that call, so the library never calls exit() and no C++ exception unwinds through its C frames.
struct TJumpingErrorManager {
    jpeg_error_mgr Manager; // first member: the library sees a jpeg_error_mgr*
    std::jmp_buf Return;
};

void JumpBackToCaller(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<TJumpingErrorManager*>(info->err)->Return, 1);
}

void IgnoreMessage(j_common_ptr, int) { }
void IgnoreOutput(j_common_ptr) { }
void IgnoreFormat(j_common_ptr, char*) { }

void ResetCounters(j_common_ptr info)
{
    info->err->num_warnings = 0;
    info->err->msg_code = 0;
}

// Filled once; every call copies it. Warnings and trace messages are dropped (trace level 0, no
// message table), so damaged data the library can skip still decodes.
const jpeg_error_mgr ErrorManagerTemplate = [] {
    jpeg_error_mgr manager{};
    manager.error_exit = JumpBackToCaller;
    manager.emit_message = IgnoreMessage;
    manager.output_message = IgnoreOutput;
    manager.format_message = IgnoreFormat;
    manager.reset_error_mgr = ResetCounters;
    return manager;
}();

// A destination that doubles a malloc'd buffer whenever the library fills it; growing stays in C
// (realloc) so that running out of memory becomes a library error like any other.
struct TGrowingDestination {
    jpeg_destination_mgr Manager; // first member: the library sees a jpeg_destination_mgr*
    JOCTET* Buffer = nullptr;
    size_t Capacity = 0;

    explicit TGrowingDestination(size_t initialCapacity)
    {
        Capacity = std::max<size_t>(initialCapacity, 4096);
        Buffer = static_cast<JOCTET*>(std::malloc(Capacity));
        if (Buffer == nullptr)
            throw std::bad_alloc();
        Manager.next_output_byte = Buffer;
        Manager.free_in_buffer = Capacity;
        Manager.init_destination = [](j_compress_ptr) {};
        Manager.empty_output_buffer = Grow;
        Manager.term_destination = [](j_compress_ptr) {};
    }
    ~TGrowingDestination() { std::free(Buffer); }
    TGrowingDestination(const TGrowingDestination&) = delete;
    TGrowingDestination& operator=(const TGrowingDestination&) = delete;

    size_t Written() const { return Capacity - Manager.free_in_buffer; }

    // Called when the buffer is full.
    static boolean Grow(j_compress_ptr info)
    {
        auto* self = reinterpret_cast<TGrowingDestination*>(info->dest);
        const size_t grownCapacity = self->Capacity * 2;
        auto* grown = static_cast<JOCTET*>(std::realloc(self->Buffer, grownCapacity));
        if (grown == nullptr)
            ERREXIT(info, JERR_OUT_OF_MEMORY);
        self->Buffer = grown;
        self->Manager.next_output_byte = grown + self->Capacity;
        self->Manager.free_in_buffer = grownCapacity - self->Capacity;
        self->Capacity = grownCapacity;
        return TRUE;
    }
};

// The library calls of one compression. Between setjmp and the last library call no C++ object with a
// destructor is created, so a jump back skips nothing. False when the library reported an error.
bool EncodeRows(const uint8_t* src, int32_t width, int32_t height, int quality, TGrowingDestination& out)
{
    jpeg_compress_struct info;
    std::memset(&info, 0, sizeof info);
    TJumpingErrorManager errors;
    errors.Manager = ErrorManagerTemplate;
    info.err = &errors.Manager;
    if (setjmp(errors.Return)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    info.dest = &out.Manager;
    // Negative sizes turn into huge unsigned ones, which the library refuses as too big.
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t rowBytes = static_cast<size_t>(info.image_width) * 3;
    while (info.next_scanline < info.image_height) {
        // The library only reads input rows; its row type is merely not const.
        JSAMPROW row = const_cast<JSAMPROW>(src + static_cast<size_t>(info.next_scanline) * rowBytes);
        if (jpeg_write_scanlines(&info, &row, 1) == 0)
            break;
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// A file of more scans than this is refused: every scan is a pass over the whole picture, and a file
// padded with thousands of empty ones would take minutes. The library's own tools stop at this count.
constexpr int MaxJpegScans = 500;

// The progress monitor of a decompression: raises the library's error (and so jumps back) once the
// input holds more scans than a real file has.
void RefuseEndlessScans(j_common_ptr info)
{
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > MaxJpegScans)
        ERREXIT(info, JERR_BAD_PROGRESSION);
}

// Reads the rows of one output pass straight into place; gives the number of rows delivered.
JDIMENSION ReadOutputPass(jpeg_decompress_struct& info, uint8_t* dest)
{
    const size_t rowBytes = static_cast<size_t>(info.output_width) * 3;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = dest + static_cast<size_t>(info.output_scanline) * rowBytes;
        if (jpeg_read_scanlines(&info, &row, 1) == 0)
            break;
    }
    return info.output_scanline;
}

struct TDecodeRequest {
    const uint8_t* Src;
    size_t Size;
    uint8_t* Dest;
    size_t Capacity;
    bool FastIdct;
    bool Smoothing;
};

// The library calls of one decompression, under the same rule as EncodeRows. The dimensions stay in
// width and height also when an error follows. False when the library reported an error.
bool DecodeRows(const TDecodeRequest& request, TJpegDecodeStatus& status, int32_t& width, int32_t& height)
{
    jpeg_decompress_struct info;
    std::memset(&info, 0, sizeof info);
    TJumpingErrorManager errors;
    errors.Manager = ErrorManagerTemplate;
    info.err = &errors.Manager;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = RefuseEndlessScans;
    if (setjmp(errors.Return)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.progress = &progress;
    jpeg_mem_src(&info, request.Src, static_cast<unsigned long>(request.Size));
    jpeg_read_header(&info, TRUE);
    // A frame header holds 16-bit dimensions, so they fit.
    width = static_cast<int32_t>(info.image_width);
    height = static_cast<int32_t>(info.image_height);
    if (info.jpeg_color_space == JCS_GRAYSCALE) {
        status = TJpegDecodeStatus::NotRGB;
    } else if (static_cast<uint64_t>(info.image_width) * info.image_height * 3 > request.Capacity) {
        status = TJpegDecodeStatus::TooLarge;
    } else {
        info.scale_num = 1;
        info.scale_denom = 1;
        info.do_block_smoothing = request.Smoothing ? TRUE : FALSE;
        info.out_color_space = JCS_RGB;
        if (request.FastIdct)
            info.dct_method = JDCT_IFAST;
        const bool progressive = jpeg_has_multiple_scans(&info);
        info.buffered_image = progressive ? TRUE : FALSE;
        jpeg_start_decompress(&info);
        JDIMENSION rows;
        if (!progressive) {
            rows = ReadOutputPass(info, request.Dest);
        } else {
            // The whole file is in memory, so the input never suspends: absorb every scan, then output
            // the last one, which is the complete final image. Like the library's own absorbing loop,
            // this one calls the progress monitor before each step.
            int consumed;
            do {
                info.progress->progress_monitor(reinterpret_cast<j_common_ptr>(&info));
                consumed = jpeg_consume_input(&info);
            } while (consumed != JPEG_REACHED_EOI && consumed != JPEG_SUSPENDED);
            jpeg_start_output(&info, info.input_scan_number);
            rows = ReadOutputPass(info, request.Dest);
            if (rows == info.output_height)
                jpeg_finish_output(&info);
        }
        if (rows == info.output_height) {
            jpeg_finish_decompress(&info);
            status = TJpegDecodeStatus::Decoded;
        } else {
            status = TJpegDecodeStatus::Incomplete;
        }
    }
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

void TJpegCompressor::SetQuality(int Value) { FQuality = std::clamp(Value, 1, 100); }

void TJpegCompressor::Compress(
    const uint8_t* Src, std::vector<uint8_t>& Dest, int32_t Width, int32_t Height) const
{
    // A guess at the stream's length that usually avoids growing: a tenth of the raw size.
    const size_t rawSize =
        Width > 0 && Height > 0 ? static_cast<size_t>(Width) * static_cast<size_t>(Height) * 3 : 0;
    TGrowingDestination out(rawSize / 10);
    const bool encoded = EncodeRows(Src, Width, Height, FQuality, out);
    Dest.assign(out.Buffer, out.Buffer + out.Written());
    if (!encoded)
        throw EJpegError();
}

TJpegDecodeStatus TJpegCompressor::Decompress(const uint8_t* Src, size_t Size, uint8_t* Dest,
    size_t DestCapacity, int32_t& Width, int32_t& Height) const
{
    Width = 0;
    Height = 0;
    if (Size == 0)
        return TJpegDecodeStatus::Empty;
    const TDecodeRequest request{Src, Size, Dest, DestCapacity, FPerformance == jpBestSpeed, FSmoothing};
    TJpegDecodeStatus status = TJpegDecodeStatus::Empty;
    if (!DecodeRows(request, status, Width, Height))
        throw EJpegError();
    return status;
}
