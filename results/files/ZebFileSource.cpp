#include "results/files/ZebFileSource.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <sys/stat.h>

#include "results/files/ResultsFileNaming.h"

namespace {

TResourceString rstheresultsfileyouare{"filesource.rstheresultsfileyouare",
    "The results file you are trying to open is not a valid KorvanZeb VXR file."};
TResourceString rstheresultsfileyouare2{"filesource.rstheresultsfileyouare2",
    "The results file you are trying to open is not a valid KorvanZeb VXR file."};
TResourceString rstheresultsfileyouare3{"filesource.rstheresultsfileyouare3",
    "The results file you are trying to open is from a newer version of the KorvanZeb and cannot be opened."};
TResourceString rstheimagesfileyouaret{"filesource.rstheimagesfileyouaret",
    "The images file you are trying to open is not a valid KorvanZeb VXP file."};
TResourceString rstheimagesfileyouaret2{"filesource.rstheimagesfileyouaret2",
    "The images file you are trying to open is from a newer version of the KorvanZeb and cannot be opened."};
TResourceString rsthevxpfileyouaret{"filesource.rsthevxpfileyouaret",
    "The mask file you are trying to open is not a valid KorvanZeb VXM file."};
TResourceString rsthevxpfileyouaret2{"filesource.rsthevxpfileyouaret2",
    "The mask file you are trying to open is from a newer version of the KorvanZeb and cannot be opened."};

// A results file smaller than this is not looked at.
constexpr int64_t MinimumResultsFileSize = 16;
// Versions 3 and 4 read their six text fields from here on tolerantly: a file may end inside them.
constexpr size_t TolerantTextStart = ResultsHeaderOffset::CustomerName;
// Records read per system call while taking frames: the first read of a call, and the most (a block
// small enough to stay in the processor's cache while its records are decoded).
constexpr uint32_t FirstBlockRecords = 64;
constexpr uint32_t MaxBlockRecords = 4096;

int64_t FileSizeOf(const std::string& name)
{
    struct stat status;
    return ::stat(name.c_str(), &status) == 0 ? static_cast<int64_t>(status.st_size) : -1;
}

// Whether two readings of a results header (Now of Size bytes, Taken as taken) are of one analysis: the
// same version, and the same creation time, video, rate, frame size and test type. Everything else of
// a header (its descriptive texts, the verdicts written at the end) a writer may tell anew.
bool SameAnalysis(const uint8_t* Now, const std::vector<uint8_t>& Taken)
{
    if (Taken.size() < sizeof(uint32_t) || std::memcmp(Now, Taken.data(), sizeof(uint32_t)) != 0)
        return false;
    try {
        const TResultsFileHeader a = DecodeResultsHeader(Now, Taken.size());
        const TResultsFileHeader b = DecodeResultsHeader(Taken.data(), Taken.size());
        return a.Creation == b.Creation && a.VideoFormat == b.VideoFormat && a.FrameRate == b.FrameRate &&
            a.FrameWidth == b.FrameWidth && a.FrameHeight == b.FrameHeight && a.TestType == b.TestType;
    } catch (const std::exception&) {
        return false; // a header cut short inside its texts: nothing tells it is the same analysis
    }
}

// Every value 0, false or empty: what the reader publishes before its first header read.
TResultsFileHeader EmptyHeader()
{
    TResultsFileHeader header; // a result set's defaults, except these
    header.HRatioD = 0;
    header.WRatioD = 0;
    header.TimeCodeMode = TCM_NONE;
    return header;
}

} // namespace

TzebFileSource::TzebFileSource(const std::string& FileName, TResults* Results)
    : FFileName(FileName),
      FResults(Results),
      FHeader(EmptyHeader())
{
    FTimeCodeUtil.SetMode(TCM_25);
    FJpegDecoder.SetPerformance(jpBestSpeed);
    FJpegDecoder.SetSmoothing(true);
}

