#include "results/files/ResultsSaver.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "results/files/ResultsFileNaming.h"
#include "results/files/ResultsFormat.h"
#include "results/model/Errors.h"
#include "results/pictures/PictureUtils.h"

namespace {

// Where record n of a results file starts.
int64_t RecordPosition(int64_t n) { return int64_t(ResultsHeaderSize) + n * int64_t(ResultsRecordSize); }

// Records are written in blocks of this many bytes (and at the end of every call of the frame loop).
constexpr size_t RecordBlockBytes = 64 * 1024;
// A diagnostic change gives the frame and the next two a picture.
constexpr uint32_t DiagnosticChangeFrames = 3;

enum TFileKind : int32_t {
    fkPictures = 1,
    fkResults = 2,
    fkMask = 3
};

bool WriteAll(TFile64& File, const void* Data, size_t Size)
{
    // TFile64 writes at most 2 GiB at a time; entries and record blocks are far smaller.
    return File.Write(Data, int32_t(Size)) == int32_t(Size);
}

void DeleteFile(const std::string& Name)
{
    std::error_code ignored;
    std::filesystem::remove(Name, ignored);
}

// The header values of the result set as a version-19 header gives them, with an expected frame total
// of at least FrameTotalAtLeast.
TResultsFileHeader HeaderOfResults(
    const TResults& r, bool InProgress, bool MarkedForDeletion, uint32_t FrameTotalAtLeast)
{
    const auto guard = r.LockGuard();
    TResultsFileHeader h = r.Header();
    h.FrameTotal = std::max(h.FrameTotal, FrameTotalAtLeast);
    const TTimeCodeMode mode = r.FTimeCodeUtil.GetMode();
    h.DropFrame = mode == TCM_2997 || mode == TCM_5994;
    h.BusyWriting = InProgress;
    h.MarkedForDeletion = MarkedForDeletion;
    return h;
}

// zlib at the default level into a buffer of the data size x 1.01 (halves to even); false when zlib
// fails or does not shrink the data.
bool ZlibCompress(const uint8_t* Data, size_t Size, std::vector<uint8_t>& Out)
{
    uLongf length = uLongf(std::nearbyint(double(Size) * 1.01));
    Out.resize(length);
    if (compress2(Out.data(), &length, Data, uLong(Size), Z_DEFAULT_COMPRESSION) != Z_OK || length >= Size)
        return false;
    Out.resize(length);
    return true;
}

} // namespace

TResultsSaver::TResultsSaver(const std::string& FileName, const TResultsSaverOptions& Options,
    TResults* Results, bool Append, bool& Error)
    : FFilename(GetFileName(fkResults, FileName)),
      FResults(Results),
      FCompression(Options.Compression),
      FAroundFailuresOnly(Options.AroundFailuresOnly),
      FThreshold(Options.Threshold),
      FFailFrameCountBefore(
          Options.FramesBefore != 0 ? Options.FramesBefore : uint32_t(Results->Header().FrameRate)),
      FFramesAfter(Options.FramesAfter != 0 ? Options.FramesAfter : uint32_t(Results->Header().FrameRate)),
      FSaveImages(Options.SaveImages),
      FSaveMasks(Options.SaveMasks),
      FDeleteImagesUnlessFail(Options.DeleteImagesUnlessFail),
      FFrameTotalAtLeast(Options.FrameTotalAtLeast)
{
    FJpeg.SetQuality(SaverJpegQuality);
    Error = false;
    // Appending needs every file it would write.
    const auto exists = [](const std::string& Name) {
        std::error_code ignored;
        return std::filesystem::exists(Name, ignored);
    };
    Append = Append && exists(FFilename) && (!FSaveImages || exists(GetFileName(fkPictures, FFilename))) &&
        (!FSaveMasks || exists(GetFileName(fkMask, FFilename)));
    if (Append)
        OpenForAppending(Error);
    else
        CreateNewSet(Error);
}

