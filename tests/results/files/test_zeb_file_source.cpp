// The result-set reader: the outcomes of Open, the header values it hands on, and the rules by which
// ReadFrames takes records (progress, cancel, zero-filled tails, out-of-sequence stops, growing files).
#include "results/files/ZebFileSource.h"

#include "tests/support/PictureFileWriter.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

namespace {

const std::string NotValidVXR = "The results file you are trying to open is not a valid KorvanZeb VXR file.";
const std::string NewerVXR =
    "The results file you are trying to open is from a newer version of the KorvanZeb and cannot be opened.";
const std::string NotValidVXP = "The images file you are trying to open is not a valid KorvanZeb VXP file.";
const std::string NewerVXP =
    "The images file you are trying to open is from a newer version of the KorvanZeb and cannot be opened.";
const std::string NotValidVXM = "The mask file you are trying to open is not a valid KorvanZeb VXM file.";
const std::string NewerVXM =
    "The mask file you are trying to open is from a newer version of the KorvanZeb and cannot be opened.";

TFixturePictureFile PictureHeader(uint8_t version, uint16_t width = 352, uint16_t height = 288)
{
    TFixturePictureFile file;
    file.Version = version;
    file.Width = width;
    file.Height = height;
    return file;
}

constexpr uint32_t Busy = ResultsStatusFlag::BusyWriting;

size_t RecordOffset(uint32_t index) { return ResultsHeaderSize + size_t(index) * ResultsRecordSize; }

// Records numbered from `first` whose red byte marks them, so that a zero-filled record taken by
// mistake shows.
std::vector<TFixtureRecord> MarkedRecords(uint32_t first, uint32_t count)
{
    std::vector<TFixtureRecord> records = NumberedFixtureRecords(first, count);
    for (TFixtureRecord& record : records)
        record.Red = uint8_t(1 + record.FrameNumber % 200);
    return records;
}

// One result set in a temporary directory and a reader over it.
class ReaderTest : public ::testing::Test {
public:
    TTempDirectory Dir;
    std::string Base = Dir.File("clip");
    std::string ResultsPath = Base + ".vxr";
    TResults Results;
    std::optional<TzebFileSource> Source;

    void WriteResults(uint8_t version, const std::vector<TFixtureRecord>& records = {})
    {
        TFixtureResultsFile file;
        file.Header.Version = version;
        file.Records = records;
        file.WriteTo(ResultsPath);
    }

    TzebFileSource& MakeSource(const std::string& name)
    {
        Source.emplace(name, &Results);
        return *Source;
    }

    // Opens the set and takes what the file holds.
    TzebFileSource& OpenAndRead()
    {
        TzebFileSource& source = MakeSource(ResultsPath);
        EXPECT_TRUE(source.Open());
        source.ReadFrames();
        return source;
    }

