#pragma once
// The reader of one result stream: the results file and its optional pictures and mask siblings. It
// checks the files, publishes the results header, copies the header values into a result set and
// appends the frame records to it, also while the analyser is still appending to the file.
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "results/files/File64.h"
#include "results/files/JpegCompressor.h"
#include "results/files/PictureFileFormat.h"
#include "results/files/ResultsFormat.h"
#include "results/model/Errors.h"
#include "results/model/Results.h"
#include "results/model/TimeCodeUtils.h"
#include "results/pictures/ImageHeader.h"
#include "settings/ResourceStrings.h"

// Progress of ReadFrames: Pos runs from 0.0 to 1.0; the callee sets Cancelled to stop the reading.
using TfsProgressEvent = std::function<void(double Pos, bool& Cancelled)>;

class TzebFileSource {
public:
    // Progress is reported about this many times over a whole file.
    static constexpr uint32_t ProgressDivisions = 50;

    // Opens nothing yet; Results is borrowed and never freed here.
    TzebFileSource(const std::string& FileName, TResults* Results);
    ~TzebFileSource();
    TzebFileSource(const TzebFileSource&) = delete;
    TzebFileSource& operator=(const TzebFileSource&) = delete;

    // Reads and checks the header and copies its values into the result set. Raises EzebFileError for a
    // file of another kind or a newer version; false for every other failure (HeaderError tells why,
    // and is empty for a missing or too short results file).
    bool Open();
    // The header read of Open, for FileName (".vxr" is appended unless the name ends in exactly that).
    bool ReadHeader(const std::string& FileName);
    // Takes the whole records that have appeared since the last call into the result set. Every call
    // first checks that the file still holds what was taken from it; once it does not, it takes nothing
    // more.
    void ReadFrames();
    // Whether ReadFrames last found the writer done (its busy bit clear, or taken as finished): the
    // records it took are then final, the last one too. The busy bit is read with the records, before
    // the file's size, so that what a load took and how it is followed agree.
    bool WriterFinishedAtLastRead() const { return FWriterFinishedAtLastRead; }
    // The results file's length and modification time as ReadFrames last took its size: any later
    // change is writing that the records taken have not seen.
    TFileStamp StampAtLastRead() const { return FStampAtLastRead; }
    // True once the results file no longer holds what was taken from it: another analysis is being
    // written into it. It is shorter than what had been read, its header tells of another analysis (its
    // creation time, version, format, rate, frame size or test type differ), or a record taken reads
    // differently in more than its timecode. From then on nothing more is taken and the entry readers
    // give -1 (no picture), so that nothing of the new analysis shows beside the old one's frames.
    bool ResultsFileReplaced() const { return FResultsFileReplaced.load(); }
    // Whether the results file still holds what was taken from it: false once it holds another analysis
    // (noted for good, ResultsFileReplaced), and while it cannot be read in full just now. A header told
    // anew is taken over on the way (TakeRetoldHeader).
    bool StillHoldsWhatWasTaken();
    // The header was written anew with the same analysis in it (its descriptive texts changed, say):
    // its values are taken into the result set. True once for each such change.
    bool TakeRetoldHeader() { return std::exchange(FHeaderRetold, false); }
    // The whole records of the file from the first one the reading cannot take on: the last call
    // stopped at a record that is not numbered as its place says, and these follow the last record
    // taken. 0 when it stopped for any other reason. Ahead of a writer that preallocates zeros they are
    // its reserve; in a finished file they are records the reading never reaches, behind a damaged or
    // misplaced one.
    uint32_t RecordsLeftAtStop() const { return FStoppedOutOfSequence ? FEstimatedResults - FFrameCount : 0; }
    // With Finished, the file is read as one whose writer has finished although its busy bit stays set:
    // the writer is gone. ReadFrames then takes the last record it wrote, and the record slots it left
    // all zeros at the end of the file, reserved ahead of its records, are no records. Without, the
    // busy bit rules again (a writer that went quiet has resumed).
    void ReadAsFinished(bool Finished) { FWriterGone = Finished; }
    // Once the writer has finished, reads every record taken again: it may have rewritten their
    // timecodes as it finished, and those are taken over. A record that changed in anything else makes
    // the file another analysis (ResultsFileReplaced).
    void RereadTakenRecords();
    // The records the file holds as written now: its whole records less a tail of record slots still
    // all zeros, which a writer preallocating ahead of its records has not reached.
    uint32_t WrittenRecords() const;
    // The results file's length and modification time now: a writer appending or writing into its
    // reserve changes it.
    TFileStamp ResultsFileStamp() const { return FResultsFile ? FResultsFile->Stamp() : TFileStamp{}; }
    // The results file's name now names another file than the one read: another analysis (or a copy)
    // was put in its place.
    bool ResultsNameHoldsAnotherFile() const { return FResultsFile && FResultsFile->NameHoldsAnotherFile(); }
    // The expected frame total the results file holds now: a writer may update it in place while it
    // writes. Versions without one, and a file that cannot be read, give the one read before.
    uint32_t FrameTotalInFile() const;
    // Takes FrameTotalInFile into the header and the result set.
    void RereadFrameTotal();
    // Looks at the pictures and mask files' names: one that appeared since (a writer may create it late)
    // or another file now at the name is opened once its header can be read and is valid. True when
    // the pictures or masks to show changed, so that those read before are read again; with
    // WrittenToo, also when one was written to since the last look (pictures written after the records).
    bool LookForSiblings(bool WrittenToo);