TzebFileSource::~TzebFileSource() = default;

void TzebFileSource::OpenOrRewind(TImageFile& Image, const std::string& FileName)
{
    if (Image.File)
        Image.File->Seek(0, TFile64::soBeginning);
    else
        Image.File = TFile64::Open(FileName, TFile64::fmOpenReadShareDenyNone);
}

TImageFileHeader TzebFileSource::ReadImageFileHeader(
    TImageFile& Image, const TResourceString& NotValid, const TResourceString& Newer)
{
    uint8_t bytes[ImageFileHeaderSize];
    Image.File->ReadBuffer(bytes, sizeof bytes);
    const TImageFileHeader header = TImageFileHeader::Decode(bytes);
    if (!header.HasMagic())
        throw EzebFileError(NotValid.Text());
    if (!header.HasKnownVersion())
        throw EzebFileError(Newer.Text());
    // Every entry is read into a buffer of this picture's size: refuse sizes no analyser writes.
    if (ImageDataSize(pfBGR24, header.Width(), header.Height()) > MaxImageFilePictureBytes)
        throw EzebFileError(NotValid.Text());
    Image.Version = header.Version();
    Image.Width = header.Width();
    Image.Height = header.Height();
    Image.AllZlib = header.AllZlib();
    return header;
}

TImageFileHeader TzebFileSource::ReadSiblingHeader(TImageFile& Image, bool Mask) const
{
    Image.Seen = Image.File->Stamp();
    if (Mask) {
        const TImageFileHeader mask = ReadImageFileHeader(Image, rsthevxpfileyouaret, rsthevxpfileyouaret2);
        // Masks are never larger than the overlay's grid; a larger one only makes every overlay slow.
        if (mask.Width() > MaskGridSize || mask.Height() > MaskGridSize)
            throw EzebFileError(rsthevxpfileyouaret.Text());
        return mask;
    }
    const TImageFileHeader pictures =
        ReadImageFileHeader(Image, rstheimagesfileyouaret, rstheimagesfileyouaret2);
    const TPictureSize largest = LargestAnalysedPicture(FHeader);
    Image.LargerThanFrames = Image.Width > largest.Width || Image.Height > largest.Height;
    return pictures;
}

bool TzebFileSource::TakeSiblingAt(TImageFile& Image, bool Mask, const std::string& Name)
{
    if (Image.File ? !Image.File->NameHoldsAnotherFile() : FileSizeOf(Name) < int64_t(ImageFileHeaderSize))
        return false;
    TImageFile found;
    found.File = TFile64::Open(Name, TFile64::fmOpenReadShareDenyNone);
    TImageFileHeader header;
    try {
        if (!found.File)
            return false;
        header = ReadSiblingHeader(found, Mask);
    } catch (const std::exception&) {
        return false; // not (yet) a whole header of a file of ours: looked at again next time
    }
    {
        const std::unique_lock swapping(Image.Swap);
        Image.File = std::move(found.File);
        Image.Seen = found.Seen;
        Image.Version = found.Version;
        Image.AllZlib = found.AllZlib;
        Image.Width = found.Width;
        Image.Height = found.Height;
        Image.LargerThanFrames = found.LargerThanFrames;
        Image.FailureShown = false;
        Image.FramesTold.clear();
    }
    if (Mask) {
        FHasMask = true;
    } else {
        FInvertedImage = header.InvertedImage();
        const auto guard = FResults->LockGuard();
        FResults->FImageWidth = static_cast<uint16_t>(Image.Width);
        FResults->FImageHeight = static_cast<uint16_t>(Image.Height);
    }
    return true;
}