    std::vector<int32_t> TakenFrameNumbers() const
    {
        std::vector<int32_t> numbers;
        for (int32_t i = 0; i < Results.GetCount(); ++i)
            numbers.push_back(
                int32_t(Results.GetFrame(uint32_t(i))->FrameNumber)); // a copy: the record is packed
        return numbers;
    }
};

struct OpenCase {
    const char* name;
    std::function<void(ReaderTest&)> setUp;
    std::optional<bool> opens; // none: EzebFileError with `message`
    std::string message;       // the error text, or the HeaderError after a false result
};

class OpenOutcome : public ReaderTest, public ::testing::WithParamInterface<OpenCase> { };

const OpenCase OpenCases[] = {
    {"Missing", [](ReaderTest&) {}, false, ""},
    {"FifteenBytes", [](ReaderTest& t) { WriteFixtureBytes(t.ResultsPath, std::vector<uint8_t>(15, 'Z')); },
        false, ""},
    {"SixteenBytesVersion0", [](ReaderTest& t) { t.WriteResults(0); }, true, ""},
    {"SixteenBytesVersion1", [](ReaderTest& t) { t.WriteResults(1); }, true, ""},
    {"SixteenBytesVersion2",
        [](ReaderTest& t) {
            TFixtureResultsFile file;
            file.Header.Version = 2;
            std::vector<uint8_t> bytes = file.Bytes();
            bytes.resize(16);
            WriteFixtureBytes(t.ResultsPath, bytes);
        },
        false, "Stream read error"},
    {"Version20", [](ReaderTest& t) { t.WriteResults(20); }, std::nullopt, NewerVXR},
    {"BadMagic",
        [](ReaderTest& t) {
            TFixtureResultsFile file;
            file.Header.Magic = 0x42455B;
            file.WriteTo(t.ResultsPath);
        },
        std::nullopt, NotValidVXR},
    {"PicturesVersion127",
        [](ReaderTest& t) {
            t.WriteResults(19);
            PictureHeader(127).WriteTo(t.Base + ".vxp");
        },
        std::nullopt, NewerVXP},
    {"PicturesVersion130",
        [](ReaderTest& t) {
            t.WriteResults(19);
            PictureHeader(130).WriteTo(t.Base + ".vxp");
        },
        std::nullopt, NewerVXP},
    {"PicturesBadMagic",
        [](ReaderTest& t) {
            t.WriteResults(19);
            TFixturePictureFile file = PictureHeader(129);
            file.Magic = 0x42455B;
            file.WriteTo(t.Base + ".vxp");
        },
        std::nullopt, NotValidVXP},
    {"PicturesTooLarge",
        [](ReaderTest& t) {
            t.WriteResults(19);
            PictureHeader(129, 65535, 65535).WriteTo(t.Base + ".vxp");
        },
        std::nullopt, NotValidVXP},
    {"PicturesHeaderCut",
        [](ReaderTest& t) {
            t.WriteResults(19);
            WriteFixtureBytes(t.Base + ".vxp", {0x5A, 0x45, 0x42, 0x81});
        },
        false, "Stream read error"},
    {"MaskVersion130",
        [](ReaderTest& t) {
            t.WriteResults(19);
            PictureHeader(130).WriteTo(t.Base + ".vxm");
        },
        std::nullopt, NewerVXM},
    {"MaskBadMagic",
        [](ReaderTest& t) {
            t.WriteResults(12);
            TFixturePictureFile file = PictureHeader(128);
            file.Magic = 0;
            file.WriteTo(t.Base + ".vxm");
        },
        std::nullopt, NotValidVXM},
    {"Version11IgnoresMaskFile",
        [](ReaderTest& t) {
            t.WriteResults(11);
            PictureHeader(130).WriteTo(t.Base + ".vxm");
        },
        true, ""},
};

TEST_P(OpenOutcome, Table)
{
    const OpenCase& c = GetParam();
    c.setUp(*this);
    TzebFileSource& source = MakeSource(ResultsPath);
    if (!c.opens) {
        try {
            source.Open();
            FAIL() << "no EzebFileError";
        } catch (const EzebFileError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        return;
    }
    EXPECT_EQ(source.Open(), *c.opens);
    EXPECT_EQ(source.HeaderError(), c.message);
    EXPECT_EQ(source.Initialised(), *c.opens);
    EXPECT_EQ(source.EstimatedResults(), 0u);
    EXPECT_FALSE(source.HasMask());
}

INSTANTIATE_TEST_SUITE_P(ReaderTest, OpenOutcome, ::testing::ValuesIn(OpenCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderTest, ResultsExtensionIsComparedByteForByte)
{
    WriteResults(19, MarkedRecords(0, 3));
    EXPECT_TRUE(MakeSource(Base).Open()); // ".vxr" appended
    EXPECT_EQ(Source->EstimatedResults(), 3u);
    WriteResults(19, MarkedRecords(0, 3));
    std::filesystem::rename(ResultsPath, Base + ".VXR");
    EXPECT_FALSE(MakeSource(Base + ".VXR").Open()); // looks for clip.VXR.vxr
    EXPECT_EQ(Source->HeaderError(), "");
}

TEST_F(ReaderTest, HeaderValuesReachTheResultSetExceptRatiosAndFlags)
{
    TFixtureResultsFile file;
    file.Header.Version = 19;
    file.Header.HeaderFlags = 1 | 1u << 2; // drop frame; cautions hidden
    file.Header.StatusWord = 3u << 2 | 1u << 6;
    file.Header.FrameRate = 30;
    file.Header.HRatioN = 16;
    file.Header.HRatioD = 9;
    file.Header.CompanyName = "Company";
    file.Header.TabTitle = "Left eye";
    file.Header.TestType = 3;
    file.Header.Crops[11] = -7;
    file.Records = MarkedRecords(0, 2);
    file.WriteTo(ResultsPath);
    TFixturePictureFile pictures = PictureHeader(129, 720, 576);
    pictures.Flags = 1;
    pictures.WriteTo(Base + ".vxp");

    TzebFileSource& source = OpenAndRead();
    EXPECT_EQ(source.Header().TimeCodeMode, TCM_2997);
    EXPECT_EQ(source.TimeCodeUtil().GetMode(), TCM_2997);
    EXPECT_EQ(Results.FTimeCodeUtil.GetMode(), TCM_2997);
    EXPECT_EQ(source.Header().HRatioN, 16);
    EXPECT_FALSE(source.Header().CautionsEnabled);
    EXPECT_TRUE(source.InvertedImage());
    EXPECT_EQ(source.ImageWidth(), 720u);
    EXPECT_EQ(source.Header().GroupResult, rstFail);
    EXPECT_TRUE(source.Header().SubliminalsAvailable);

    // The result set holds the decoded header except the values it keeps at its defaults.
    TResultsFileHeader expected = source.Header();
    expected.HRatioN = 0, expected.HRatioD = 1; // not copied
    EXPECT_TRUE(Results.Header() == expected);
    EXPECT_EQ(Results.Header().CompanyName, "Company");
    EXPECT_EQ(Results.Header().TabTitle, "Left eye");
    EXPECT_EQ(Results.Header().TestType, ttWatershed);
    EXPECT_EQ(Results.Header().CropRight3, -7);
    EXPECT_EQ(Results.Header().FrameRate, 30);
    EXPECT_EQ(Results.FImageWidth, 720);
    EXPECT_EQ(Results.FImageHeight, 576);
    EXPECT_FALSE(Results.FInvertedImage);
    EXPECT_EQ(Results.GetCount(), 2);
}

TEST_F(ReaderTest, PropertiesAreEmptyBeforeOpen)
{
    TzebFileSource& source = MakeSource(ResultsPath);
    EXPECT_EQ(source.Header().FrameRate, 0);
    EXPECT_EQ(source.Header().HRatioD, 0);
    EXPECT_FALSE(source.Header().CautionsEnabled);
    EXPECT_EQ(source.Header().AnalysisAlgorithmVersion, 0);
    EXPECT_FALSE(source.BusyWriting());
    source.ReadFrames(); // nothing open: nothing happens
    EXPECT_EQ(Results.GetCount(), 0);
}

TEST_F(ReaderTest, Version4FileEndingInsideItsTextsOpensWithoutFrames)
{
    TFixtureResultsFile file;
    file.Header.Version = 4;
    file.Header.CustomerName = "Customer";
    file.Header.CompanyName = std::string(128, 'C');
    std::vector<uint8_t> bytes = file.Bytes();
    bytes.resize(300); // ends four bytes into the company name
    WriteFixtureBytes(ResultsPath, bytes);

    TzebFileSource& source = OpenAndRead();
    EXPECT_EQ(source.Header().CustomerName, "Customer");
    EXPECT_EQ(source.Header().CompanyName, "CCCC");
    EXPECT_EQ(source.Header().ID_Tape, "");
    EXPECT_EQ(source.EstimatedResults(), 0u);
    EXPECT_EQ(Results.GetCount(), 0);
}

TEST_F(ReaderTest, ProgressOfAFirstReadAndOfAGrowingFile)
{
    WriteResults(19, MarkedRecords(0, 1000));
    TzebFileSource& source = MakeSource(ResultsPath);
    ASSERT_TRUE(source.Open());
    std::vector<double> reports;
    source.SetOnProgress([&](double pos, bool&) { reports.push_back(pos); });
    source.ReadFrames();
    ASSERT_EQ(reports.size(), 51u);
    EXPECT_EQ(reports[0], 0.0);
    for (size_t k = 1; k <= 50; ++k)
        EXPECT_EQ(reports[k], double(20 * k) / 1000) << k;
    EXPECT_EQ(Results.GetCount(), 1000);

    reports.clear();
    AppendFixtureRecords(ResultsPath, 19, MarkedRecords(1000, 7));
    source.ReadFrames();
    EXPECT_EQ(reports, std::vector<double>{0.0});
    EXPECT_EQ(Results.GetCount(), 1007);
    EXPECT_EQ(source.FrameCount(), 1007u);

    reports.clear();
    source.ReadFrames(); // nothing new: no report
    EXPECT_TRUE(reports.empty());
}

TEST_F(ReaderTest, CancelAtTheFirstReportTakesNothingUnlessOneRecord)
{
    for (uint32_t count : {1u, 2u, 60u}) {
        WriteResults(19, MarkedRecords(0, count));
        TResults results;
        TzebFileSource source(ResultsPath, &results);
        ASSERT_TRUE(source.Open());
        source.SetOnProgress([](double, bool& cancelled) { cancelled = true; });
        source.ReadFrames();
        EXPECT_EQ(results.GetCount(), count == 1 ? 1 : 0) << count;
    }
}

// A busy writer's reserve of zero records ahead of its last record.
TEST_F(ReaderTest, ZeroFilledTailHoldsBackTheLastWrittenRecord)
{
    TFixtureResultsFile written;
    written.Header.StatusWord = Busy;
    written.Records = MarkedRecords(0, 10);
    written.WriteTo(ResultsPath);
    AppendFixtureBytes(ResultsPath, std::vector<uint8_t>(20 * ResultsRecordSize, 0));
    TzebFileSource& source = OpenAndRead();
    EXPECT_EQ(Results.GetCount(), 9);
    EXPECT_EQ(source.EstimatedResults(), 30u);

    // Record 10 overwrites the first zero record: record 9 now has its successor.
    TFixtureResultsFile grown;
    grown.Header.StatusWord = Busy;
    grown.Records = MarkedRecords(0, 11);
    std::vector<uint8_t> bytes = grown.Bytes();
    bytes.resize(ResultsHeaderSize + 30 * ResultsRecordSize, 0);
    WriteFixtureBytes(ResultsPath, bytes);
    source.ReadFrames();
    EXPECT_EQ(Results.GetCount(), 10);
    for (int32_t i = 0; i < Results.GetCount(); ++i)
        EXPECT_EQ(int(Results.GetFrame(uint32_t(i))->Red), (1 + i) * 100);
}

// A block of records can be read while the writer is in the middle of one: that record comes in part,
// and its follower, written just after, whole. The record must be taken as the file holds it once its
// follower is seen, not as the block caught it. The progress report, which comes between reading the
// block and taking its records, stands in for the writer finishing the record meanwhile.
TEST_F(ReaderTest, ARecordCaughtInPartIsTakenAsFinished)
{
    constexpr uint32_t Caught = 30; // inside the first block, after the first progress report
    std::vector<TFixtureRecord> records = MarkedRecords(0, 1000);
    const std::vector<uint8_t> finished = FixtureRecordBytes(records[Caught], 19);
    records[Caught].Red = 0; // its frame number written, the rest not yet
    WriteResults(19, records);
    TzebFileSource& source = MakeSource(ResultsPath);
    ASSERT_TRUE(source.Open());
    source.SetOnProgress([&](double position, bool&) {
        if (position > 0 && position <= double(Caught) / 1000)
            PatchFixtureBytes(ResultsPath, RecordOffset(Caught), finished);
    });
    source.ReadFrames();
    ASSERT_EQ(Results.GetCount(), 1000);
    EXPECT_EQ(int(Results.GetFrame(Caught)->Red), int(1 + Caught) * 100);
}

// A writer that reserves zeros ahead of its records may write a record's frame number before the rest.
// While its busy bit is set, the last whole record of the file may be such a one: it is taken once its
// successor is written, or once the writer has finished. Taken early, its completion would also look
// like another analysis written into the file.
TEST_F(ReaderTest, LastRecordOfABusyFileWaitsForItsSuccessorOrForTheWriterToFinish)
{
    std::vector<TFixtureRecord> records = MarkedRecords(0, 10);
    const std::vector<uint8_t> finished = FixtureRecordBytes(records[9], 19);
    records[9] = TFixtureRecord{};
    records[9].FrameNumber = 9; // its frame number written, the rest not yet
    TFixtureResultsFile file;
    file.Header.StatusWord = Busy;
    file.Records = records;
    file.WriteTo(ResultsPath);

    TzebFileSource& source = OpenAndRead();
    EXPECT_EQ(Results.GetCount(), 9);
    PatchFixtureBytes(ResultsPath, RecordOffset(9), finished);
    source.ReadFrames();
    EXPECT_EQ(Results.GetCount(), 9);
    PatchFixtureWord(ResultsPath, ResultsHeaderOffset::StatusWord, 0);
    source.ReadFrames();
    ASSERT_EQ(Results.GetCount(), 10);
    EXPECT_EQ(int(Results.GetFrame(9)->Red), 1000);
    EXPECT_FALSE(source.ResultsFileReplaced());
}

// The records about to be taken are read again once their followers are seen (a block read may have
// caught one in part). What that second read finds is taken only when it is there whole and the file
// still holds the analysis the earlier records came from. The progress report, which comes between the
// block read and the taking, stands in for the writer.
TEST_F(ReaderTest, RecordsAreTakenOnlyAsTheFileHoldsThemWhenReadAgain)
{
    struct TCase {
        const char* Name;
        std::function<void(const std::string& path)> Writer;
        bool Replaced;
    };
    const TCase cases[] = {
        {"CutBack", [](const std::string& path) { std::filesystem::resize_file(path, RecordOffset(19)); },
            false},
        {"AnotherAnalysis",
            [](const std::string& path) {
                TFixtureResultsFile other;
                other.Header.Creation = 46001.5;
                other.Records = NumberedFixtureRecords(0, 1000);
                for (TFixtureRecord& record : other.Records)
                    record.Red = 250;
                other.WriteTo(path);
            },
            true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteResults(19, MarkedRecords(0, 1000));
        TResults results;
        TzebFileSource source(ResultsPath, &results);
        ASSERT_TRUE(source.Open());
        bool written = false;
        source.SetOnProgress([&](double position, bool&) {
            if (position > 0 && !std::exchange(written, true))
                c.Writer(ResultsPath); // after the first 19 records are taken
        });
        source.ReadFrames();
        ASSERT_TRUE(written);
        EXPECT_EQ(results.GetCount(), 19);
        EXPECT_EQ(source.ResultsFileReplaced(), c.Replaced);
        for (uint32_t i = 0; i < uint32_t(results.GetCount()); ++i)
            ASSERT_EQ(int(results.GetFrame(i)->Red), int(1 + i) * 100) << i;
    }
}

// A finished file's record before a misnumbered one is whole and final, and taken; the reading stops
// at the misnumbered record for good, also when records numbered on from it follow.
TEST_F(ReaderTest, OutOfSequenceRecordStopsForGood)
{
    std::vector<TFixtureRecord> records = MarkedRecords(0, 5);
    records[3].FrameNumber = 7;
    records[4].FrameNumber = 4;
    WriteResults(19, records);
    TzebFileSource& source = OpenAndRead();
    EXPECT_EQ(TakenFrameNumbers(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(source.RecordsLeftAtStop(), 2u);
    AppendFixtureRecords(ResultsPath, 19, MarkedRecords(5, 3));
    source.ReadFrames();
    source.ReadFrames();
    EXPECT_EQ(TakenFrameNumbers(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(source.RecordsLeftAtStop(), 5u);
}

// While the writer is busy, the record before a misnumbered one waits: the slot may be its reserve,
// not yet written. Once the writer has written it, the reading goes on past it.
TEST_F(ReaderTest, ABusyWritersMisnumberedSlotHoldsBackTheRecordBeforeIt)
{
    TFixtureResultsFile file;
    file.Header.StatusWord = Busy;
    file.Records = MarkedRecords(0, 5);
    file.Records[3].FrameNumber = 0; // not written yet
    file.Records[4].FrameNumber = 0;
    file.WriteTo(ResultsPath);
    TzebFileSource& source = OpenAndRead();
    EXPECT_EQ(TakenFrameNumbers(), (std::vector<int32_t>{0, 1}));
    PatchFixtureBytes(ResultsPath, RecordOffset(3), FixtureRecordBytes(MarkedRecords(3, 1)[0], 19));
    PatchFixtureBytes(ResultsPath, RecordOffset(4), FixtureRecordBytes(MarkedRecords(4, 1)[0], 19));
    PatchFixtureWord(ResultsPath, ResultsHeaderOffset::StatusWord, 0);
    source.ReadFrames();
    EXPECT_EQ(TakenFrameNumbers(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(source.RecordsLeftAtStop(), 0u);
}

// Only a stop at a record out of sequence leaves records behind it: a reading that ends at the last
// record, a busy writer's last record or a cancel leaves none.
TEST_F(ReaderTest, RecordsLeftAtStopCountOnlyBehindARecordOutOfSequence)
{
    TFixtureResultsFile file;
    file.Header.StatusWord = Busy;
    file.Records = MarkedRecords(0, 10);
    file.WriteTo(ResultsPath);
    TzebFileSource& source = OpenAndRead();
    EXPECT_EQ(Results.GetCount(), 9);
    EXPECT_EQ(source.RecordsLeftAtStop(), 0u);

    AppendFixtureBytes(ResultsPath, std::vector<uint8_t>(5 * ResultsRecordSize, 0)); // a reserve
    source.ReadFrames();
    EXPECT_EQ(Results.GetCount(), 9);
    EXPECT_EQ(source.RecordsLeftAtStop(), 6u);

    // The writer finishes without cutting its reserve: its records are final, the zeros no records of it.
    PatchFixtureBytes(ResultsPath, RecordOffset(10), FixtureRecordBytes(MarkedRecords(10, 1)[0], 19));
    PatchFixtureWord(ResultsPath, ResultsHeaderOffset::StatusWord, 0);
    source.ReadFrames();
    EXPECT_EQ(Results.GetCount(), 11);
    EXPECT_EQ(source.RecordsLeftAtStop(), 4u);
}

// The written records of a file whose writer is gone with its busy bit set: the zero slots it reserved
// ahead are no records, wherever its last record falls, and read as finished the file gives exactly
// the records written, the last one too, with nothing left unread.
TEST_F(ReaderTest, AGoneWritersReserveIsNoRecords)
{
    const std::pair<uint32_t, uint32_t> cases[] = {{1, 0}, {1, 7}, {10, 0}, {10, 1}, {10, 5000}, {4097, 3}};
    for (const auto& [written, reserved] : cases) {
        SCOPED_TRACE(std::to_string(written) + " written, " + std::to_string(reserved) + " reserved");
        TFixtureResultsFile file;
        file.Header.StatusWord = Busy;
        file.Records = MarkedRecords(0, written);
        file.WriteTo(ResultsPath);
        AppendFixtureBytes(ResultsPath, std::vector<uint8_t>(size_t(reserved) * ResultsRecordSize, 0));
        Results.Clear();
        TzebFileSource& source = OpenAndRead();
        EXPECT_EQ(source.WrittenRecords(), written);
        source.ReadAsFinished(true);
        source.ReadFrames();
        EXPECT_EQ(Results.GetCount(), int32_t(written));
        EXPECT_EQ(source.RecordsLeftAtStop(), 0u);
    }
}

TEST_F(ReaderTest, Version0RecordsAreNumberedByTheirIndex)
{
    std::vector<TFixtureRecord> records(3);
    records[0].FrameNumber = 500; // version 0 holds the timecode in these bytes
    records[1].FrameNumber = 3;
    records[2].FrameNumber = 9;
    WriteResults(0, records);
    OpenAndRead();
    EXPECT_EQ(TakenFrameNumbers(), (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(ReaderTest, PartialTrailingRecordWaitsForItsLastByte)
{
    TFixtureResultsFile file;
    file.Records = MarkedRecords(0, 3);
    file.PartialRecordBytes = 20;
    file.WriteTo(ResultsPath);
    TzebFileSource& source = OpenAndRead();
    EXPECT_EQ(source.EstimatedResults(), 3u);
    EXPECT_EQ(Results.GetCount(), 3);
    AppendFixtureRecords(ResultsPath, 19, MarkedRecords(3, 1), 20);
    source.ReadFrames();
    EXPECT_EQ(Results.GetCount(), 4);
}

TEST_F(ReaderTest, StatusBitsAreReadLive)
{
    TFixtureResultsFile file;
    file.Header.StatusWord = 1; // busy writing
    file.Records = MarkedRecords(0, 4);
    file.WriteTo(ResultsPath);
    TzebFileSource& source = MakeSource(ResultsPath);
    ASSERT_TRUE(source.Open());
    EXPECT_TRUE(source.BusyWriting());
    EXPECT_FALSE(source.MarkedForDeletion());

    // The analyser rewrites its status in place while the reader holds the file open.
    std::vector<uint8_t> bytes = file.Bytes();
    bytes[12] = 2;
    {
        bool error = false;
        TFile64 writer(ResultsPath, TFile64::fmOpenReadWriteShareDenyNone, error);
        writer.SetPosition(12);
        writer.Write(&bytes[12], 1);
    }
    EXPECT_FALSE(source.BusyWriting());
    EXPECT_TRUE(source.MarkedForDeletion());
    source.ReadFrames();
    EXPECT_EQ(Results.GetCount(), 4);
}

// A writer thread appends records with zeros preallocated ahead of them, each record in uneven pieces,
// while the reader follows; then it cuts the reserve and clears its busy bit. Every record is taken
// once, in order, as it was written: never a zero-filled one, nor one caught before its last piece.
TEST_F(ReaderTest, FollowsAFileGrowingOnAnotherThread)
{
    constexpr uint32_t Records = 30000; // more than one mebibyte of records: two preallocation steps
    TFixtureHeader header;
    header.StatusWord = Busy;
    const std::vector<uint8_t> headerBytes = FixtureHeaderBytes(header);
    bool error = false;
    TFile64 writer(ResultsPath, TFile64::fmCreate, error);
    ASSERT_FALSE(error);
    writer.SetChunkSize(1);
    writer.Write(headerBytes.data(), int32_t(headerBytes.size()));

    TzebFileSource& source = MakeSource(ResultsPath);
    ASSERT_TRUE(source.Open());
    std::atomic<bool> finished{false};
    std::thread analyser([&] {
        uint32_t piece = 0;
        for (const TFixtureRecord& record : MarkedRecords(0, Records)) {
            const std::vector<uint8_t> bytes = FixtureRecordBytes(record, 19);
            for (size_t at = 0; at < bytes.size();) {
                piece = (piece * 7 + 5) % 23; // 0 .. 22
                const size_t size = std::min<size_t>(piece + 1, bytes.size() - at);
                writer.Write(bytes.data() + at, int32_t(size));
                at += size;
            }
        }
        writer.SetSize(writer.Position());
        const uint8_t idle[4] = {};
        writer.SetPosition(ResultsHeaderOffset::StatusWord);
        writer.Write(idle, sizeof idle);
        finished = true;
    });
    for (bool done = false; !done;) {
        done = finished.load();
        source.ReadFrames();
        ASSERT_LE(Results.GetCount(), int32_t(Records));
    }
    analyser.join();
    ASSERT_EQ(Results.GetCount(), int32_t(Records));
    for (uint32_t i = 0; i < Records; ++i) {
        const TResultsFrame* frame = Results.GetFrame(i);
        ASSERT_EQ(int32_t(frame->FrameNumber), int32_t(i));
        ASSERT_EQ(int(frame->Red), int(1 + i % 200) * 100) << i;
    }
}

} // namespace
