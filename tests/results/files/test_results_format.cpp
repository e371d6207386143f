/*
 * Checks the decoding and encoding of results file headers and records for every version from 0 to
 * MaxResultsFileVersion. Fixture writers from the test support produce the bytes of a header or
 * record for a chosen version, and the code under test decodes them. Table-driven checks then
 * expect each field to hold the written value when the version has the field, and a default when
 * it does not. Further cases pin how time code mode, frame rate and algorithm version are derived
 * from header flags, how text fields are read and padded, which headers are refused, and that
 * encoding reproduces the fixture's bytes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "results/files/ResultsFormat.h"
#include "results/model/Errors.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/RowNames.h"

namespace {

// Renders a value of any field type as text so that mixed fields fit one table. Enums and integers
// go through int64_t, floating point through to_string, and anything else is quoted. For example,
// Print(uint8_t(4)) is "4" and Print("tab") is "\"tab\"".
template <typename T> std::string Print(T value)
{
    if constexpr (std::is_enum_v<T> || std::is_integral_v<T>)
        return std::to_string(int64_t(value));
    else if constexpr (std::is_floating_point_v<T>)
        return std::to_string(value);
    else
        return "\"" + std::string(value) + "\"";
}

// One decoded value: what a file that has the field gives, and what an older file gives.
template <typename Decoded> struct TFieldExpectation {
    const char* Field;
    // Since is the first file version that stores the field. Written is what that version decodes
    // to, and Older is what every earlier version gives instead.
    int Since;
    std::function<std::string(const Decoded&)> Read;
    std::string Written;
    std::string Older;
};

// Stringises the member for failure messages and builds a lambda reading d.name, so an indexed
// member such as LumAreaPair[0] also works. Expected values go through the same Print, so the
// comparisons are between texts.
#define FIELD(Decoded, name, since, written, older)                                                          \
    TFieldExpectation<Decoded>                                                                               \
    {                                                                                                        \
#name, since, [](const Decoded& d) { return Print(d.name); }, Print(written), Print(older)           \
    }

template <typename Decoded, typename DecodeVersion>
void CheckEveryVersion(const std::vector<TFieldExpectation<Decoded>>& fields, DecodeVersion decode)
{
    // Decodes once per version, then compares every field. For example, Gain with Since 5 must
    // read 1.25 from version 5 on and 0 in versions 0 to 4.
    for (int version = 0; version <= MaxResultsFileVersion; ++version) {
        const Decoded decoded = decode(uint8_t(version));
        for (const auto& field : fields)
            EXPECT_EQ(field.Read(decoded), version >= field.Since ? field.Written : field.Older)
                << field.Field << " in version " << version;
    }
}

TResultsFileHeader Decode(const TFixtureHeader& fixture)
{
    const std::vector<uint8_t> bytes = FixtureHeaderBytes(fixture);
    return DecodeResultsHeader(bytes.data(), bytes.size());
}

// Sets only the version, header flags and stored frame rate on a default fixture, for the
// derivation tables below.
TResultsFileHeader DecodeVersion(uint8_t version, uint32_t headerFlags = 0, uint16_t frameRate = 25)
{
    TFixtureHeader fixture;
    fixture.Version = version;
    fixture.HeaderFlags = headerFlags;
    fixture.FrameRate = frameRate;
    return Decode(fixture);
}

// A header with a distinct value in every field (flags without the 20-frames bit).
TFixtureHeader FullFixtureHeader()
{
    TFixtureHeader h;
    h.AnalysisWord = 4 | 5 << 8 | 6 << 16;
    // Bit 0 is the drop-frame bit, which makes pre-version-10 files read 30 in 29.97 mode. Bit 2
    // turns cautions off, so CautionsEnabled reads false from version 6. The code from bit 3 gives
    // cb100, and the algorithm code 0x31 sits from bit 8.
    h.HeaderFlags = 1 | 2 | 4 | 2 << 3 | 1 << 6 | 1 << 7 | 0x31 << 8;
    h.StatusWord = 1 | 2 | 3 << 2 | 2 << 4 | 1 << 6;
    h.HRatioN = 3, h.HRatioD = 4, h.WRatioN = 5, h.WRatioD = 6;
    h.Creation = 45000.5;
    h.UniqueSerialNumber = "serial", h.CustomerName = "customer", h.CompanyName = "company";
    h.ID_Title = "title", h.ID_Subtitle = "subtitle", h.ID_Extra = "extra", h.ID_Tape = "tape";
    h.Gain = 1.25, h.CalibOffset = -2.5;
    h.ApplicationVersion = "analyser 9";
    h.ChromaGainU = 0.5, h.ChromaGainV = 0.75, h.ChromaPhase = 3.5;
    // A stored rate of 60 with flag bit 0 set is what makes TimeCodeMode read TCM_5994 from
    // version 10.
    h.FrameInterlacing = 2, h.VideoFormat = 13, h.FrameRate = 60, h.FrameWidth = 1920, h.FrameHeight = 1080;
    h.ID_AssetNumber = "asset";
    h.FrameTotal = 123456;
    h.LumTransitionLimit = 11, h.LumFlashAreaLimit = 0.25, h.RedSaturationLimit = 12;
    h.RedFlashAreaLimit = 0.125, h.SpatialContrastLimit = 13, h.SpatialPatternAreaLimit = 0.0625;
    h.SpatialPatternBarCountLimit = 14;
    h.AnalysisName = "custom analysis";
    // The signs alternate, giving 1, -2, 3, -4 up to -12, so every crop is distinct. The table
    // reads them back as CropTop 1, CropBottom -2, CropLeft 3, CropRight -4, and so on for the
    // second and third sets.
    for (int i = 0; i < 12; ++i)
        h.Crops[i] = int16_t(i % 2 ? -(i + 1) : i + 1);
    h.TabTitle = "tab", h.ResultsFilename1 = "a_left.vxr", h.ResultsFilename2 = "a_right.vxr";
    h.ResultsFilename3 = "a_bottom.vxr";
    h.TestType = 2, h.RedFlashTransitionLimit = 21, h.ExtendedIgnore = 1, h.IRE20TransitionLimit = 22;
    h.SceneChangeIgnore = 1;
    h.AnalysisVersionInfo = "algorithm notes";
    return h;
}

// The size tables must match the fixture writer in every version. The version word is "ZEB" in its
// low three bytes with the version in the top byte, read little-endian, so 'Z','E','B',0x13 is
// version 19.
TEST(ResultsFormat, LayoutSizesMatchTheFileLayout)
{
    for (uint8_t version = 0; version <= MaxResultsFileVersion; ++version) {
        EXPECT_EQ(ResultsHeaderSizes[version], FixtureHeaderSize(version)) << int(version);
        EXPECT_EQ(ResultsRecordSizes[version], FixtureRecordSize(version)) << int(version);
    }
    EXPECT_EQ(ResultsHeaderSize, ResultsHeaderSizes[MaxResultsFileVersion]);
    EXPECT_EQ(ResultsRecordSize, ResultsRecordSizes[MaxResultsFileVersion]);
    EXPECT_EQ(MakeVersionWord(19), 0x1342455Au);
    const uint8_t zeb19[] = {'Z', 'E', 'B', 0x13};
    EXPECT_EQ(ReadLE<uint32_t>(zeb19), MakeVersionWord(19));
    EXPECT_TRUE(HasZebFileMagic(ReadLE<uint32_t>(zeb19)));
    EXPECT_EQ(VersionOfWord(ReadLE<uint32_t>(zeb19)), 19);
}

TEST(ResultsFormat, WholeRecordCountLeavesOutAPartialRecord)
{
    // Counts only whole records after the header, rounding down: version 19 has a 2454-byte header
    // and 54-byte records, so 20 extra bytes still leave 3. Version 0 has a 16-byte header and
    // 16-byte records.
    EXPECT_EQ(WholeRecordCount(2454 + 3 * 54, 19), 3u);
    EXPECT_EQ(WholeRecordCount(2454 + 3 * 54 + 20, 19), 3u);
    EXPECT_EQ(WholeRecordCount(16 + 2 * 16, 0), 2u);
    EXPECT_EQ(WholeRecordCount(16, 1), 0u);
    EXPECT_EQ(WholeRecordCount(100, 3), 0u); // shorter than its header: none, not a negative count
}

TEST(ResultsFormat, HeaderFieldsOfEveryVersion)
{
    using H = TResultsFileHeader;
    // Older is mostly zero or empty, but the ratio denominators default to 1 and CautionsEnabled
    // to true. FrameRate and TimeCodeMode fall back to what the flags give, and fields with Since
    // 0 read the same in every version.
    const std::vector<TFieldExpectation<H>> fields = {
        FIELD(H, AnalysisStandard, 6, uint8_t(4), uint8_t(0)),
        FIELD(H, SourceType, 7, stBMDComposite, stNone),
        FIELD(H, AnalysisArea, 8, aa149C, aaNone),
        FIELD(H, Calibrated, 5, true, false),
        FIELD(H, CautionsEnabled, 6, false, true),
        FIELD(H, CalibrationBars, 8, cb100, cbUnknown),
        FIELD(H, PartialCalibration, 9, true, false),
        FIELD(H, CustomAnalysis, 13, true, false),
        FIELD(H, BusyWriting, 0, true, true),
        FIELD(H, MarkedForDeletion, 0, true, true),
        FIELD(H, GroupResult, 0, rstFail, rstFail),
        FIELD(H, MasterResult, 0, rstCaution, rstCaution),
        FIELD(H, SubliminalsAvailable, 0, true, true),
        FIELD(H, HRatioN, 2, 3, 0),
        FIELD(H, HRatioD, 2, 4, 1),
        FIELD(H, WRatioN, 2, 5, 0),
        FIELD(H, WRatioD, 2, 6, 1),
        FIELD(H, Creation, 3, 45000.5, 0.0),
        FIELD(H, UniqueSerialNumber, 3, "serial", ""),
        FIELD(H, CustomerName, 3, "customer", ""),
        FIELD(H, CompanyName, 3, "company", ""),
        FIELD(H, ID_Title, 3, "title", ""),
        FIELD(H, ID_Subtitle, 3, "subtitle", ""),
        FIELD(H, ID_Extra, 3, "extra", ""),
        FIELD(H, ID_Tape, 3, "tape", ""),
        FIELD(H, Gain, 5, 1.25, 0.0),
        FIELD(H, CalibOffset, 5, -2.5, 0.0),
        FIELD(H, ApplicationVersion, 8, "analyser 9", ""),
        FIELD(H, ChromaGainU, 9, 0.5, 0.0),
        FIELD(H, ChromaGainV, 9, 0.75, 0.0),
        FIELD(H, ChromaPhase, 9, 3.5, 0.0),
        FIELD(H, FrameInterlacing, 10, ilTopFieldFirst, ilLegacy),
        FIELD(H, VideoFormat, 10, vf1080i, vfUnknown),
        // From version 10 the rate decides (60 with the drop-frame bit); before, the flags do.
        FIELD(H, FrameRate, 10, 60, 30),
        FIELD(H, TimeCodeMode, 10, TCM_5994, TCM_2997),
        FIELD(H, FrameWidth, 10, 1920, 0),
        FIELD(H, FrameHeight, 10, 1080, 0),
        FIELD(H, ID_AssetNumber, 10, "asset", ""),
        FIELD(H, FrameTotal, 11, 123456, 0),
        FIELD(H, LumTransitionLimit, 13, 11, 0),
        FIELD(H, LumFlashAreaLimit, 13, 0.25, 0.0),
        FIELD(H, RedSaturationLimit, 13, 12, 0),
        FIELD(H, RedFlashAreaLimit, 13, 0.125, 0.0),
        FIELD(H, SpatialContrastLimit, 13, 13, 0),
        FIELD(H, SpatialPatternAreaLimit, 13, 0.0625, 0.0),
        FIELD(H, SpatialPatternBarCountLimit, 13, 14, 0),
        FIELD(H, AnalysisName, 13, "custom analysis", ""),
        FIELD(H, CropTop, 13, 1, 0),
        FIELD(H, CropBottom, 13, -2, 0),
        FIELD(H, CropLeft, 13, 3, 0),
        FIELD(H, CropRight, 13, -4, 0),
        FIELD(H, CropTop2, 14, 5, 0),
        FIELD(H, CropRight2, 14, -8, 0),
        FIELD(H, CropTop3, 15, 9, 0),
        FIELD(H, CropRight3, 15, -12, 0),
        FIELD(H, ResultsFilename1, 15, "a_left.vxr", ""),
        FIELD(H, ResultsFilename2, 15, "a_right.vxr", ""),
        FIELD(H, ResultsFilename3, 15, "a_bottom.vxr", ""),
        FIELD(H, TestType, 16, tt3DS, ttNone),
        FIELD(H, RedFlashTransitionLimit, 16, 21, 0),
        FIELD(H, ExtendedIgnore, 16, 1, 0),
        FIELD(H, IRE20TransitionLimit, 16, 22, 0),
        FIELD(H, SceneChangeIgnore, 16, 1, 0),
        FIELD(H, AnalysisVersionInfo, 18, "algorithm notes", ""),
    };
    // Every version decodes the same full header, so only the version byte differs between
    // decodes.
    CheckEveryVersion(fields, [](uint8_t version) {
        TFixtureHeader fixture = FullFixtureHeader();
        fixture.Version = version;
        return Decode(fixture);
    });

    TFixtureHeader fixture = FullFixtureHeader();
    // TabTitle is only stored from version 15; versions 3 and 14 fall back to the title.
    for (uint8_t version : {3, 14, 15}) {
        fixture.Version = version;
        EXPECT_EQ(Decode(fixture).TabTitle, version < 15 ? "title" : "tab") << int(version);
    }
}

TEST(ResultsFormat, VersionFourteenHasNoResultSetFields)
{
    // The fixture holds values for the fields added in versions 15 and 16. Version 14 must still
    // leave them unread: TabTitle equals ID_Title, the file names stay empty and TestType stays
    // ttNone.
    TFixtureHeader fixture = FullFixtureHeader();
    fixture.Version = 14;
    const TResultsFileHeader header = Decode(fixture);
    EXPECT_EQ(header.TabTitle, header.ID_Title);
    EXPECT_EQ(header.ResultsFilename1, "");
    EXPECT_EQ(header.TestType, ttNone);
}

struct TTimeCodeCase {
    uint8_t Version;
    uint32_t HeaderFlags;
    uint16_t StoredRate;
    TTimeCodeMode Mode;
    uint16_t FrameRate;
};

// Gives gtest a readable description of each row in its parameter output.
void PrintTo(const TTimeCodeCase& c, std::ostream* out)
{
    *out << "version " << int(c.Version) << " flags " << c.HeaderFlags << " rate " << c.StoredRate;
}

class TimeCodeModeDerivation : public testing::TestWithParam<TTimeCodeCase> { };

TEST_P(TimeCodeModeDerivation, FromHeader)
{
    const TTimeCodeCase& c = GetParam();
    const TResultsFileHeader header = DecodeVersion(c.Version, c.HeaderFlags, c.StoredRate);
    EXPECT_EQ(header.TimeCodeMode, c.Mode);
    EXPECT_EQ(header.FrameRate, c.FrameRate);
}

// Before version 10 the flags decide: bit 0 gives 29.97 at 30, bit 5 gives 20 and wins over bit 0,
// and neither gives 25. From version 10 the stored rate decides, with bit 0 marking drop-frame
// only at 30 and 60. A rate with no mode of its own, such as 29 or 0, gets TCM_25 but keeps its
// stored value.
INSTANTIATE_TEST_SUITE_P(Cases, TimeCodeModeDerivation,
    testing::Values(TTimeCodeCase{9, 0, 0, TCM_25, 25}, TTimeCodeCase{9, 1, 0, TCM_2997, 30},
        TTimeCodeCase{9, 1 | 32, 0, TCM_20, 20}, TTimeCodeCase{0, 32, 0, TCM_20, 20},
        TTimeCodeCase{10, 32, 25, TCM_25, 25}, // bit 5 means nothing from version 10 on
        TTimeCodeCase{19, 0, 20, TCM_20, 20}, TTimeCodeCase{19, 0, 24, TCM_24, 24},
        TTimeCodeCase{19, 1, 25, TCM_25, 25}, TTimeCodeCase{19, 0, 30, TCM_30, 30},
        TTimeCodeCase{19, 1, 30, TCM_2997, 30}, TTimeCodeCase{19, 0, 29, TCM_25, 29},
        TTimeCodeCase{19, 0, 50, TCM_50, 50}, TTimeCodeCase{19, 0, 60, TCM_60, 60},
        TTimeCodeCase{19, 1, 60, TCM_5994, 60}, TTimeCodeCase{19, 0, 0, TCM_25, 0}),
    TRowName());

struct TAlgorithmCase {
    uint8_t Version;
    uint8_t Code;
    uint8_t AlgorithmVersion;
    bool Legacy;
};

void PrintTo(const TAlgorithmCase& c, std::ostream* out)
{
    *out << "version " << int(c.Version) << " code " << int(c.Code);
}

class AlgorithmVersionDerivation : public testing::TestWithParam<TAlgorithmCase> { };

TEST_P(AlgorithmVersionDerivation, FromHeader)
{
    const TAlgorithmCase& c = GetParam();
    // The algorithm code is placed in header flag bits 8 and up, as FullFixtureHeader does.
    const TResultsFileHeader header = DecodeVersion(c.Version, uint32_t(c.Code) << 8);
    EXPECT_EQ(header.AnalysisAlgorithmVersion, c.AlgorithmVersion);
    EXPECT_EQ(header.SDLegacyAnalysis, c.Legacy);
}

// In version 9, code 0x31 still gives 0x25. In version 10, code 2 gives 0x30; in version 11 it
// gives 0x25 marked legacy. In version 19, codes 1, 0x25 and 0x26 are kept and marked legacy, 0x30
// and 0x31 are kept unmarked, and code 3 becomes 0x30.
INSTANTIATE_TEST_SUITE_P(Cases, AlgorithmVersionDerivation,
    testing::Values(TAlgorithmCase{9, 0x31, 0x25, false}, TAlgorithmCase{10, 2, 0x30, false},
        TAlgorithmCase{11, 0, 0x25, false}, TAlgorithmCase{11, 2, 0x25, true},
        TAlgorithmCase{19, 3, 0x30, false}, TAlgorithmCase{19, 0x31, 0x31, false},
        TAlgorithmCase{19, 0x26, 0x26, true}, TAlgorithmCase{19, 1, 1, true},
        TAlgorithmCase{19, 0x30, 0x30, false}, TAlgorithmCase{19, 0x25, 0x25, true}),
    TRowName());

TEST(ResultsFormat, CodesOutsideTheirListsReadAsZero)
{
    struct TCase {
        uint32_t AnalysisWord, HeaderFlags, StatusWord;
        uint16_t TestType;
        TSourceType Source;
        TAnalysisArea Area;
        TCalibrationBars Bars;
        bool Subliminals;
        TTestType Test;
    };
    // The source code goes at bit 8 and the area code at bit 16 of the analysis word, the bars at
    // bit 3 of the flags and the subliminal code at bit 6 of the status word. Out-of-list codes
    // such as test type 7 or 0xFFFF read as the zero value, while in-range codes, as in the second
    // row, are kept.
    const TCase cases[] = {
        {12 << 8 | 18 << 16, 3 << 3, 3 << 6, 7, stNone, aaNone, cbUnknown, false, ttNone},
        {9 << 8 | 17 << 16, 1 << 3, 1 << 6, 6, stBMDHDMI, aa149lb, cb75, true, ttGame},
        {0, 0, 2 << 6, 0xFFFF, stNone, aaNone, cbUnknown, false, ttNone},
    };
    for (const TCase& c : cases) {
        TFixtureHeader fixture;
        fixture.AnalysisWord = c.AnalysisWord;
        fixture.HeaderFlags = c.HeaderFlags;
        fixture.StatusWord = c.StatusWord;
        fixture.TestType = c.TestType;
        const TResultsFileHeader header = Decode(fixture);
        EXPECT_EQ(header.SourceType, c.Source);
        EXPECT_EQ(header.AnalysisArea, c.Area);
        EXPECT_EQ(header.CalibrationBars, c.Bars);
        EXPECT_EQ(header.SubliminalsAvailable, c.Subliminals);
        EXPECT_EQ(header.TestType, c.Test);
    }
    // Taken as stored, whatever the code.
    TFixtureHeader fixture;
    // These three codes are not checked against any list, so 9 and 200 come back unchanged.
    fixture.AnalysisWord = 2;
    fixture.FrameInterlacing = 9;
    fixture.VideoFormat = 200;
    const TResultsFileHeader header = Decode(fixture);
    EXPECT_EQ(header.AnalysisStandard, 2);
    EXPECT_EQ(header.FrameInterlacing, 9);
    EXPECT_EQ(header.VideoFormat, 200);
}

TEST(ResultsFormat, TextFieldReading)
{
    struct TCase {
        std::vector<uint8_t> Field;
        std::string Text;
    };
    std::vector<uint8_t> abcLineFeed(128, ' ');
    abcLineFeed[0] = 'A', abcLineFeed[1] = 'B', abcLineFeed[2] = 'C', abcLineFeed[3] = '\n';
    std::vector<uint8_t> letters(128, 'x');
    std::vector<uint8_t> abcNul(128, 0);
    abcNul[0] = 'A', abcNul[1] = 'B', abcNul[2] = 'C';
    std::vector<uint8_t> lineFeedFirst(128, 'y');
    lineFeedFirst[0] = '\n';
    // Reading stops at the first line feed, dropping the padding after it, and a line feed at
    // index 0 gives an empty text. NUL bytes do not end the text, so a NUL-padded field keeps all
    // 128 bytes.
    const TCase cases[] = {
        {abcLineFeed, "ABC"},
        {letters, std::string(128, 'x')},
        {abcNul, std::string("ABC") + std::string(125, '\0')},
        {lineFeedFirst, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ReadTextField(c.Field.data(), c.Field.size()), c.Text);

    // Through a whole header: a patched field of NUL bytes keeps them.
    TFixtureHeader fixture;
    // The patch overwrites the encoded header at CompanyName's offset with the NUL-filled field.
    fixture.Patches.push_back({ResultsHeaderOffset::CompanyName, abcNul});
    EXPECT_EQ(Decode(fixture).CompanyName.size(), 128u);
}

TEST(ResultsFormat, TextFieldWriting)
{
    struct TCase {
        std::string Text;
        std::string Field; // of 8 bytes
    };
    // The text is followed by a line feed and then padded with spaces. A text that exactly fills
    // the 8 bytes gets no line feed, and a longer one is cut to its first 8 bytes.
    const TCase cases[] = {
        {"", "\n       "},
        {"ABC", "ABC\n    "},
        {"1234567", "1234567\n"},
        {"12345678", "12345678"},
        {"123456789", "12345678"},
    };
    for (const TCase& c : cases) {
        uint8_t field[8];
        WriteTextField(field, sizeof field, c.Text);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(field), sizeof field), c.Field) << c.Text;
    }
}

TEST(ResultsFormat, ShortOrForeignHeaderIsRefused)
{
    std::vector<uint8_t> bytes = FixtureHeaderBytes(TFixtureHeader{});
    // One byte short of the newest header size is enough to be refused as a read error with
    // "Stream read error".
    bytes.resize(ResultsHeaderSize - 1);
    try {
        DecodeResultsHeader(bytes.data(), bytes.size());
        FAIL() << "a short header was decoded";
    } catch (const EReadError& error) {
        EXPECT_STREQ(error.what(), "Stream read error");
    }
    TFixtureHeader version2;
    version2.Version = 2;
    bytes = FixtureHeaderBytes(version2);
    // Version 2's header fits in 32 bytes but not in 16, so the required length follows the file's
    // own version.
    EXPECT_THROW(DecodeResultsHeader(bytes.data(), 16), EReadError);
    EXPECT_NO_THROW(DecodeResultsHeader(bytes.data(), 32));

    TFixtureHeader foreign;
    // A wrong magic, or a version above the newest, is refused with std::invalid_argument rather
    // than a read error.
    foreign.Magic = 0x42455B;
    bytes = FixtureHeaderBytes(foreign);
    EXPECT_THROW(DecodeResultsHeader(bytes.data(), bytes.size()), std::invalid_argument);
    TFixtureHeader newer;
    newer.Version = 20;
    bytes = FixtureHeaderBytes(newer);
    EXPECT_THROW(DecodeResultsHeader(bytes.data(), bytes.size()), std::invalid_argument);
}

// Encoding the decoded values of a version-19 header gives back the very bytes.
TEST(ResultsFormat, HeaderEncodingMatchesTheLayout)
{
    TFixtureHeader fixture = FullFixtureHeader();
    const std::vector<uint8_t> bytes = FixtureHeaderBytes(fixture);
    const TResultsFileHeader header = DecodeResultsHeader(bytes.data(), bytes.size());
    // Prefilling with 0xEE shows that encoding writes every byte of the header, unused ones
    // included.
    std::vector<uint8_t> encoded(ResultsHeaderSize, 0xEE);
    EncodeResultsHeader(header, encoded.data());
    EXPECT_EQ(encoded, bytes);
}

TEST(ResultsFormat, HeaderEncodingWritesFlagsAsGiven)
{
    TResultsFileHeader header;
    header.CalibrationBars = TCalibrationBars(5); // shifted in unmasked
    header.AnalysisAlgorithmVersion = 0x25;
    header.CautionsEnabled = false;
    header.GroupResult = TResultsStatus(7); // masked to two bits
    std::vector<uint8_t> encoded(ResultsHeaderSize);
    EncodeResultsHeader(header, encoded.data());
    // Bars 5 land at bit 3 unmasked, cleared cautions set bit 2, and the algorithm version sits
    // from bit 8. In the status word, GroupResult 7 is cut to two bits at bit 2, giving 3 << 2.
    EXPECT_EQ(ReadLE<uint32_t>(&encoded[ResultsHeaderOffset::HeaderFlags]), 5u << 3 | 4u | 0x25u << 8);
    EXPECT_EQ(ReadLE<uint32_t>(&encoded[ResultsHeaderOffset::StatusWord]), 3u << 2);
    // A version byte 0x25 written as the code reads back with the legacy mark.
    const TResultsFileHeader decoded = DecodeResultsHeader(encoded.data(), encoded.size());
    EXPECT_EQ(decoded.AnalysisAlgorithmVersion, 0x25);
    EXPECT_TRUE(decoded.SDLegacyAnalysis);
}

TFixtureRecord FullFixtureRecord()
{
    TFixtureRecord r;
    // 77 is stored, but decoding numbers the frame with the index it is given, which is 5 in the
    // table below.
    r.FrameNumber = 77;
    // Trace bytes are scaled by 100 on decode, so Red 3 reads 300 and Spatial 255 reads 25500.
    r.Red = 3, r.Luminance = 5, r.Spatial = 255, r.Extended = 1;
    r.PictureRef = 0x123456789ABCull;
    r.TimeCode = 1000;
    r.RedDiagnostic = 8, r.LumDiagnostic = 9;
    r.LumArea = 10, r.RedArea = 11, r.SpatialArea = 12, r.IRE20Transitions = 13;
    r.LumContrast = -14, r.RedContrast = 15, r.SpatialContrast = -16, r.SceneChanges = 17;
    r.LumArea1 = 18, r.RedArea1 = 19, r.SpatialArea1 = 20, r.LumArea2 = 21, r.RedArea2 = 22,
    r.SpatialArea2 = 23;
    r.ExtendedWarnings = 0xBEEF;
    r.LumDiagnosticEvent = 24, r.RedDiagnosticEvent = 25;
    r.MaskRef = 0xFEDCBA987654ull;
    r.IRE10Transitions = 26, r.SubliminalMarker = 27;
    return r;
}

TEST(ResultsFormat, RecordFieldsOfEveryVersion)
{
    using F = TResultsFrame;
    const std::vector<TFieldExpectation<F>> fields = {
        FIELD(F, FrameNumber, 0, 5, 5), // the record's index, whatever is stored
        FIELD(F, Red, 0, 300, 0),
        FIELD(F, Luminance, 0, 500, 0),
        FIELD(F, Spatial, 0, 25500, 0),
        FIELD(F, Extended, 0, 1, 0),
        FIELD(F, PictureRef, 0, 0x123456789ABCll, 0),
        FIELD(F, TimeCode, 0, PackTimeCode(0, 0, 40, 0), 0), // count 1000 at 25 frames per second
        FIELD(F, RedDiagnostic, 4, 8, 0),
        FIELD(F, LumDiagnostic, 4, 9, 0),
        FIELD(F, LumArea, 9, 10, 0),
        FIELD(F, RedArea, 9, 11, 0),
        FIELD(F, SpatialArea, 9, 12, 0),
        FIELD(F, IRE20Transitions, 9, 13, 0),
        FIELD(F, LumContrast, 9, -14, 0),
        FIELD(F, RedContrast, 9, 15, 0),
        FIELD(F, SpatialContrast, 9, -16, 0),
        FIELD(F, SceneChanges, 9, 17, 0),
        FIELD(F, LumAreaPair[0], 9, 18, 0),
        FIELD(F, RedAreaPair[0], 9, 19, 0),
        FIELD(F, SpatialAreaPair[0], 9, 20, 0),
        FIELD(F, LumAreaPair[1], 9, 21, 0),
        FIELD(F, RedAreaPair[1], 9, 22, 0),
        FIELD(F, SpatialAreaPair[1], 9, 23, 0),
        FIELD(F, ExtendedWarnings, 9, 0xBEEF, 0),
        FIELD(F, LumDiagnosticEvent, 10, 24, 0),
        FIELD(F, RedDiagnosticEvent, 10, 25, 0),
        FIELD(F, MaskRef, 12, 0xFEDCBA987654ll, 0), // version 11 has the bytes, but they are not read
        FIELD(F, IRE10Transitions, 16, 26, 0),
        FIELD(F, SubliminalMarker, 17, 27, 0),
    };
    CheckEveryVersion(fields, [](uint8_t version) {
        const std::vector<uint8_t> bytes = FixtureRecordBytes(FullFixtureRecord(), version);
        EXPECT_EQ(bytes.size(), ResultsRecordSizes[version]);
        // A fresh time code helper in its default mode turns the stored count 1000 into
        // 00:00:40:00 at 25 frames per second.
        TTimeCodeUtils timeCodes;
        return DecodeResultsRecord(bytes.data(), version, 5, timeCodes);
    });
    const std::vector<uint8_t> bytes = FixtureRecordBytes(FullFixtureRecord(), 11);
    // Version 11 records already carry the mask reference bytes at the same offset, even though
    // only version 12 on reads them.
    EXPECT_EQ(ReadLE<uint64_t>(&bytes[ResultsRecordOffset::MaskRef]), 0xFEDCBA987654ull);
}

// Decoding records in a batch gives what decoding them one by one gives, in every version, with
// consecutive and jumping timecodes in a drop-frame mode.
TEST(ResultsFormat, BatchDecodingAgreesWithSingleRecords)
{
    // The counts come in consecutive pairs around 1800, 17982 and 107892 in 29.97 mode, with
    // backward jumps to 5 and 107891 in between. These steps exercise both continuing and
    // restarting time code conversion across the batch.
    const uint32_t timeCodes[] = {1798, 1799, 1800, 1801, 17981, 17982, 5, 6, 107891, 107892};
    for (uint8_t version = 0; version <= MaxResultsFileVersion; ++version) {
        std::vector<uint8_t> bytes;
        for (uint32_t i = 0; i < std::size(timeCodes); ++i) {
            TFixtureRecord record = FullFixtureRecord();
            record.FrameNumber = 40 + i;
            record.Red = uint8_t(i * 7);
            record.TimeCode = timeCodes[i];
            const std::vector<uint8_t> one = FixtureRecordBytes(record, version);
            bytes.insert(bytes.end(), one.begin(), one.end());
        }
        // Separate helpers keep any state built up by the batch out of the single decodes it is
        // compared with.
        TTimeCodeUtils single, batch;
        single.SetMode(TCM_2997);
        batch.SetMode(TCM_2997);
        std::vector<TResultsFrame> decoded(std::size(timeCodes));
        DecodeResultsRecords(bytes.data(), version, 40, uint32_t(decoded.size()), batch, decoded.data());
        for (uint32_t i = 0; i < decoded.size(); ++i) {
            const TResultsFrame expected =
                DecodeResultsRecord(&bytes[i * ResultsRecordSizes[version]], version, 40 + i, single);
            // memcmp requires the two paths to give byte-identical frames, not just equal fields.
            EXPECT_EQ(std::memcmp(&decoded[i], &expected, sizeof expected), 0)
                << "version " << int(version) << " record " << i;
        }
    }
}

TEST(ResultsFormat, VersionZeroFileKeepsTheTimeCodeInTheFirstWord)
{
    TFixtureResultsFile file;
    file.Header.Version = 0;
    file.Records = {NumberedFixtureRecord(0), NumberedFixtureRecord(1)};
    // At the default 25 frames per second, count 90000 is exactly one hour, and 90001 is frame 1
    // of that second.
    file.Records[0].TimeCode = 90000; // 01:00:00:00
    file.Records[1].TimeCode = 90001;
    const std::vector<uint8_t> bytes = file.Bytes();
    ASSERT_EQ(bytes.size(), 16u + 2 * 16);
    ASSERT_EQ(WholeRecordCount(int64_t(bytes.size()), 0), 2u);
    TTimeCodeUtils timeCodes;
    for (uint32_t i = 0; i < 2; ++i) {
        const TResultsFrame frame = DecodeResultsRecord(&bytes[16 + 16 * i], 0, i, timeCodes);
        // Frame numbers come from the index passed in, here 0 and 1.
        EXPECT_EQ(frame.FrameNumber, int32_t(i));
        EXPECT_EQ(frame.TimeCode, PackTimeCode(1, 0, 0, uint8_t(i)));
    }
}

TEST(ResultsFormat, RecordOfAFileWithAPartialTrailingRecord)
{
    TFixtureResultsFile file;
    file.Records = NumberedFixtureRecords(0, 3);
    file.PartialRecordBytes = 20;
    const std::vector<uint8_t> bytes = file.Bytes();
    // The 20 trailing bytes of an unfinished fourth record are not counted. RecordFrameNumber
    // reads the stored number at a record's start, here the third record at 2454 + 2 * 54.
    ASSERT_EQ(bytes.size(), 2454u + 3 * 54 + 20);
    EXPECT_EQ(WholeRecordCount(int64_t(bytes.size()), 19), 3u);
    EXPECT_EQ(RecordFrameNumber(&bytes[2454 + 2 * 54]), 2u);
}

// A growing file: a partial record completed by a later append gives the bytes of the whole file.
TEST(ResultsFormat, FixtureAppendCompletesAPartialRecord)
{
    const std::string path = testing::TempDir() + "growing.vxr";
    TFixtureResultsFile file;
    file.Header.Version = 12;
    file.Records = NumberedFixtureRecords(0, 2);
    file.PartialRecordBytes = 30;
    file.WriteTo(path);
    // Passing the same 30 makes the append finish the third record from byte 30 before writing the
    // fourth, so the file must equal a whole four-record file.
    AppendFixtureRecords(path, 12, NumberedFixtureRecords(2, 2), 30);

    TFixtureResultsFile whole = file;
    whole.PartialRecordBytes = 0;
    whole.Records = NumberedFixtureRecords(0, 4);
    std::ifstream written(path, std::ios::binary);
    const std::vector<uint8_t> bytes{
        std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, whole.Bytes());
    EXPECT_EQ(WholeRecordCount(int64_t(bytes.size()), 12), 4u);
    std::remove(path.c_str());
}

TEST(ResultsFormat, RecordEncodingMatchesTheLayout)
{
    TTimeCodeUtils timeCodes;
    timeCodes.SetMode(TCM_2997);
    TFixtureRecord fixture = FullFixtureRecord();
    // 17982 * 6 + 1800 is 109692, a count that decodes and re-encodes unchanged in 29.97 mode.
    // Passing 77 to the encoder reproduces the stored frame number.
    fixture.TimeCode = 17982 * 6 + 1800; // a drop-frame count that survives the round trip
    const std::vector<uint8_t> bytes = FixtureRecordBytes(fixture, 19);
    const TResultsFrame frame = DecodeResultsRecord(bytes.data(), 19, 0, timeCodes);
    std::vector<uint8_t> encoded(ResultsRecordSize, 0xEE);
    EncodeResultsRecord(frame, 77, timeCodes, encoded.data());
    EXPECT_EQ(encoded, bytes);
}

TEST(ResultsFormat, RecordEncodingTruncatesTraceValues)
{
    TResultsFrame frame{};
    frame.Red = 399, frame.Luminance = 99, frame.Spatial = -150, frame.Extended = 0x1234;
    uint8_t encoded[ResultsRecordSize];
    TTimeCodeUtils timeCodes;
    EncodeResultsRecord(frame, 0, timeCodes, encoded);
    // Trace values are divided by 100 and kept in one byte: 399 gives 3, 99 gives 0, and -150
    // gives -1, stored as 0xFF. Extended keeps only its low byte, 0x34.
    EXPECT_EQ(encoded[ResultsRecordOffset::Red], 3);
    EXPECT_EQ(encoded[ResultsRecordOffset::Luminance], 0);
    EXPECT_EQ(encoded[ResultsRecordOffset::Spatial], 0xFF);
    EXPECT_EQ(encoded[ResultsRecordOffset::Extended], 0x34);
}

} // namespace
