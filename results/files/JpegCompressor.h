#pragma once
// In-memory JPEG compression and decompression of frame pictures of three bytes per pixel.
//
// The bytes of a pixel are handed to the library as they stand and declared red, green, blue; both
// directions use the same declaration, so a picture comes back with its bytes in the order it went in
// (a pfBGR24 picture stays B, G, R). Every library error surfaces as EJpegError ("JPEG error");
// library warnings are ignored. One instance is used by one thread at a time.
#include <cstddef>
#include <cstdint>
#include <vector>

enum TJPEGReadPerformance : uint8_t {
    jpBestQuality = 0,
    jpBestSpeed = 1
};

// What Decompress did with the caller's buffer.
enum class TJpegDecodeStatus {
    Decoded,    // every row of Width x Height x 3 bytes was written to Dest
    Empty,      // no input bytes: nothing decoded, Width = Height = 0
    NotRGB,     // a single-component (greyscale) file: dimensions reported, Dest untouched
    TooLarge,   // Width x Height x 3 exceeds the capacity: dimensions reported, Dest untouched
    Incomplete, // the library delivered fewer rows than the picture has
};

class TJpegCompressor {
public:
    static constexpr int DefaultQuality = 75;

    // Quality of Compress, kept within 1..100.
    int Quality() const { return FQuality; }
    void SetQuality(int Value);
    // jpBestSpeed selects the fast integer inverse DCT when decompressing.
    TJPEGReadPerformance Performance() const { return FPerformance; }
    void SetPerformance(TJPEGReadPerformance Value) { FPerformance = Value; }
    // Block smoothing of progressive files while decompressing.
    bool Smoothing() const { return FSmoothing; }
    void SetSmoothing(bool Value) { FSmoothing = Value; }

    // Encodes Height rows of Width x 3 bytes (no padding) at Src into Dest, which is resized to the
    // stream's length. Baseline, the library's default parameters and Quality. On EJpegError, Dest
    // holds the part of the stream written so far.
    void Compress(const uint8_t* Src, std::vector<uint8_t>& Dest, int32_t Width, int32_t Height) const;

    // Decodes the complete JPEG file of Size bytes at Src into rows of Width x 3 bytes at Dest, which
    // has room for DestCapacity bytes; the size is checked before any row is written. Progressive files
    // give their final image; a file of more than 500 scans raises EJpegError. Width and Height receive the file's dimensions once its header is read.
    TJpegDecodeStatus Decompress(const uint8_t* Src, size_t Size, uint8_t* Dest, size_t DestCapacity,
        int32_t& Width, int32_t& Height) const;

private:
    int FQuality = DefaultQuality;
    TJPEGReadPerformance FPerformance = jpBestSpeed;
    bool FSmoothing = false;
};