    // StatusWord bits read from the file at the moment of the call; false on any failure.
    bool BusyWriting() const;
    bool MarkedForDeletion() const;

    // Entry readers: 0 success, -1 no entry or a failure, -2 no pictures (mask) file. The *Data forms
    // give the stored bytes and their compression, DataSize of them at Image.Data() (a zlib stream may
    // be longer than the picture's DataSize: Image then has the room, see Capacity). The others unpack
    // them into exactly the picture's raw pixels; an entry they cannot unpack is told to the user
    // (ReportUnshownEntry). GetImage and GetMask run on the GUI thread only.
    int32_t GetImageData(
        int32_t FrameNumber, TImageHeader& Image, TImageCompressionType& Compressed, uint32_t& DataSize);
    int32_t GetMaskData(
        int32_t FrameNumber, TImageHeader& Image, TImageCompressionType& Compressed, uint32_t& DataSize);
    int32_t GetImage(int32_t FrameNumber, TImageHeader& Image);
    int32_t GetMask(int32_t FrameNumber, TImageHeader& Image);
    // Tells the user that the picture of this frame, read from the pictures file, could not be shown
    // after all (the views ran out of memory converting or drawing it), by the same rule as an entry
    // that cannot be unpacked. GUI thread only.
    void ReportUnshownPicture(int32_t FrameNumber, const std::exception& Error);

    // State.
    const std::string& HeaderError() const { return FHeaderError; }
    bool Initialised() const { return FInitialised.load(); }
    bool HasMask() const { return FHasMask; }
    uint32_t EstimatedResults() const { return FEstimatedResults; }
    uint32_t FrameCount() const { return FFrameCount; }
    uint8_t ResultsFileVersion() const { return FResultsFileVersion; }
    TResults* Results() const { return FResults; }
    TTimeCodeUtils& TimeCodeUtil() { return FTimeCodeUtil; }
    const TfsProgressEvent& OnProgress() const { return FOnProgress; }
    void SetOnProgress(TfsProgressEvent Handler) { FOnProgress = std::move(Handler); }

    // The decoded header, of which Open copies the values into the result set. The result set's header
    // is the one to read; this one also holds the values Open does not copy (ratios, CautionsEnabled).
    const TResultsFileHeader& Header() const { return FHeader; }
    // The stored pictures, from the pictures file's header.
    uint32_t ImageWidth() const { return FPictures.Width; }
    uint32_t ImageHeight() const { return FPictures.Height; }
    bool InvertedImage() const { return FInvertedImage; }

private:
    // One pictures or mask file: the open file and what its header says.
    struct TImageFile {
        // Held shared while an entry is read (by any thread), exclusively while the file is put in
        // place: a file that appears late, or another one at the name, replaces none on a reader's way.
        mutable std::shared_mutex Swap;
        std::unique_ptr<TFile64> File;
        TFileStamp Seen; // at the last look for changes
        uint8_t Version = 0;
        bool AllZlib = false; // version 128: every entry is zlib data
        uint32_t Width = 0;
        uint32_t Height = 0;
        // Its pictures are larger than any frame the results header allows (LargestAnalysedPicture):
        // every entry is taken as broken.
        bool LargerThanFrames = false;
        // Entries of it that could not be shown (GUI thread only): the user is told of the first one,
        // the others go to stderr, each frame once.
        bool FailureShown = false;
        std::set<int32_t> FramesTold;
    };
    // GetEntryData's result for an entry of a file whose pictures are LargerThanFrames; the public
    // readers give -1 for it.
    static constexpr int32_t EntryLargerThanFrames = -3;

