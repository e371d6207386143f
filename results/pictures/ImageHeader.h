#pragma once
// One frame picture or frame mask in memory: pixel format, size and pixel bytes, plus the converters
// from the YUV formats to the 3-byte format that everything on screen is drawn from.
#include <cstdint>

// Pixel formats. Every value above pfV210 behaves like pfNone.
enum TPixelFormat : uint8_t {
    pfNone = 0,
    pfBGR24 = 1,   // 3 bytes per pixel: blue, green, red; rows top first, no padding
    pfYV12 = 2,    // planar 4:2:0: Y, then V, then U
    pfI420 = 3,    // planar 4:2:0: Y, then U, then V
    pfY8 = 4,      // one byte per pixel
    pfYUYV = 5,    // packed 4:2:2: Y0 U Y1 V
    pfYUV422P = 6, // planar 4:2:2: Y, then U, then V
    pfUYVY = 7,    // packed 4:2:2: U Y0 V Y1
    pfV210 = 8,    // 10-bit 4:2:2, six pixels in 16 bytes, rows padded to whole groups
};

// Bytes of a picture of this format and size, in 64 bits so that no size read from a file can wrap.
// A negative width or height gives 0.
int64_t ImageDataSize(uint8_t Format, int64_t Width, int64_t Height);

class TImageHeader {
public:
    TImageHeader() = default;
    TImageHeader(uint8_t Format, int32_t Width, int32_t Height, uint8_t Flag);
    virtual ~TImageHeader();
    // Copies go through Assign, which says what is copied; implicit copies would share or leak bytes.
    TImageHeader(const TImageHeader&) = delete;
    TImageHeader& operator=(const TImageHeader&) = delete;

    // Gives the picture a format and size. When the data size changes, the old bytes are released and
    // either ExternalData is borrowed (never released by this picture) or new bytes are allocated and
    // owned (not cleared), exactly DataSize of them. When the data size stays the same, the bytes stay
    // as they are.
    void SetFormat(
        uint8_t Format, int32_t Width, int32_t Height, uint8_t Flag, uint8_t* ExternalData = nullptr);
    // Makes room for at least Bytes bytes, keeping the picture's bytes, format and DataSize: a picture's
    // stored (compressed) form, which may be longer than its pixels, is read into its own bytes before
    // it is unpacked. Grown room is owned.
    void ReserveBytes(int64_t Bytes);
    // Copies format, size, display size, bytes and tag of Source; a null Source does nothing.
    virtual void Assign(const TImageHeader* Source);
    // Releases owned bytes; afterwards the picture has no bytes and a data size of 0.
    void FreeData();

    void SetDisplaySize(int32_t Width, int32_t Height);
    int32_t GetDisplayWidth() const { return FDisplayWidth; }
    int32_t GetDisplayHeight() const { return FDisplayHeight; }

    uint8_t* Data() { return FData; }
    const uint8_t* Data() const { return FData; }
    uint8_t Format() const { return FFormat; }
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    // The bytes of the picture's pixels in its format and size.
    int64_t DataSize() const { return FDataSize; }
    // The bytes Data() holds: DataSize, or more after ReserveBytes.
    int64_t Capacity() const { return FCapacity; }
    uint8_t Flag() const { return FFlag; }
    uint64_t Tag() const { return FTag; }
    void SetTag(uint64_t Tag) { FTag = Tag; }
    bool OwnsData() const { return FOwnsData; }

private:
    uint8_t* FData = nullptr;
    int32_t FDisplayWidth = 0;
    int32_t FDisplayHeight = 0;
    uint8_t FFormat = pfNone;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    int64_t FDataSize = 0;
    int64_t FCapacity = 0;
    uint8_t FFlag = 0;
    uint64_t FTag = 0;
    bool FOwnsData = false;
};

// A picture that also carries the kind of mask it holds; the value is carried along, never interpreted.
class TKorvanImage : public TImageHeader {
public:
    using TImageHeader::TImageHeader;
    void Assign(const TImageHeader* Source) override;

    uint8_t MaskKind() const { return FMaskKind; }
    void SetMaskKind(uint8_t MaskKind) { FMaskKind = MaskKind; }

private:
    uint8_t FMaskKind = 0;
};

// Converters to pfBGR24. Each gives Dest format pfBGR24 at Src's size and fills all of it. The packed
// ones carry Src's flag, the planar ones set flag 1. The planar converters leave Dest untouched when Src
// has another format; every converter leaves Dest untouched when Src lacks the bytes of its size.
void YUYVToRGB24(const TImageHeader& Src, TImageHeader& Dest);
void UYVYToRGB24(const TImageHeader& Src, TImageHeader& Dest);
void YUV420PlanarToRGB24(const TImageHeader& Src, TImageHeader& Dest);
void YUV422PlanarToRGB24(const TImageHeader& Src, TImageHeader& Dest);