bool TzebFileSource::LookForSiblings(bool WrittenToo)
{
    if (!FResultsFile || FResultsFileReplaced)
        return false;
    const std::string resultsName = WithResultsExtension(FFileName);
    bool changed = TakeSiblingAt(FPictures, false, ResultsSiblingName(resultsName, PicturesExtension));
    if (FResultsFileVersion >= 12)
        changed = TakeSiblingAt(FMask, true, ResultsSiblingName(resultsName, MaskExtension)) || changed;
    for (TImageFile* image : {&FPictures, &FMask}) {
        if (!image->File)
            continue;
        const TFileStamp stamp = image->File->Stamp();
        changed = changed || (WrittenToo && stamp != image->Seen);
        image->Seen = stamp;
    }
    return changed;
}

bool TzebFileSource::ReadHeader(const std::string& FileName)
{
    FHeaderError.clear();
    const std::string resultsName = WithResultsExtension(FileName);
    if (FileSizeOf(resultsName) < MinimumResultsFileSize)
        return false;
    try {
        if (FResultsFile)
            FResultsFile->Seek(0, TFile64::soBeginning);
        else if (!(FResultsFile = TFile64::Open(resultsName, TFile64::fmOpenReadShareDenyNone)))
            throw EzebFileError(rstheresultsfileyouare.Text());

        OpenOrRewind(FPictures, ResultsSiblingName(resultsName, PicturesExtension));

        uint8_t versionBytes[4];
        FResultsFile->ReadBuffer(versionBytes, sizeof versionBytes);
        const uint32_t versionWord = ReadLE<uint32_t>(versionBytes);
        if (!HasZebFileMagic(versionWord))
            throw EzebFileError(rstheresultsfileyouare2.Text());
        FResultsFileVersion = VersionOfWord(versionWord);
        if (FResultsFileVersion > MaxResultsFileVersion)
            throw EzebFileError(rstheresultsfileyouare3.Text());

        if (FResultsFileVersion >= 12)
            OpenOrRewind(FMask, ResultsSiblingName(resultsName, MaskExtension));
        FHasMask = FResultsFileVersion >= 12 && FMask.File != nullptr;

        ReadResultsHeader();
        FTimeCodeUtil.SetMode(FHeader.TimeCodeMode);

        FRecordSize = ResultsRecordSizes[FResultsFileVersion];
        FHeaderSize = ResultsHeaderSizes[FResultsFileVersion];
        FEstimatedResults = WholeRecordsInFile(FResultsFile->Size());

        if (FPictures.File)
            FInvertedImage = ReadSiblingHeader(FPictures, false).InvertedImage();
        if (FMask.File)
            ReadSiblingHeader(FMask, true);
    } catch (const EzebFileError&) {
        throw;
    } catch (const std::exception& error) {
        FHeaderError = error.what();
        return false;
    }
    return true;
}

// Reads the header of the results file, whose version word has been read and checked. A file that
// ends early fails with "Stream read error", except that a version-3 or -4 file may end inside its
// six text fields: those are read tolerantly, and the bytes missing from them read as empty texts.
void TzebFileSource::ReadResultsHeader()
{
    const size_t headerSize = ResultsHeaderSizes[FResultsFileVersion];
    std::vector<uint8_t> bytes(headerSize);
    size_t available = FResultsFile->ReadAt(0, bytes.data(), headerSize);
    FHeaderTaken.assign(bytes.begin(), bytes.begin() + std::ptrdiff_t(available));
    BlankInPlaceHeaderFields(FHeaderTaken.data(), FHeaderTaken.size());
    const bool tolerantTexts = FResultsFileVersion == 3 || FResultsFileVersion == 4;
    if (available < headerSize && tolerantTexts && available >= TolerantTextStart) {
        std::fill(bytes.begin() + available, bytes.end(), uint8_t('\n'));
        available = headerSize;
    }
    FHeader = DecodeResultsHeader(bytes.data(), available);
}

uint32_t TzebFileSource::WholeRecordsInFile(int64_t Size) const
{
    // The result set numbers its frames with 32-bit signed integers.
    return std::min<uint32_t>(WholeRecordCount(Size, FResultsFileVersion), INT32_MAX);
}