void TResultsSaver::CreateNewSet(bool& Error)
{
    for (const int32_t kind : {fkResults, fkPictures, fkMask})
        DeleteFile(GetFileName(kind, FFilename));
    FResultsFile = TFile64::Open(FFilename, TFile64::fmCreate);
    if (!FResultsFile) {
        Error = true;
        return;
    }
    FHeaderPending = true;
    if (!FSaveImages)
        return;
    FPicturesFile = TFile64::Open(GetFileName(fkPictures, FFilename), TFile64::fmCreate);
    if (!FPicturesFile) {
        Error = true;
        return;
    }
    uint8_t header[ImageFileHeaderSize];
    {
        const auto guard = FResults->LockGuard();
        TImageFileHeader::Make(FResults->FImageWidth, FResults->FImageHeight, FResults->FInvertedImage)
            .Encode(header);
    }
    WriteAll(*FPicturesFile, header, sizeof header);
    if (!FSaveMasks)
        return;
    FMaskHeaderPending = true;
    FMaskFile = TFile64::Open(GetFileName(fkMask, FFilename), TFile64::fmCreate);
    if (!FMaskFile) {
        Error = true;
        return;
    }
    WriteMaskHeader();
}

void TResultsSaver::OpenForAppending(bool& Error)
{
    FResultsFile = TFile64::Open(FFilename, TFile64::fmOpenReadWriteShareDenyNone);
    if (!FResultsFile) {
        Error = true;
        return;
    }
    // Appended records follow the last whole record; a partial one is overwritten.
    FExistingFrames =
        int32_t(std::min<uint32_t>(WholeRecordCount(FResultsFile->Size(), MaxResultsFileVersion), INT32_MAX));
    FResultsFile->Seek(RecordPosition(FExistingFrames), TFile64::soBeginning);
    if (FSaveImages) {
        FPicturesFile =
            TFile64::Open(GetFileName(fkPictures, FFilename), TFile64::fmOpenReadWriteShareDenyNone);
        if (!FPicturesFile) {
            Error = true;
            return;
        }
        FPicturesFile->Seek(0, TFile64::soEnd);
    }
    if (FSaveMasks) {
        FMaskFile = TFile64::Open(GetFileName(fkMask, FFilename), TFile64::fmOpenReadWriteShareDenyNone);
        if (!FMaskFile) {
            Error = true;
            return;
        }
        FMaskFile->Seek(0, TFile64::soEnd);
    }
    FFileHeadersWritten = true;
}

TResultsSaver::~TResultsSaver()
{
    if (FFinished)
        return;
    try {
        Finish();
    } catch (const std::exception&) {
        // A destructor reports nothing; callers that care call Finish themselves.
    }
}

std::string TResultsSaver::GetFileName(int32_t Kind, const std::string& BaseName)
{
    const std::string name = WithResultsExtension(BaseName);
    if (Kind == fkResults)
        return name;
    return ResultsSiblingName(name, Kind == fkMask ? MaskExtension : PicturesExtension);
}

int32_t TResultsSaver::WriteFrameRange(uint32_t StartOffset, uint32_t FromFrame, int32_t Count, bool Last)
{
    FPosition = FromFrame;
    if (!WriteFramesCore(Count, Last, StartOffset))
        return -1;
    return int32_t(FPosition - FromFrame);
}

int32_t TResultsSaver::WriteFrames(int32_t Count)
{
    const uint32_t from = FPosition;
    if (!WriteFramesCore(Count, false, 0))
        return -1;
    return int32_t(FPosition - from);
}

