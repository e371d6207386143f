// The picture and mask entry readers of TzebFileSource: one entry's stored bytes, those bytes unpacked
// into raw pixels, and telling the user of entries that cannot be shown.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>
#include <shared_mutex>
#include <vector>

#include "results/files/EntryErrorHook.h"
#include "results/files/ZebFileSource.h"
#include "results/files/ZlibInflate.h"
#include "results/model/Errors.h"
#include "results/pictures/PictureUtils.h"
#include "settings/TextFormat.h"

namespace {

TResourceString rsPicturesLargerThanFrames{"filesource.rspictureslargerthanframes",
    "The pictures of this result set (%d x %d) are larger than its video frames can be (%d x %d); they "
    "are not shown."};
TResourceString rsPictureNotShown{"filesource.rspicturenotshown",
    "The picture of frame %s in the pictures file %s cannot be shown: %s. Other damaged pictures in this "
    "file are left out without a further message."};
TResourceString rsMaskNotShown{"filesource.rsmasknotshown",
    "The mask of frame %s in the mask file %s cannot be shown: %s. Other damaged masks in this file are "
    "left out without a further message."};
// Why an entry cannot be shown, in the program's own translated words: the unpackers' own texts are
// neither translated nor written for the user.
TResourceString rsCompressedDataDamaged{
    "filesource.rscompresseddatadamaged", "the compressed data is damaged"};
TResourceString rsCompressedDataCutShort{
    "filesource.rscompresseddatacutshort", "the compressed data is cut short"};
TResourceString rsJpegDataDamaged{"filesource.rsjpegdatadamaged", "the JPEG data is damaged"};
TResourceString rsNotEnoughMemory{"filesource.rsnotenoughmemory", "there is not enough memory"};
TResourceString rsDataCannotBeUnpacked{"filesource.rsdatacannotbeunpacked", "the data cannot be unpacked"};

const std::string& UnshownEntryCause(const std::exception& error)
{
    if (const auto* zlib = dynamic_cast<const EZDecompressionError*>(&error)) {
        switch (zlib->Failure()) {
        case TInflateFailure::Damaged:
            return rsCompressedDataDamaged;
        case TInflateFailure::CutShort:
            return rsCompressedDataCutShort;
        case TInflateFailure::NoMemory:
            return rsNotEnoughMemory;
        case TInflateFailure::LibraryFault:
            return rsDataCannotBeUnpacked;
        }
    }
    if (dynamic_cast<const EJpegError*>(&error))
        return rsJpegDataDamaged;
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return rsNotEnoughMemory;
    return rsDataCannotBeUnpacked;
}

// The frame's entry position in the pictures (or mask) file; 0 when the frame has none.
uint64_t EntryRef(const TResults& results, int32_t frameNumber, bool mask)
{
    // A negative frame number becomes an index past the end, which has no record.
    const TResultsFrame* frame = results.GetFrame(static_cast<uint32_t>(frameNumber));
    if (!frame)
        return 0;
    return mask ? frame->MaskRef : frame->PictureRef;
}

} // namespace