uint32_t TzebFileSource::WrittenRecords() const
{
    return FResultsFile && FRecordSize > 0 ? WrittenRecordsInFile(FResultsFile->Size()) : 0;
}

// A writer fills its reserve from the front, so the unwritten slots are a tail of the file: found by
// halving, a few small reads however large the reserve. Record 0 may hold only zeros when written, and
// the records taken are written; a slot that cannot be read counts as written.
uint32_t TzebFileSource::WrittenRecordsInFile(int64_t Size) const
{
    const uint32_t whole = WholeRecordsInFile(Size);
    const auto unwritten = [&](uint32_t index) {
        std::vector<uint8_t> slot(FRecordSize);
        return FResultsFile->ReadAt(RecordOffset(index), slot.data(), slot.size()) == int64_t(slot.size()) &&
            std::all_of(slot.begin(), slot.end(), [](uint8_t byte) { return byte == 0; });
    };
    uint32_t written = std::max<uint32_t>(FFrameCount, 1); // every slot before it is written
    uint32_t firstUnwritten = whole;                       // every slot from it on is unwritten
    if (written >= whole || !unwritten(whole - 1))
        return whole;
    --firstUnwritten;
    while (written < firstUnwritten) {
        const uint32_t middle = written + (firstUnwritten - written) / 2;
        if (unwritten(middle))
            firstUnwritten = middle;
        else
            written = middle + 1;
    }
    return firstUnwritten;
}

void TzebFileSource::CopyHeaderIntoResults()
{
    TResults& results = *FResults;
    const auto guard = results.LockGuard();
    results.Header() = FHeader;
    // Not taken from the files: the result set keeps its ratios (0/1, 0/1), its caution flag (off) and
    // its FInvertedImage (False), and a set saved from it carries those.
    TResultsFileHeader& kept = results.Header();
    kept.HRatioN = 0, kept.HRatioD = 1, kept.WRatioN = 0, kept.WRatioD = 1;
    kept.CautionsEnabled = false;
    results.FImageWidth = static_cast<uint16_t>(FPictures.Width);
    results.FImageHeight = static_cast<uint16_t>(FPictures.Height);
    results.FTimeCodeUtil.SetMode(FHeader.TimeCodeMode);
}

bool TzebFileSource::Open()
{
    if (!ReadHeader(FFileName)) {
        FInitialised = false;
        return false;
    }
    CopyHeaderIntoResults();
    if (!FInitialised) {
        FFrameCount = 0;
        FInitialised = true;
    }
    return true;
}

