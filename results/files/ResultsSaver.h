#pragma once
// The writer of one stream of a result set: a results file (".vxr") and, on request, a pictures file
// (".vxp") and a mask file (".vxm"), as a new set or appended to one it wrote before. Frames come from a
// borrowed TResults; pictures and masks from callbacks that hand over stored entry bytes (or raw
// pictures). Pictures are kept for every frame or only in windows around failing frames and diagnostic
// changes. The results header carries its busy-writing bit until Finish writes the final one.
// No lock of its own: one writer is used by one thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "results/files/File64.h"
#include "results/files/JpegCompressor.h"
#include "results/files/PictureFileFormat.h"
#include "results/model/Results.h"
#include "results/pictures/ImageHeader.h"

struct TResultsSaverOptions {
    uint8_t Compression = 0;         // pictures: 0 raw, 1 zlib, 2 JPEG; masks are zlib whenever this is not 0
    bool AroundFailuresOnly = false; // pictures only around frames reaching Threshold and diagnostic changes
    uint8_t Threshold = 0;           // the frame state that opens a picture window
    uint32_t FramesBefore = 0;       // 0: the result set's frame rate
    uint32_t FramesAfter = 0;        // 0: the result set's frame rate
    bool SaveImages = false;
    bool SaveMasks = false; // masks only for frames that got a picture
    bool DeleteImagesUnlessFail = false;
    // The headers written give at least this expected frame total (the result set's own when it is
    // higher): a copy of a stream whose file holds records that could not be read gives the records
    // that file holds, so that it reads as partial results, as its source did.
    uint32_t FrameTotalAtLeast = 0;
};

// A raw picture for frame i, freed by the writer; null for none.
using TrsGetImageEvent = std::function<std::unique_ptr<TImageHeader>(uint32_t i)>;
// The stored entry of a frame: the callee gives Image its format and size, puts the bytes into its data
// and tells their compression and length (a compressed entry may be longer than the picture's DataSize,
// within its Capacity). A negative result: the frame has no entry.
using TrsGetImageDataEvent = std::function<int32_t(
    int32_t FrameNumber, TImageHeader& Image, TImageCompressionType& Compressed, uint32_t& DataSize)>;

class TResultsSaver {
public:
    static constexpr int SaverJpegQuality = 80;

    // Opens or creates the files. The object exists also when Error is true; the caller then finishes
    // it without writing (with ResultWritingComplete set, nothing is left on disk).
    TResultsSaver(const std::string& FileName, const TResultsSaverOptions& Options, TResults* Results,
        bool Append, bool& Error);
    // Finishes the files when Finish was not called, ignoring its errors.
    ~TResultsSaver();
    TResultsSaver(const TResultsSaver&) = delete;
    TResultsSaver& operator=(const TResultsSaver&) = delete;

    // Writes from frame FromFrame; records are numbered from StartOffset (frame StartOffset is record 0
    // of a new file). Returns the frames handled, or -1 when a write failed.
    int32_t WriteFrameRange(uint32_t StartOffset, uint32_t FromFrame, int32_t Count, bool Last);
    // Writes on from Position, numbering records from frame 0.
    int32_t WriteFrames(int32_t Count);
    // The frame loop. Count <= 0: up to the last frame present. Unless Last, the newest frames are held
    // back until the frames that decide their pictures exist. False when there is no results file or a
    // write came up short.
    bool WriteFramesCore(int32_t Count, bool Last, uint32_t StartOffset);

    // The whole results header at offset 0; InProgress sets its busy-writing bit.
    void WriteHeader(bool InProgress);
    // The 16-byte mask file header at offset 0, with the size of the last mask written.
    void WriteMaskHeader();
    // The records' stored timecodes are rewritten when the set is finished.
    void MarkTimeCodesChanged() { FRewriteFrameTimes = true; }

    // Ends the set: the remaining frames (unless ResultWritingComplete), the rewritten timecodes, the
    // final header, the check that the files still exist, the files cut to their ends and closed, then
    // the deletions (every file when no frame was handled; pictures and masks when DeleteImagesUnlessFail
    // and nothing failed). Every step runs; the first error is raised afterwards. Runs once.
    void Finish();
    // Raises EWriteError "Stream write error" when a file of the set was removed (or its folder) while
    // it was written: everything written to it is lost once it is closed. Finish checks this too.
    void CheckFilesStillExist() const;

    // BaseName with ".vxr" added unless its extension is exactly ".vxr"; Kind 2 gives that name, 3 the
    // mask file's (".vxm"), any other the pictures file's (".vxp").
    static std::string GetFileName(int32_t Kind, const std::string& BaseName);