    // Opens the sibling with this extension when not open yet, else rewinds it.
    static void OpenOrRewind(TImageFile& Image, const std::string& FileName);
    // Reads and checks the header of the pictures (Mask: mask) file open in Image and keeps what the
    // entry readers need. Raises EzebFileError for a file of another kind or version, or pictures too
    // large to read; "Stream read error" for a header cut short.
    TImageFileHeader ReadSiblingHeader(TImageFile& Image, bool Mask) const;
    // Puts the pictures (or mask) file at Name in Image's place when one is there with a valid header
    // that differs from the open one; true when it did.
    bool TakeSiblingAt(TImageFile& Image, bool Mask, const std::string& Name);
    // Reads and checks a pictures or mask file header and keeps what the entry readers need.
    static TImageFileHeader ReadImageFileHeader(
        TImageFile& Image, const TResourceString& NotValid, const TResourceString& Newer);
    void ReadResultsHeader();
    void CopyHeaderIntoResults();
    bool StatusBit(uint32_t Bit) const;
    // Whether the results file still holds the header and the last record taken from it. Unreadable:
    // the bytes could not all be read just now; the next call looks again.
    enum class TTakenCheck {
        Unchanged,
        HeaderRetold, // the same analysis, with other descriptive values in its header
        Rewritten,
        Unreadable
    };
    TTakenCheck CheckWhatWasTaken() const;
    // Keeps the record just taken, for CheckWhatWasTaken.
    void KeepLastRecordTaken(const uint8_t* Record);
    // The record at FOutOfSequenceAt, where an earlier call stopped, still carries another number than
    // its place's: the reading stands there.
    bool StillStoppedAtMisnumberedRecord();
    // Whole records in a results file of Size bytes.
    uint32_t WholeRecordsInFile(int64_t Size) const;
    // WrittenRecords for a results file of Size bytes.
    uint32_t WrittenRecordsInFile(int64_t Size) const;
    // Entry reading (ZebFileSourceEntries.cpp): the stored bytes of a frame's entry in one pictures or
    // mask file, those of the entry at Ref, and the unpacking of stored bytes into raw pixels.
    int32_t GetEntryData(const TImageFile& File, bool Mask, int32_t FrameNumber, TImageHeader& Image,
        TImageCompressionType& Compressed, uint32_t& DataSize);
    int32_t GetEntry(TImageFile& File, bool Mask, int32_t FrameNumber, TImageHeader& Image);
    static int32_t ReadEntryData(const TImageFile& File, uint64_t Ref, TImageHeader& Image,
        TImageCompressionType& Compressed, uint32_t& DataSize);
    // 0, or -1 when the data gives no whole picture; raises the unpacker's error (zlib's, "JPEG error",
    // out of memory) for data it cannot read.
    int32_t UnpackEntry(TImageHeader& Image, TImageCompressionType Compressed, uint32_t DataSize) const;
    // Tells the user, once for this reader, that its pictures are larger than its frames.
    void ReportPicturesLargerThanFrames();
    // The one place that tells of an entry of File (the mask file when Mask) that could not be shown:
    // a box (through ReportEntryError) naming the file, the frame and the cause of Error in the
    // program's own translated words for the file's first such entry; one line on stderr for each other
    // frame (with Error's own text too); nothing for a frame told before.
    void ReportUnshownEntry(TImageFile& File, bool Mask, int32_t FrameNumber, const std::exception& Error);
    int64_t RecordOffset(uint32_t Index) const { return int64_t(FHeaderSize) + int64_t(Index) * FRecordSize; }

    std::string FFileName;
    TResults* FResults;
    TTimeCodeUtils FTimeCodeUtil;
    std::unique_ptr<TFile64> FResultsFile;
    TImageFile FPictures;
    TImageFile FMask;
    TJpegCompressor FJpegDecoder;

    std::atomic<bool> FInitialised{false}; // background saving polls it from its own thread
    std::string FHeaderError;
    std::atomic<bool> FHasMask{false}; // a mask file may appear late, while background saving reads it
    uint8_t FResultsFileVersion = 0;
    bool FInvertedImage = false;
    uint32_t FRecordSize = 0;
    uint32_t FHeaderSize = 0;
    uint32_t FEstimatedResults = 0;
    uint32_t FFrameCount = 0;
    // What was taken from the results file, its in-place fields blanked: the header bytes read (a
    // version-3 or -4 file may end inside its header) and the last record taken.
    std::vector<uint8_t> FHeaderTaken;
    std::vector<uint8_t> FLastRecordTaken;
    std::atomic<bool> FResultsFileReplaced{false}; // background saving reads entries from its own thread
    bool FStoppedOutOfSequence = false;
    // The first record not taken because it is not numbered as its place says, when the record before
    // it was taken as final; none (UINT32_MAX) otherwise.
    uint32_t FOutOfSequenceAt = UINT32_MAX;
    bool FWriterGone = false;
    bool FWriterFinishedAtLastRead = false;
    TFileStamp FStampAtLastRead;
    bool FHeaderRetold = false;
    TResultsFileHeader FHeader;
    TfsProgressEvent FOnProgress;
    bool FLargerPicturesReported = false; // GUI thread only, as GetImage
};