// A record is taken when the record after it is complete and (from version 1) numbered next, or when it
// is the last whole record of a file its writer has finished. A writer that preallocates zeros ahead of
// its records therefore never has a zero-filled record taken, nor a record whose frame number it has
// written before the rest; and a record out of sequence stops the reading at the same place on every
// call. The records are read in large blocks; the rules are those of reading them one at a time with one
// record of look-ahead.
void TzebFileSource::ReadFrames()
{
    FStoppedOutOfSequence = false;
    if (!FResultsFile || FRecordSize == 0 || !StillHoldsWhatWasTaken())
        return;
    // Read before the size and the records: what is read after the writer has cleared its busy bit is
    // what it finished, the last record too.
    const bool writerFinished = FWriterGone || !BusyWriting();
    FWriterFinishedAtLastRead = writerFinished;
    FStampAtLastRead = FResultsFile->Stamp();
    const int64_t size = FStampAtLastRead.Size;
    FEstimatedResults = FWriterGone ? WrittenRecordsInFile(size) : WholeRecordsInFile(size);
    const uint32_t estimated = FEstimatedResults;
    if (FFrameCount >= estimated)
        return;
    if (StillStoppedAtMisnumberedRecord()) {
        FStoppedOutOfSequence = true;
        return;
    }
    bool cancelled = false;
    if (FOnProgress)
        FOnProgress(0.0, cancelled);

    // Blocks start small and double: a writer that preallocates zeros makes the file look much longer
    // than what was written, and the reader must not read all of that on every call.
    const auto block = std::make_unique_for_overwrite<uint8_t[]>(
        size_t(std::min(estimated - FFrameCount, MaxBlockRecords)) * FRecordSize);
    uint32_t blockFirst = 0; // index of the first record in the block
    uint32_t blockCount = 0; // whole records in the block
    uint32_t blockRecords = FirstBlockRecords;
    const auto fillBlockFrom = [&](uint32_t first) {
        const uint32_t wanted = std::min(estimated - first, blockRecords);
        blockRecords = std::min(2 * blockRecords, MaxBlockRecords);
        const int64_t got =
            FResultsFile->ReadAt(RecordOffset(first), block.get(), size_t(wanted) * FRecordSize);
        blockFirst = first;
        // Checked after the read: records read before a restart reached the file are the old analysis'.
        blockCount = StillHoldsWhatWasTaken() ? uint32_t(got / FRecordSize) : 0;
    };

    fillBlockFrom(FFrameCount);
    if (blockCount == 0)
        return;
    // The result set's lock is held over a block's records rather than taken once per record; it is
    // let go while reading the next block and while the progress callback runs.
    auto resultsLock = FResults->LockGuard();
    const uint32_t firstHandled = FFrameCount; // record i is the (i - firstHandled + 1)-th handled
    const bool reportsProgress = FOnProgress && estimated > ProgressDivisions;
    const uint32_t progressStep = estimated / ProgressDivisions;
    while (FFrameCount < estimated) {
        // What comes before taking record FFrameCount: its progress report, the cancel test, and the
        // read of its follower when the block ends with it.
        const uint32_t handled = FFrameCount - firstHandled + 1;
        if (estimated > 1) {
            if (reportsProgress && handled % progressStep == 0) {
                resultsLock.unlock();
                FOnProgress(double(handled) / estimated, cancelled);
                resultsLock.lock();
            }
            if (cancelled)
                break;
        }
        if (FFrameCount < estimated - 1 && FFrameCount + 1 >= blockFirst + blockCount) {
            resultsLock.unlock();
            fillBlockFrom(FFrameCount);
            resultsLock.lock();
            if (blockCount < 2)
                break;
        }
        // The records after it up to the next progress report and to the last one whose follower is in
        // the block need none of that: take the run of them that the take rule allows, in one go.
        const uint32_t blockEnd = blockFirst + blockCount;
        uint32_t runLimit = blockEnd;
        if (reportsProgress) {
            const uint64_t nextReport =
                firstHandled + (uint64_t(handled) / progressStep + 1) * progressStep - 1;
            runLimit = uint32_t(std::min<uint64_t>(runLimit, nextReport));
        }
        const auto record = [&](uint32_t index) {
            return block.get() + size_t(index - blockFirst) * FRecordSize;
        };
        // A record with its follower in the block is taken when the follower is numbered next; the last
        // record of the file has none and is taken.
        const uint32_t followed = std::min(runLimit, blockEnd - 1); // records before it have their follower
        uint32_t runStop = FFrameCount;                             // the first record not taken
        while (runStop < followed &&
            (FResultsFileVersion == 0 || RecordFrameNumber(record(runStop + 1)) == runStop + 1))
            ++runStop;
        const bool outOfSequence = runStop < followed;
        // Once the writer has finished, a whole record is final whatever follows it: the last one, and
        // the one before a misnumbered record (the reading stops at that one for good).
        if (writerFinished && runStop < runLimit && (outOfSequence || runStop == estimated - 1)) {
            if (outOfSequence)
                FOutOfSequenceAt = runStop + 1;
            ++runStop;
        }
        FStoppedOutOfSequence = outOfSequence;
        if (runStop == FFrameCount)
            break; // out of sequence, or the last record waits for its successor or for the writer to finish
        // The block may have been read while the writer was writing: a read copies the file page by
        // page, so a record can come in part, from before the rest of it was written, and its follower
        // from after. The follower numbered next proves the record whole now: the records to be taken
        // are read again before they are decoded.
        if (const uint32_t taking = runStop - FFrameCount; taking > 0) {
            resultsLock.unlock();
            const int64_t bytes = int64_t(taking) * FRecordSize;
            const bool reread = FResultsFile->ReadAt(
                                    RecordOffset(FFrameCount), record(FFrameCount), size_t(bytes)) == bytes &&
                StillHoldsWhatWasTaken();
            resultsLock.lock();
            if (!reread)
                break;
        }
        // FFrameCount follows the frames added, also when storing a later span fails.
        FResults->AppendFrames(runStop - FFrameCount, [&](TResultsFrame* frames, size_t count) {
            DecodeResultsRecords(record(FFrameCount), FResultsFileVersion, FFrameCount, uint32_t(count),
                FResults->FTimeCodeUtil, frames);
            FFrameCount += uint32_t(count);
            KeepLastRecordTaken(record(FFrameCount - 1));
        });
        if (outOfSequence)
            break;
    }
}