bool TResultsSaver::WriteFramesCore(int32_t Count, bool Last, uint32_t StartOffset)
{
    if (!FResultsFile)
        return false;
    int64_t limit = FResults->GetCount();
    if (Count > 0) {
        int64_t count = Count;
        if (!Last && FFailFrameCountBefore > 0)
            count += FFailFrameCountBefore;
        limit = std::min(limit, int64_t(FPosition) + count);
    }
    if (!Last && FAroundFailuresOnly) {
        if (int64_t(FFailFrameCountBefore) > limit)
            return true;
        limit -= FFailFrameCountBefore;
    }

    const TTimeCodeUtils& timeCodes = FResults->FTimeCodeUtil;
    const bool picturesFromSource = FOnGetImage || (FOnGetImageData && FCompression != 0);
    bool writesOk = true;
    uint32_t i = FPosition;
    // A picture that cannot be compressed raises out of the loop: the records of the frames before it
    // still go to the file, and Position stays at the frame that failed.
    try {
        for (; int64_t(i) < limit; ++i) {
            const TResultsFrame* source = FResults->GetFrame(i);
            if (!source)
                break;
            TResultsFrame frame = *source;
            frame.PictureRef = 0;
            frame.MaskRef = 0;
            const bool firstFrame = !FFirstFrameHandled;
            FFirstFrameHandled = true;
            if (picturesFromSource && FrameGetsPicture(i, frame, firstFrame) && FSaveImages &&
                FPicturesFile) {
                if (FCountdown > 0)
                    --FCountdown;
                TImageCompressionType compressed = ictNone;
                uint32_t dataSize = 0;
                if (std::unique_ptr<TImageHeader> picture = FetchPicture(i, compressed, dataSize)) {
                    TEntry entry;
                    if (writesOk && PrepareEntry(*picture, compressed, dataSize, false, entry)) {
                        frame.PictureRef = uint64_t(FPicturesFile->Position());
                        writesOk = WriteEntry(*FPicturesFile, entry);
                    }
                    picture.reset();
                    if (FSaveMasks)
                        WriteMask(i, frame.MaskRef, writesOk);
                }
            }
            if (FHeaderPending)
                WriteHeader(true);
            if (writesOk) {
                if (FRecordsWritten == 0)
                    FFirstFrameWritten = i;
                const size_t at = FRecordBuffer.size();
                FRecordBuffer.resize(at + ResultsRecordSize);
                EncodeResultsRecord(frame,
                    uint32_t(FExistingFrames) - StartOffset + uint32_t(frame.FrameNumber), timeCodes,
                    FRecordBuffer.data() + at);
                ++FRecordsWritten;
                if (FRecordBuffer.size() >= RecordBlockBytes)
                    writesOk = FlushRecords();
            }
        }
    } catch (...) {
        FPosition = i;
        FlushRecords();
        throw;
    }
    FPosition = i;
    return FlushRecords() && writesOk;
}

bool TResultsSaver::FrameGetsPicture(uint32_t i, const TResultsFrame& Frame, bool FirstFrame)
{
    if (!FAroundFailuresOnly)
        return true;
    const uint32_t window = FirstFrame ? WindowOpenedAtFirstFrame(i) : WindowOpenedAhead(i);
    if (window != 0) {
        FCountdown = window;
    } else if (FCountdown < DiagnosticChangeFrames) {
        const TResultsFrame* next = i < UINT32_MAX ? FResults->GetFrame(i + 1) : nullptr;
        if (next &&
            (next->RedDiagnostic != Frame.RedDiagnostic || next->LumDiagnostic != Frame.LumDiagnostic))
            FCountdown = DiagnosticChangeFrames;
    }
    return FCountdown != 0;
}

bool TResultsSaver::FrameReachesThreshold(uint64_t i) const
{
    const TResultsFrame* frame = i <= UINT32_MAX ? FResults->GetFrame(uint32_t(i)) : nullptr;
    return frame && TResults::GetFrameState(frame) >= FThreshold;
}

uint32_t TResultsSaver::WindowOpenedAhead(uint32_t i) const
{
    return FrameReachesThreshold(uint64_t(i) + FFailFrameCountBefore) ? FFailFrameCountBefore + FFramesAfter
                                                                      : 0;
}

uint32_t TResultsSaver::WindowOpenedAtFirstFrame(uint32_t First) const
{
    // The frame FailFrameCountBefore ahead opens its window here as at any frame; those before it would
    // have opened theirs at frames that are not written. Frames past the last one present reach nothing.
    const int64_t present = int64_t(FResults->GetCount()) - 1 - int64_t(First);
    if (present < 0)
        return 0;
    for (int64_t k = std::min<int64_t>(FFailFrameCountBefore, present); k >= 0; --k) {
        if (FrameReachesThreshold(uint64_t(First) + uint64_t(k)))
            return uint32_t(k) + FFramesAfter;
    }
    return 0;
}