int32_t TzebFileSource::ReadEntryData(const TImageFile& File, uint64_t Ref, TImageHeader& Image,
    TImageCompressionType& Compressed, uint32_t& DataSize)
{
    try {
        // Positioned reads: threads reading entries of one file share no file position.
        uint8_t entryHeader[ImageEntryHeaderSize];
        if (Ref > uint64_t(INT64_MAX) - ImageEntryHeaderSize ||
            File.File->ReadAt(int64_t(Ref), entryHeader, sizeof entryHeader) != int64_t(sizeof entryHeader))
            return -1;
        const uint32_t magic = ReadLE<uint32_t>(entryHeader);
        const uint32_t descriptor = ReadLE<uint32_t>(entryHeader + 4);
        if (magic != ZebEntryMagic)
            return -1;
        Image.SetFormat(EntryPixelFormat(descriptor), int32_t(File.Width), int32_t(File.Height), 1);
        const TImageCompressionType compression = EntryCompression(descriptor, File.Version, File.AllZlib);
        const uint32_t size = EntryDataSize(descriptor);
        // No bytes for this format and size, more data than such an entry holds, or raw data that is not
        // exactly the picture: no picture, rather than bytes that were never read.
        const uint64_t rawSize = uint64_t(Image.DataSize());
        if (!Image.Data() || size > LargestEntryDataSize(compression, rawSize) ||
            (compression == ictNone && size != rawSize))
            return -1;
        // The stored bytes stay in the picture's own buffer, so that they can be handed on unchanged.
        Image.ReserveBytes(size);
        if (File.File->ReadAt(int64_t(Ref + ImageEntryHeaderSize), Image.Data(), size) != int64_t(size))
            return -1;
        Compressed = compression;
        DataSize = size;
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t TzebFileSource::GetEntryData(const TImageFile& File, bool Mask, int32_t FrameNumber,
    TImageHeader& Image, TImageCompressionType& Compressed, uint32_t& DataSize)
{
    Compressed = ictNone;
    DataSize = 0;
    // The record's lock comes before the file's, and is let go before it is taken.
    const uint64_t ref = FResults ? EntryRef(*FResults, FrameNumber, Mask) : 0;
    const std::shared_lock reading(File.Swap);
    if (!File.File)
        return -2;
    if (!FResultsFile || FResultsFileReplaced || ref == 0)
        return -1;
    if (File.LargerThanFrames)
        return EntryLargerThanFrames;
    return ReadEntryData(File, ref, Image, Compressed, DataSize);
}

int32_t TzebFileSource::GetImageData(
    int32_t FrameNumber, TImageHeader& Image, TImageCompressionType& Compressed, uint32_t& DataSize)
{
    const int32_t result = GetEntryData(FPictures, false, FrameNumber, Image, Compressed, DataSize);
    return result == EntryLargerThanFrames ? -1 : result;
}

int32_t TzebFileSource::GetMaskData(
    int32_t FrameNumber, TImageHeader& Image, TImageCompressionType& Compressed, uint32_t& DataSize)
{
    const int32_t result = GetEntryData(FMask, true, FrameNumber, Image, Compressed, DataSize);
    return result == EntryLargerThanFrames ? -1 : result;
}

void TzebFileSource::ReportPicturesLargerThanFrames()
{
    if (FLargerPicturesReported)
        return;
    FLargerPicturesReported = true;
    const TPictureSize largest = LargestAnalysedPicture(FHeader);
    ReportEntryError(FormatText(
        rsPicturesLargerThanFrames, {FPictures.Width, FPictures.Height, largest.Width, largest.Height}));
}

void TzebFileSource::ReportUnshownEntry(
    TImageFile& File, bool Mask, int32_t FrameNumber, const std::exception& Error)
{
    // While the analyser is still writing, an entry may be caught before its last byte: it is no damage
    // yet. The pictures read while a set grew are read again once its writer has finished.
    if (BusyWriting())
        return;
    if (!File.FramesTold.insert(FrameNumber).second)
        return;
    const std::string fileName = File.File ? File.File->Filename() : std::string();
    // The frame as the views show it: by the timecode above its thumbnail and on its picture.
    const TResultsFrame* frame = FResults ? FResults->GetFrame(static_cast<uint32_t>(FrameNumber)) : nullptr;
    const std::string frameName = frame ? FormatPackedTimeCode(frame->TimeCode) : std::to_string(FrameNumber);
    const std::string& cause = UnshownEntryCause(Error);
    if (File.FailureShown) {
        std::fprintf(stderr, "%s: frame %s (record %d) not shown: %s (%s)\n", fileName.c_str(),
            frameName.c_str(), FrameNumber, cause.c_str(), Error.what());
        return;
    }
    File.FailureShown = true;
    ReportEntryError(FormatText(Mask ? rsMaskNotShown : rsPictureNotShown, {frameName, fileName, cause}));
}

void TzebFileSource::ReportUnshownPicture(int32_t FrameNumber, const std::exception& Error)
{
    ReportUnshownEntry(FPictures, false, FrameNumber, Error);
}

int32_t TzebFileSource::UnpackEntry(
    TImageHeader& Image, TImageCompressionType Compressed, uint32_t DataSize) const
{
    if (Compressed == ictNone)
        return 0;
    // The stored bytes move out so that they unpack straight into the picture's own buffer, exactly its
    // raw size: a stream that would give more is refused by the unpacker.
    const std::vector<uint8_t> stored(Image.Data(), Image.Data() + DataSize);
    const size_t room = size_t(Image.DataSize());
    if (Compressed == ictZLib) {
        // A stream that ends early would leave bytes of the picture never written.
        return InflateIntoBuffer(stored.data(), stored.size(), Image.Data(), room) == room ? 0 : -1;
    }
    int32_t width = 0, height = 0;
    const TJpegDecodeStatus status =
        FJpegDecoder.Decompress(stored.data(), stored.size(), Image.Data(), room, width, height);
    // Only a complete colour picture of exactly the picture's size fills every byte.
    const bool complete =
        status == TJpegDecodeStatus::Decoded && width == Image.Width() && height == Image.Height();
    return complete ? 0 : -1;
}

int32_t TzebFileSource::GetEntry(TImageFile& File, bool Mask, int32_t FrameNumber, TImageHeader& Image)
{
    TImageCompressionType compressed;
    uint32_t dataSize;
    const int32_t result = GetEntryData(File, Mask, FrameNumber, Image, compressed, dataSize);
    if (result == EntryLargerThanFrames) {
        ReportPicturesLargerThanFrames();
        return -1;
    }
    if (result < 0)
        return result;
    try {
        return UnpackEntry(Image, compressed, dataSize);
    } catch (const std::exception& error) {
        ReportUnshownEntry(File, Mask, FrameNumber, error);
        return -1;
    }
}

int32_t TzebFileSource::GetImage(int32_t FrameNumber, TImageHeader& Image)
{
    return GetEntry(FPictures, false, FrameNumber, Image);
}

int32_t TzebFileSource::GetMask(int32_t FrameNumber, TImageHeader& Image)
{
    return GetEntry(FMask, true, FrameNumber, Image);
}