void TzebFileSource::RereadTakenRecords()
{
    if (!FResultsFile || FRecordSize == 0 || FResultsFileReplaced)
        return;
    const uint32_t taken = FFrameCount;
    const uint32_t blockRecords = std::min(taken, MaxBlockRecords);
    std::vector<uint8_t> bytes(size_t(blockRecords) * FRecordSize);
    std::vector<TResultsFrame> reread(blockRecords);
    for (uint32_t first = 0; first < taken; first += blockRecords) {
        const uint32_t count = std::min(blockRecords, taken - first);
        const int64_t size = int64_t(count) * FRecordSize;
        if (FResultsFile->ReadAt(RecordOffset(first), bytes.data(), size_t(size)) != size)
            return; // cut meanwhile: the next look at the file tells what it holds
        const auto resultsLock = FResults->LockGuard(); // the set's converter decodes the timecodes
        DecodeResultsRecords(
            bytes.data(), FResultsFileVersion, first, count, FResults->FTimeCodeUtil, reread.data());
        bool same = true;
        size_t k = 0;
        FResults->ForEachFrameSpanUnlocked(first, first + count, [&](const TResultsFrame* held, size_t n) {
            for (size_t i = 0; i < n && same; ++i, ++k) {
                TResultsFrame compared = reread[k];
                compared.TimeCode = held[i].TimeCode;
                same = std::memcmp(&compared, &held[i], sizeof compared) == 0;
            }
        });
        if (!same) {
            FResultsFileReplaced = true;
            return;
        }
        FResults->RetimeFramesUnlocked(first, reread.data(), count);
    }
}

bool TzebFileSource::StillStoppedAtMisnumberedRecord()
{
    if (FOutOfSequenceAt != FFrameCount)
        return false;
    // A writer that resumed may since have written the slot it had reserved there.
    uint8_t number[4];
    if (FResultsFile->ReadAt(RecordOffset(FFrameCount) + ResultsRecordOffset::FrameNumber, number,
            sizeof number) == sizeof number &&
        ReadLE<uint32_t>(number) == FFrameCount) {
        FOutOfSequenceAt = UINT32_MAX;
        return false;
    }
    return true;
}