std::unique_ptr<TImageHeader> TResultsSaver::FetchPicture(
    uint32_t i, TImageCompressionType& Compressed, uint32_t& DataSize)
{
    Compressed = ictNone;
    DataSize = 0;
    if (FOnGetImage) {
        std::unique_ptr<TImageHeader> picture = FOnGetImage(i);
        if (picture)
            DataSize = uint32_t(std::min<int64_t>(picture->DataSize(), UINT32_MAX));
        return picture;
    }
    auto picture = std::make_unique<TImageHeader>();
    if (FOnGetImageData(int32_t(i), *picture, Compressed, DataSize) < 0)
        return nullptr;
    return picture;
}

bool TResultsSaver::PrepareEntry(
    TImageHeader& Image, TImageCompressionType Compressed, uint32_t DataSize, bool Mask, TEntry& Entry) const
{
    uint8_t format = Image.Format();
    TImageCompressionType kind = ictNone;
    if (FCompression != 0 && Compressed != ictNone) {
        // Stored bytes are copied as they came: a zlib stream of a picture that does not compress is
        // longer than its pixels, and its picture holds the room for it. Never more than that room.
        if (DataSize > Image.Capacity())
            return false;
        Entry.Data = Image.Data();
        Entry.Size = DataSize;
        kind = Compressed;
    } else {
        Entry.Data = Image.Data();
        Entry.Size = uint32_t(std::min<int64_t>(Image.DataSize(), UINT32_MAX));
        TImageHeader converted;
        const bool jpeg = FCompression == 2 && !Mask;
        // JPEG takes three bytes per pixel: other formats are converted first.
        const TImageHeader& source = jpeg ? AsBGR24(Image, converted) : Image;
        if (jpeg && source.Format() == pfBGR24) {
            FJpeg.Compress(source.Data(), Entry.Storage, source.Width(), source.Height());
            // A stream longer than the raw data (tiny pictures) is not kept: the raw data is stored.
            if (Entry.Storage.size() < Entry.Size) {
                format = pfBGR24;
                kind = ictJPEG;
            }
        } else if (FCompression != 0 && ZlibCompress(Image.Data(), size_t(Image.DataSize()), Entry.Storage)) {
            // Masks, and pictures of a format JPEG cannot take, are zlib data (or raw when it does not shrink).
            kind = ictZLib;
        }
        if (kind != ictNone) {
            Entry.Data = Entry.Storage.data();
            Entry.Size = uint32_t(Entry.Storage.size());
        }
    }
    // An entry longer than the descriptor's size field cannot be stored whole.
    if (!Entry.Data || Entry.Size > MaxEntryDataSize)
        return false;
    Entry.Descriptor = MakeEntryDescriptor(format & EntryFormatMask, Entry.Size, kind);
    return true;
}

bool TResultsSaver::WriteEntry(TFile64& File, const TEntry& Entry)
{
    uint8_t head[ImageEntryHeaderSize];
    WriteLE(head, ZebEntryMagic);
    WriteLE(head + 4, Entry.Descriptor);
    return WriteAll(File, head, sizeof head) && WriteAll(File, Entry.Data, Entry.Size);
}

void TResultsSaver::WriteMask(uint32_t i, uint64_t& MaskRef, bool& WritesOk)
{
    if (!FOnGetMaskData || FCompression == 0 || !FMaskFile)
        return;
    TKorvanImage mask;
    TImageCompressionType compressed = ictNone;
    uint32_t dataSize = 0;
    if (FOnGetMaskData(int32_t(i), mask, compressed, dataSize) < 0)
        return;
    if (mask.Width() != FMaskWidth || mask.Height() != FMaskHeight) {
        FMaskWidth = mask.Width();
        FMaskHeight = mask.Height();
        if (FMaskHeaderPending) {
            WriteMaskHeader();
            FMaskHeaderPending = false;
        }
    }
    TEntry entry;
    if (WritesOk && PrepareEntry(mask, compressed, dataSize, true, entry)) {
        MaskRef = uint64_t(FMaskFile->Position());
        WritesOk = WriteEntry(*FMaskFile, entry);
    }
}

bool TResultsSaver::FlushRecords()
{
    if (FRecordBuffer.empty())
        return true;
    const bool written = WriteAll(*FResultsFile, FRecordBuffer.data(), FRecordBuffer.size());
    FRecordBuffer.clear();
    return written;
}