    const std::string& Filename() const { return FFilename; }
    bool FileHeadersWritten() const { return FFileHeadersWritten; }
    uint32_t Position() const { return FPosition; }
    uint32_t FailFrameCountBefore() const { return FFailFrameCountBefore; }
    bool MarkedForDeletion() const { return FMarkedForDeletion; }
    void SetMarkedForDeletion(bool Value) { FMarkedForDeletion = Value; }
    void SetResultWritingComplete(bool Value) { FResultWritingComplete = Value; }
    void SetOnGetImage(TrsGetImageEvent Handler) { FOnGetImage = std::move(Handler); }
    void SetOnGetImageData(TrsGetImageDataEvent Handler) { FOnGetImageData = std::move(Handler); }
    void SetOnGetMaskData(TrsGetImageDataEvent Handler) { FOnGetMaskData = std::move(Handler); }

private:
    // One entry ready to be written: its descriptor and bytes (pointing into the picture or Storage).
    struct TEntry {
        uint32_t Descriptor = 0;
        const uint8_t* Data = nullptr;
        uint32_t Size = 0;
        std::vector<uint8_t> Storage;
    };

    void CreateNewSet(bool& Error);
    void OpenForAppending(bool& Error);

    // The picture window and the diagnostic-change rule: whether frame i gets a picture. FirstFrame:
    // i is the first frame this writer handles.
    bool FrameGetsPicture(uint32_t i, const TResultsFrame& Frame, bool FirstFrame);
    // Whether frame i reaches the threshold.
    bool FrameReachesThreshold(uint64_t i) const;
    // The window to open at frame i: a frame FailFrameCountBefore frames ahead that reaches the threshold
    // opens one of FailFrameCountBefore + FFramesAfter frames; 0 for none.
    uint32_t WindowOpenedAhead(uint32_t i) const;
    // The window to open at the first frame written, First: no earlier frame is written to look ahead to
    // the frames just after it. The latest of them that reaches the threshold opens a window from First
    // that ends where its own would have ended; 0 for none.
    uint32_t WindowOpenedAtFirstFrame(uint32_t First) const;
    // Fetches the picture of frame i; null when it has none.
    std::unique_ptr<TImageHeader> FetchPicture(
        uint32_t i, TImageCompressionType& Compressed, uint32_t& DataSize);
    // Builds the stored form of a picture or mask; false when it cannot be stored within an entry's size.
    bool PrepareEntry(TImageHeader& Image, TImageCompressionType Compressed, uint32_t DataSize, bool Mask,
        TEntry& Entry) const;
    // Writes the entry at the file's position; the record's reference is that position, 0 when the
    // entry is not stored. False on a short write.
    bool WriteEntry(TFile64& File, const TEntry& Entry);
    void WriteMask(uint32_t i, uint64_t& MaskRef, bool& WritesOk);
    bool FlushRecords();
    void RewriteFrameTimes();

    std::unique_ptr<TFile64> FResultsFile, FPicturesFile, FMaskFile;
    std::string FFilename;
    TResults* FResults;
    TJpegCompressor FJpeg;
    TrsGetImageEvent FOnGetImage;
    TrsGetImageDataEvent FOnGetImageData;
    TrsGetImageDataEvent FOnGetMaskData;

    uint8_t FCompression;
    bool FAroundFailuresOnly;
    uint8_t FThreshold;
    uint32_t FFailFrameCountBefore;
    uint32_t FFramesAfter;
    bool FSaveImages, FSaveMasks, FDeleteImagesUnlessFail;
    uint32_t FFrameTotalAtLeast;

    bool FRewriteFrameTimes = false;
    bool FHeaderPending = false;
    bool FFileHeadersWritten = false;
    bool FMaskHeaderPending = false;
    bool FMarkedForDeletion = false;
    bool FResultWritingComplete = false;
    bool FFinished = false;
    int32_t FMaskWidth = 0, FMaskHeight = 0;
    uint32_t FPosition = 0;
    int32_t FExistingFrames = 0;
    uint32_t FCountdown = 0;
    bool FFirstFrameHandled = false;

    // Records are collected and written in blocks. FRecordsWritten counts the records of this writer
    // (written or collected); they follow the FExistingFrames records of an appended file and hold the
    // frames from FFirstFrameWritten on.
    std::vector<uint8_t> FRecordBuffer;
    uint32_t FRecordsWritten = 0;
    uint32_t FFirstFrameWritten = 0;
};