// A restarted analyser cuts the file and writes a new header and records; by the next call the new
// analysis may already be longer than what was taken, so the length alone cannot tell. The header and
// the last record taken are read again (two small reads) and compared with what was taken. A writer
// that reserves zero bytes ahead of its records changes nothing that was taken: a record is taken only
// once its successor is written, and cutting the unused reserve leaves the file as long as what was read.
// A header that differs only in what does not tell one analysis from another (its descriptive texts,
// the verdicts written at the end) is the same analysis told anew.
TzebFileSource::TTakenCheck TzebFileSource::CheckWhatWasTaken() const
{
    const int64_t readEnd = FFrameCount > 0 ? RecordOffset(FFrameCount) : int64_t(FHeaderTaken.size());
    if (FResultsFile->Size() < readEnd)
        return TTakenCheck::Rewritten;
    uint8_t now[ResultsHeaderSize];
    const auto readBlanked = [&](int64_t offset, size_t size, auto blank) {
        if (FResultsFile->ReadAt(offset, now, size) != int64_t(size))
            return false;
        blank(now);
        return true;
    };
    if (!readBlanked(0, FHeaderTaken.size(),
            [&](uint8_t* header) { BlankInPlaceHeaderFields(header, FHeaderTaken.size()); }))
        return TTakenCheck::Unreadable;
    bool headerRetold = false;
    if (std::memcmp(now, FHeaderTaken.data(), FHeaderTaken.size()) != 0) {
        if (!SameAnalysis(now, FHeaderTaken))
            return TTakenCheck::Rewritten;
        headerRetold = true;
    }
    if (FFrameCount > 0) {
        if (!readBlanked(RecordOffset(FFrameCount - 1), FLastRecordTaken.size(),
                [&](uint8_t* record) { BlankInPlaceRecordFields(record, FResultsFileVersion); }))
            return TTakenCheck::Unreadable;
        if (std::memcmp(now, FLastRecordTaken.data(), FLastRecordTaken.size()) != 0)
            return TTakenCheck::Rewritten;
    }
    return headerRetold ? TTakenCheck::HeaderRetold : TTakenCheck::Unchanged;
}

bool TzebFileSource::StillHoldsWhatWasTaken()
{
    if (FResultsFileReplaced)
        return false;
    switch (CheckWhatWasTaken()) {
    case TTakenCheck::Unchanged:
        return true;
    case TTakenCheck::HeaderRetold:
        ReadResultsHeader();
        CopyHeaderIntoResults();
        FHeaderRetold = true;
        return true;
    case TTakenCheck::Rewritten:
        FResultsFileReplaced = true;
        return false;
    case TTakenCheck::Unreadable:
        break;
    }
    return false;
}

void TzebFileSource::KeepLastRecordTaken(const uint8_t* Record)
{
    FLastRecordTaken.assign(Record, Record + FRecordSize);
    BlankInPlaceRecordFields(FLastRecordTaken.data(), FResultsFileVersion);
}

bool TzebFileSource::StatusBit(uint32_t Bit) const
{
    if (!FResultsFile)
        return false;
    uint8_t bytes[4];
    if (FResultsFile->ReadAt(ResultsHeaderOffset::StatusWord, bytes, sizeof bytes) != sizeof bytes)
        return false;
    return (ReadLE<uint32_t>(bytes) & Bit) != 0;
}

uint32_t TzebFileSource::FrameTotalInFile() const
{
    uint8_t bytes[4];
    if (!FResultsFile || FResultsFileVersion < 11 || FResultsFileReplaced ||
        FResultsFile->ReadAt(ResultsHeaderOffset::FrameTotal, bytes, sizeof bytes) != sizeof bytes)
        return FHeader.FrameTotal;
    return ReadLE<uint32_t>(bytes);
}

void TzebFileSource::RereadFrameTotal()
{
    const uint32_t total = FrameTotalInFile();
    if (total == FHeader.FrameTotal)
        return;
    FHeader.FrameTotal = total;
    const auto guard = FResults->LockGuard();
    FResults->Header().FrameTotal = total;
}

bool TzebFileSource::BusyWriting() const { return StatusBit(ResultsStatusFlag::BusyWriting); }

bool TzebFileSource::MarkedForDeletion() const { return StatusBit(ResultsStatusFlag::MarkedForDeletion); }