void TResultsSaver::WriteHeader(bool InProgress)
{
    uint8_t header[ResultsHeaderSize];
    EncodeResultsHeader(
        HeaderOfResults(*FResults, InProgress, FMarkedForDeletion, FFrameTotalAtLeast), header);
    const int64_t position = FResultsFile->Position();
    FResultsFile->Seek(0, TFile64::soBeginning);
    WriteAll(*FResultsFile, header, sizeof header);
    // The first header of a new file is followed by its records; a later one leaves the end in place.
    if (position > int64_t(ResultsHeaderSize))
        FResultsFile->Seek(position, TFile64::soBeginning);
    FHeaderPending = false;
    FFileHeadersWritten = true;
}

void TResultsSaver::WriteMaskHeader()
{
    TImageFileHeader header = TImageFileHeader::Make(uint32_t(FMaskWidth), uint32_t(FMaskHeight), false);
    uint8_t bytes[ImageFileHeaderSize];
    header.Encode(bytes);
    FMaskFile->Seek(0, TFile64::soBeginning);
    WriteAll(*FMaskFile, bytes, sizeof bytes);
}

void TResultsSaver::RewriteFrameTimes()
{
    // Only the records this writer wrote: record FExistingFrames + k holds frame FFirstFrameWritten + k.
    const TTimeCodeUtils& timeCodes = FResults->FTimeCodeUtil;
    for (uint32_t k = 0; k < FRecordsWritten; ++k) {
        const TResultsFrame* frame = FResults->GetFrame(FFirstFrameWritten + k);
        if (!frame)
            break;
        uint8_t timeCode[4];
        WriteLE(timeCode, uint32_t(timeCodes.TimeCodeToFrame(frame->TimeCode)));
        const int64_t record = int64_t(FExistingFrames) + k;
        if (FResultsFile->Seek(
                RecordPosition(record) + int64_t(ResultsRecordOffset::TimeCode), TFile64::soBeginning) < 0 ||
            !WriteAll(*FResultsFile, timeCode, sizeof timeCode))
            break;
    }
    FResultsFile->Seek(RecordPosition(int64_t(FExistingFrames) + FRecordsWritten), TFile64::soBeginning);
}

void TResultsSaver::CheckFilesStillExist() const
{
    for (const std::unique_ptr<TFile64>* file : {&FResultsFile, &FPicturesFile, &FMaskFile}) {
        if (*file)
            (*file)->CheckStillLinked();
    }
}

void TResultsSaver::Finish()
{
    if (FFinished)
        return;
    FFinished = true;
    std::exception_ptr firstError;
    const auto step = [&firstError](auto&& Work) {
        try {
            Work();
        } catch (...) {
            if (!firstError)
                firstError = std::current_exception();
        }
    };
    if (FResultsFile) {
        step([this] {
            // A write that fails here (a full disk) must not leave a short set that looks complete.
            if (!FResultWritingComplete && !WriteFramesCore(0, true, 0))
                throw EWriteError(StreamWriteErrorText);
        });
        step([this] {
            FlushRecords();
            if (FRewriteFrameTimes)
                RewriteFrameTimes();
            FResultsFile->SetSize(FResultsFile->Position());
        });
        step([this] { WriteHeader(false); });
    }
    step([this] { CheckFilesStillExist(); });
    FResultsFile.reset();
    for (std::unique_ptr<TFile64>* file : {&FMaskFile, &FPicturesFile}) {
        if (*file) {
            step([file] { (*file)->SetSize((*file)->Position()); });
            file->reset();
        }
    }
    if (FPosition == 0) {
        for (const int32_t kind : {fkPictures, fkResults, fkMask})
            DeleteFile(GetFileName(kind, FFilename));
    }
    bool anyFail;
    {
        const auto guard = FResults->LockGuard();
        anyFail = FResults->FAnyFail;
    }
    if (FDeleteImagesUnlessFail && !anyFail) {
        DeleteFile(GetFileName(fkPictures, FFilename));
        DeleteFile(GetFileName(fkMask, FFilename));
    }
    if (firstError)
        std::rethrow_exception(firstError);
}
