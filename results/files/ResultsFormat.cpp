/*
 * Converts results-file headers and per-frame records between their little-endian byte layout and
 * the TResultsFileHeader and TResultsFrame model types, for every file version up to
 * MaxResultsFileVersion. Decoding climbs version thresholds, so a field is read only from versions
 * whose header or record size covers it, and older files get derived or default values instead;
 * encoding always produces the newest layout. Records go through DecodeRecord, which either copies
 * whole runs of the newest layout or assembles an older record field by field, converting stored
 * frame counts to timecodes with the caller's timecode object. The text, timecode-mode and
 * algorithm-version helpers serve both directions, and the blanking functions zero the fields a
 * writer keeps rewriting.
 */
#include "results/files/ResultsFormat.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stdexcept>

#include "results/model/Errors.h"

namespace Off = ResultsHeaderOffset;
namespace Rec = ResultsRecordOffset;

namespace {

// A code outside 1..last reads as 0.
template <typename Enum> Enum KeepCode(unsigned code, unsigned last)
{
    // With last = 3, code 2 stays 2 while codes 0 and 4 both become 0.
    return Enum(code >= 1 && code <= last ? code : 0);
}

// A crop block is four consecutive int16 values in the order top, bottom, left, right; WriteCrop
// must keep the same order or crops come back swapped.
void ReadCrop(const uint8_t* at, int16_t& top, int16_t& bottom, int16_t& left, int16_t& right)
{
    top = ReadLE<int16_t>(at);
    bottom = ReadLE<int16_t>(at + 2);
    left = ReadLE<int16_t>(at + 4);
    right = ReadLE<int16_t>(at + 6);
}

void WriteCrop(uint8_t* at, int16_t top, int16_t bottom, int16_t left, int16_t right)
{
    WriteLE(at, top);
    WriteLE(at + 2, bottom);
    WriteLE(at + 4, left);
    WriteLE(at + 6, right);
}

// A stored trace byte is in tenths and the frame holds thousandths, so byte 37 becomes 3700; the
// largest byte, 255, gives 25500, which still fits int16.
int16_t TraceValue(uint8_t tenths) { return int16_t(tenths * 100); }

// Integer division truncates, so 3799 is stored as 37 and decodes back as 3700.
uint8_t TraceByte(int16_t thousandths) { return uint8_t(thousandths / 100); }

// The area pairs: the record keeps the three first values together, then the three second ones.
[[gnu::always_inline]] inline void DecodeAreaPairs(const uint8_t* record, TResultsFrame& f)
{
    // Pass 0 fills index 0 of the three pair arrays from bytes 34 to 36, and pass 1 fills index 1
    // from bytes 37 to 39.
    for (size_t k = 0; k < 2; ++k) {
        const uint8_t* pair = record + (k == 0 ? Rec::AreaPairFirst : Rec::AreaPairSecond);
        f.LumAreaPair[k] = pair[0];
        f.RedAreaPair[k] = pair[1];
        f.SpatialAreaPair[k] = pair[2];
    }
}

// A record of version 17 on, which has every field. From RedDiagnostic to SceneChanges and from
// ExtendedWarnings to SubliminalMarker the record holds the fields in the frame's order and widths, so
// those runs are copied whole. Every field of `f` is written, in place: a frame built aside and copied
// would be read back before its stores have landed.
template <typename TimeCodes>
[[gnu::always_inline]] inline void DecodeLatestRecord(
    const uint8_t* record, uint32_t recordIndex, TimeCodes& timeCodes, TResultsFrame& f)
{
    // The first memcpy below relies on the frame's fields from RedDiagnostic up to LumAreaPair
    // spanning exactly the record's 14 bytes from offset 20 to 33. Adding, removing or resizing a
    // field in that range of TResultsFrame stops the build here instead of shifting the copy.
    static_assert(offsetof(TResultsFrame, LumAreaPair) - offsetof(TResultsFrame, RedDiagnostic) ==
        Rec::AreaPairFirst - Rec::RedDiagnostic);
    // The tail copy takes the record's last 14 bytes (ExtendedWarnings to SubliminalMarker)
    // straight to the end of the frame, so TResultsFrame must end with those fields and have no
    // trailing padding.
    static_assert(sizeof(TResultsFrame) - offsetof(TResultsFrame, ExtendedWarnings) ==
        ResultsRecordSize - Rec::ExtendedWarnings);
    uint8_t* const bytes = reinterpret_cast<uint8_t*>(&f);
    // The frame number is the record's position in the file, not the number stored at offset 0.
    f.FrameNumber = int32_t(recordIndex);
    f.PictureRef = ReadLE<uint64_t>(record + Rec::PictureRef);
    // The stored value is a frame count; the timecode object turns it into the frame's timecode.
    f.TimeCode = timeCodes.FrameToTimeCode(ReadLE<int32_t>(record + Rec::TimeCode));
    f.Red = TraceValue(record[Rec::Red]);
    f.Luminance = TraceValue(record[Rec::Luminance]);
    f.Spatial = TraceValue(record[Rec::Spatial]);
    f.Extended = record[Rec::Extended];
    std::memcpy(bytes + offsetof(TResultsFrame, RedDiagnostic), record + Rec::RedDiagnostic,
        Rec::AreaPairFirst - Rec::RedDiagnostic);
    DecodeAreaPairs(record, f);
    std::memcpy(bytes + offsetof(TResultsFrame, ExtendedWarnings), record + Rec::ExtendedWarnings,
        ResultsRecordSize - Rec::ExtendedWarnings);
}

// One record decoded into `f` (every field); TimeCodes is TTimeCodeUtils or TTimeCodeSequence. Inlined
// into the loops below, so that a constant `version` leaves none of its tests.
template <typename TimeCodes>
[[gnu::always_inline]] inline void DecodeRecord(
    const uint8_t* record, uint8_t version, uint32_t recordIndex, TimeCodes& timeCodes, TResultsFrame& f)
{
    // Versions 17 to 19 share one record layout, so they all take the whole-run path.
    if (version >= 17) {
        DecodeLatestRecord(record, recordIndex, timeCodes, f);
        return;
    }
    // Older records lack some fields, so the frame is reset first and anything the version does
    // not hold keeps its default value, including SubliminalMarker, which only version 17 on
    // stores.
    f = TResultsFrame{};
    f.FrameNumber = int32_t(recordIndex);
    f.Red = TraceValue(record[Rec::Red]);
    f.Luminance = TraceValue(record[Rec::Luminance]);
    f.Spatial = TraceValue(record[Rec::Spatial]);
    f.Extended = record[Rec::Extended];
    f.PictureRef = ReadLE<uint64_t>(record + Rec::PictureRef);
    // Version 0 has no frame number and keeps its timecode count at offset 0; every later version
    // keeps it at offset 16.
    const uint32_t count = ReadLE<uint32_t>(record + (version == 0 ? Rec::TimeCodeV0 : Rec::TimeCode));
    f.TimeCode = timeCodes.FrameToTimeCode(int32_t(count));
    // Each threshold matches a growth of the record size table: version 4 reaches 22 bytes,
    // version 9 reaches 42, version 10 reaches 44, version 12 fills the MaskRef bytes ending at
    // 52, and version 16 adds byte 52.
    if (version >= 4) {
        f.RedDiagnostic = record[Rec::RedDiagnostic];
        f.LumDiagnostic = record[Rec::LumDiagnostic];
    }
    if (version >= 9) {
        f.LumArea = record[Rec::LumArea];
        f.RedArea = record[Rec::RedArea];
        f.SpatialArea = record[Rec::SpatialArea];
        f.IRE20Transitions = record[Rec::IRE20Transitions];
        f.LumContrast = ReadLE<int16_t>(record + Rec::LumContrast);
        f.RedContrast = ReadLE<int16_t>(record + Rec::RedContrast);
        f.SpatialContrast = ReadLE<int16_t>(record + Rec::SpatialContrast);
        f.SceneChanges = ReadLE<int16_t>(record + Rec::SceneChanges);
        DecodeAreaPairs(record, f);
        f.ExtendedWarnings = ReadLE<uint16_t>(record + Rec::ExtendedWarnings);
    }
    if (version >= 10) {
        f.LumDiagnosticEvent = record[Rec::LumDiagnosticEvent];
        f.RedDiagnosticEvent = record[Rec::RedDiagnosticEvent];
    }
    // Version 11 records are already 52 bytes long, but MaskRef is read only from version 12 on.
    if (version >= 12)
        f.MaskRef = ReadLE<uint64_t>(record + Rec::MaskRef);
    if (version >= 16)
        f.IRE10Transitions = record[Rec::IRE10Transitions];
}

} // namespace

std::string ReadTextField(const uint8_t* field, size_t width)
{
    // Without a line feed, std::find returns the field's end and all `width` bytes are kept; for
    // example "Title\n" followed by spaces reads as "Title".
    const uint8_t* end = std::find(field, field + width, uint8_t('\n'));
    return std::string(reinterpret_cast<const char*>(field), size_t(end - field));
}

void WriteTextField(uint8_t* field, size_t width, std::string_view text)
{
    // The spaces fill whatever follows the line feed, so a shorter text leaves no stale bytes
    // behind it.
    std::fill(field, field + width, uint8_t(' '));
    const size_t length = std::min(text.size(), width);
    std::copy_n(text.data(), length, field);
    // A text of exactly `width` bytes or more gets no line feed. A 130-byte text in a 128-byte
    // field is cut to 128 bytes, and ReadTextField then returns those 128 bytes whole.
    if (length < width)
        field[length] = '\n';
}

TTimeCodeMode TimeCodeModeOf(uint8_t version, uint32_t headerFlags, uint16_t frameRate)
{
    const bool dropFrame = headerFlags & ResultsHeaderFlag::DropFrame;
    // Before version 10 the header has no frame rate, so flags alone choose: the Rate20 bit wins
    // over drop-frame, then drop-frame gives 29.97, and otherwise 25.
    if (version < 10) {
        if (headerFlags & ResultsHeaderFlag::Rate20)
            return TCM_20;
        return dropFrame ? TCM_2997 : TCM_25;
    }
    // The drop-frame flag matters only for 30 and 60; for example 60 with DropFrame gives
    // TCM_5994. Any rate not listed, 0 included, falls back to TCM_25.
    switch (frameRate) {
    case 20:
        return TCM_20;
    case 24:
        return TCM_24;
    case 25:
        return TCM_25;
    case 30:
        return dropFrame ? TCM_2997 : TCM_30;
    case 50:
        return TCM_50;
    case 60:
        return dropFrame ? TCM_5994 : TCM_60;
    default:
        return TCM_25;
    }
}

// This inverts only the three modes a pre-version-10 header can produce; TCM_2997 gives the whole
// rate 30, and every other mode reads as 25.
uint16_t FrameRateOfMode(TTimeCodeMode mode)
{
    switch (mode) {
    case TCM_20:
        return 20;
    case TCM_2997:
        return 30;
    default:
        return 25;
    }
}

TAlgorithmVersion AlgorithmVersionOf(uint8_t fileVersion, uint32_t headerFlags)
{
    // Versions up to 10 store no algorithm byte, so the value is fixed by the file version (0x25
    // is 2.5 by the nibble rule).
    if (fileVersion < 10)
        return {0x25, false};
    if (fileVersion == 10)
        return {0x30, false};
    // From version 11 the algorithm code sits in flag bits 8 to 15; codes 0, 2 and 3 stand for
    // fixed versions.
    const uint8_t code = uint8_t(headerFlags >> ResultsHeaderFlag::AlgorithmVersionShift);
    switch (code) {
    case 0:
        return {0x25, false};
    case 2:
        return {0x25, true};
    case 3:
        return {0x30, false};
    // Any other code is taken as the version byte itself and counts as SD legacy below 0x30: code
    // 0x31 gives {0x31, false} and code 0x26 gives {0x26, true}.
    default:
        return {code, code < 0x30};
    }
}

TResultsFileHeader DecodeResultsHeader(const uint8_t* bytes, size_t size)
{
    // At least the four-byte version word is needed before the version can be known.
    if (size < 4)
        throw EReadError("Stream read error");
    const uint32_t versionWord = ReadLE<uint32_t>(bytes + Off::VersionWord);
    const uint8_t v = VersionOfWord(versionWord);
    if (!HasZebFileMagic(versionWord) || v > MaxResultsFileVersion)
        throw std::invalid_argument("not a results header of a known version");
    // Only now is the per-version size known; a version 3 header, for instance, needs 936 bytes.
    if (size < ResultsHeaderSizes[v])
        throw EReadError("Stream read error");

    TResultsFileHeader h;
    h.Version = v;
    const auto u8 = [bytes](size_t offset) { return bytes[offset]; };
    const auto text = [bytes](size_t offset, size_t width) { return ReadTextField(bytes + offset, width); };

    // The analysis word holds one code per byte: standard in byte 0, source type in byte 1 and
    // analysis area in byte 2.
    if (v >= 6)
        h.AnalysisStandard = u8(Off::AnalysisWord);
    if (v >= 7)
        h.SourceType = KeepCode<TSourceType>(u8(Off::AnalysisWord + 1), stBMDHDMI);
    if (v >= 8)
        h.AnalysisArea = KeepCode<TAnalysisArea>(u8(Off::AnalysisWord + 2), aa149lb);

    const uint32_t flags = ReadLE<uint32_t>(bytes + Off::HeaderFlags);
    h.DropFrame = flags & ResultsHeaderFlag::DropFrame;
    if (v >= 5)
        h.Calibrated = flags & ResultsHeaderFlag::Calibrated;
    // Before version 6 there is no hidden-cautions bit, so cautions always read as enabled.
    h.CautionsEnabled = v < 6 || !(flags & ResultsHeaderFlag::CautionsHidden);
    // The two bits give 0 to 3, and KeepCode then maps anything above cb100 to 0.
    if (v >= 8)
        h.CalibrationBars =
            KeepCode<TCalibrationBars>(flags >> ResultsHeaderFlag::CalibrationBarsShift & 3, cb100);
    if (v >= 9)
        h.PartialCalibration = flags & ResultsHeaderFlag::PartialCalibration;
    if (v >= 13)
        h.CustomAnalysis = flags & ResultsHeaderFlag::CustomAnalysis;
    const TAlgorithmVersion algorithm = AlgorithmVersionOf(v, flags);
    h.AnalysisAlgorithmVersion = algorithm.Version;
    h.SDLegacyAnalysis = algorithm.SDLegacyAnalysis;

    const uint32_t status = ReadLE<uint32_t>(bytes + Off::StatusWord);
    h.BusyWriting = status & ResultsStatusFlag::BusyWriting;
    h.MarkedForDeletion = status & ResultsStatusFlag::MarkedForDeletion;
    h.GroupResult = TResultsStatus(status >> ResultsStatusFlag::GroupResultShift & 3);
    h.MasterResult = TResultsStatus(status >> ResultsStatusFlag::MasterResultShift & 3);
    // Bits 6 and 7 must be exactly 01; a status with both bits set (0xC0) reads as not available.
    h.SubliminalsAvailable =
        (status & ResultsStatusFlag::SubliminalsMask) == ResultsStatusFlag::SubliminalsAvailable;

    // A version 2 header is 32 bytes, just enough for the four ratio words at offsets 16 to 31.
    if (v >= 2) {
        h.HRatioN = ReadLE<int32_t>(bytes + Off::HRatioN);
        h.HRatioD = ReadLE<int32_t>(bytes + Off::HRatioD);
        h.WRatioN = ReadLE<int32_t>(bytes + Off::WRatioN);
        h.WRatioD = ReadLE<int32_t>(bytes + Off::WRatioD);
    }
    // Version 3 grows to 936 bytes: the creation double at 32 and seven 128-byte text fields from
    // 40 to 935.
    if (v >= 3) {
        h.Creation = ReadLE<double>(bytes + Off::Creation);
        h.UniqueSerialNumber = text(Off::UniqueSerialNumber, Off::ShortText);
        h.CustomerName = text(Off::CustomerName, Off::ShortText);
        h.CompanyName = text(Off::CompanyName, Off::ShortText);
        h.ID_Title = text(Off::ID_Title, Off::ShortText);
        h.ID_Subtitle = text(Off::ID_Subtitle, Off::ShortText);
        h.ID_Extra = text(Off::ID_Extra, Off::ShortText);
        h.ID_Tape = text(Off::ID_Tape, Off::ShortText);
    }
    if (v >= 5) {
        h.Gain = ReadLE<double>(bytes + Off::Gain);
        h.CalibOffset = ReadLE<double>(bytes + Off::CalibOffset);
    }
    if (v >= 8)
        h.ApplicationVersion = text(Off::ApplicationVersion, Off::ShortText);
    if (v >= 9) {
        h.ChromaGainU = ReadLE<double>(bytes + Off::ChromaGainU);
        h.ChromaGainV = ReadLE<double>(bytes + Off::ChromaGainV);
        h.ChromaPhase = ReadLE<double>(bytes + Off::ChromaPhase);
    }
    // From version 10 the header stores its own frame rate, which then chooses the timecode mode;
    // older headers get a rate derived back from the flag-chosen mode.
    if (v >= 10) {
        h.FrameInterlacing = TFrameInterlacing(u8(Off::FrameInterlacing));
        h.VideoFormat = TVideoFormat(u8(Off::VideoFormat));
        h.FrameRate = ReadLE<uint16_t>(bytes + Off::FrameRate);
        h.FrameWidth = ReadLE<uint16_t>(bytes + Off::FrameWidth);
        h.FrameHeight = ReadLE<uint16_t>(bytes + Off::FrameHeight);
        h.ID_AssetNumber = text(Off::ID_AssetNumber, Off::ShortText);
        h.TimeCodeMode = TimeCodeModeOf(v, flags, h.FrameRate);
    } else {
        h.FrameInterlacing = ilLegacy;
        h.TimeCodeMode = TimeCodeModeOf(v, flags, 0);
        h.FrameRate = FrameRateOfMode(h.TimeCodeMode);
    }
    if (v >= 11)
        h.FrameTotal = ReadLE<uint32_t>(bytes + Off::FrameTotal);
    // Version 13 reaches 1408 bytes, ending with the first crop block at 1400; versions 14 and 15
    // each add the next crop block.
    if (v >= 13) {
        h.LumTransitionLimit = u8(Off::LumTransitionLimit);
        h.LumFlashAreaLimit = ReadLE<double>(bytes + Off::LumFlashAreaLimit);
        h.RedSaturationLimit = u8(Off::RedSaturationLimit);
        h.RedFlashAreaLimit = ReadLE<double>(bytes + Off::RedFlashAreaLimit);
        h.SpatialContrastLimit = u8(Off::SpatialContrastLimit);
        h.SpatialPatternAreaLimit = ReadLE<double>(bytes + Off::SpatialPatternAreaLimit);
        h.SpatialPatternBarCountLimit = u8(Off::SpatialPatternBarCountLimit);
        h.AnalysisName = text(Off::AnalysisName, Off::ShortText);
        ReadCrop(bytes + Off::Crop1, h.CropTop, h.CropBottom, h.CropLeft, h.CropRight);
    }
    if (v >= 14)
        ReadCrop(bytes + Off::Crop2, h.CropTop2, h.CropBottom2, h.CropLeft2, h.CropRight2);
    if (v >= 15) {
        ReadCrop(bytes + Off::Crop3, h.CropTop3, h.CropBottom3, h.CropLeft3, h.CropRight3);
        h.TabTitle = text(Off::TabTitle, Off::ShortText);
        h.ResultsFilename1 = text(Off::ResultsFilename1, Off::LongText);
        h.ResultsFilename2 = text(Off::ResultsFilename2, Off::LongText);
        h.ResultsFilename3 = text(Off::ResultsFilename3, Off::LongText);
    } else {
        h.TabTitle = h.ID_Title;
    }
    if (v >= 16) {
        const uint16_t testType = ReadLE<uint16_t>(bytes + Off::TestType);
        // A test type above ttGame reads as 0.
        h.TestType = TTestType(testType <= ttGame ? testType : 0);
        h.RedFlashTransitionLimit = u8(Off::RedFlashTransitionLimit);
        h.ExtendedIgnore = u8(Off::ExtendedIgnore);
        h.IRE20TransitionLimit = u8(Off::IRE20TransitionLimit);
        h.SceneChangeIgnore = u8(Off::SceneChangeIgnore);
    }
    // Version 17 adds nothing to the header, so the next new field is at version 18.
    if (v >= 18)
        h.AnalysisVersionInfo = text(Off::AnalysisVersionInfo, Off::ShortText);
    return h;
}

void EncodeResultsHeader(const TResultsFileHeader& h, uint8_t* out)
{
    // Zeroing first leaves unused flag bits, the fourth analysis byte and any gaps as zero; the
    // text fields then overwrite their own bytes with spaces.
    std::fill(out, out + ResultsHeaderSize, uint8_t(0));
    const auto text = [out](size_t offset, size_t width, const std::string& value) {
        WriteTextField(out + offset, width, value);
    };

    // The output is always the newest layout, whatever h.Version says, so every field below is
    // written unconditionally.
    WriteLE(out + Off::VersionWord, MakeVersionWord(MaxResultsFileVersion));
    // Each code takes one byte of the word, at the same byte positions DecodeResultsHeader reads
    // from AnalysisWord.
    WriteLE(out + Off::AnalysisWord,
        uint32_t(h.AnalysisStandard) | uint32_t(h.SourceType) << 8 | uint32_t(h.AnalysisArea) << 16);
    uint32_t flags = uint32_t(h.CalibrationBars) << ResultsHeaderFlag::CalibrationBarsShift |
        uint32_t(h.AnalysisAlgorithmVersion) << ResultsHeaderFlag::AlgorithmVersionShift;
    if (h.DropFrame)
        flags |= ResultsHeaderFlag::DropFrame;
    if (h.Calibrated)
        flags |= ResultsHeaderFlag::Calibrated;
    if (!h.CautionsEnabled)
        flags |= ResultsHeaderFlag::CautionsHidden;
    if (h.PartialCalibration)
        flags |= ResultsHeaderFlag::PartialCalibration;
    if (h.CustomAnalysis)
        flags |= ResultsHeaderFlag::CustomAnalysis;
    WriteLE(out + Off::HeaderFlags, flags);
    // Masking keeps each result inside its two-bit field so it cannot spill into its neighbour.
    uint32_t status = uint32_t(h.GroupResult & 3) << ResultsStatusFlag::GroupResultShift |
        uint32_t(h.MasterResult & 3) << ResultsStatusFlag::MasterResultShift;
    if (h.BusyWriting)
        status |= ResultsStatusFlag::BusyWriting;
    if (h.MarkedForDeletion)
        status |= ResultsStatusFlag::MarkedForDeletion;
    // Only bit 6 is set, which is the 01 pattern the decoder requires for available.
    if (h.SubliminalsAvailable)
        status |= ResultsStatusFlag::SubliminalsAvailable;
    WriteLE(out + Off::StatusWord, status);

    WriteLE(out + Off::HRatioN, h.HRatioN);
    WriteLE(out + Off::HRatioD, h.HRatioD);
    WriteLE(out + Off::WRatioN, h.WRatioN);
    WriteLE(out + Off::WRatioD, h.WRatioD);
    WriteLE(out + Off::Creation, h.Creation);
    text(Off::UniqueSerialNumber, Off::ShortText, h.UniqueSerialNumber);
    text(Off::CustomerName, Off::ShortText, h.CustomerName);
    text(Off::CompanyName, Off::ShortText, h.CompanyName);
    text(Off::ID_Title, Off::ShortText, h.ID_Title);
    text(Off::ID_Subtitle, Off::ShortText, h.ID_Subtitle);
    text(Off::ID_Extra, Off::ShortText, h.ID_Extra);
    text(Off::ID_Tape, Off::ShortText, h.ID_Tape);
    WriteLE(out + Off::Gain, h.Gain);
    WriteLE(out + Off::CalibOffset, h.CalibOffset);
    text(Off::ApplicationVersion, Off::ShortText, h.ApplicationVersion);
    WriteLE(out + Off::ChromaGainU, h.ChromaGainU);
    WriteLE(out + Off::ChromaGainV, h.ChromaGainV);
    WriteLE(out + Off::ChromaPhase, h.ChromaPhase);
    out[Off::FrameInterlacing] = h.FrameInterlacing;
    out[Off::VideoFormat] = h.VideoFormat;
    WriteLE(out + Off::FrameRate, h.FrameRate);
    WriteLE(out + Off::FrameWidth, h.FrameWidth);
    WriteLE(out + Off::FrameHeight, h.FrameHeight);
    text(Off::ID_AssetNumber, Off::ShortText, h.ID_AssetNumber);
    WriteLE(out + Off::FrameTotal, h.FrameTotal);
    out[Off::LumTransitionLimit] = h.LumTransitionLimit;
    WriteLE(out + Off::LumFlashAreaLimit, h.LumFlashAreaLimit);
    out[Off::RedSaturationLimit] = h.RedSaturationLimit;
    WriteLE(out + Off::RedFlashAreaLimit, h.RedFlashAreaLimit);
    out[Off::SpatialContrastLimit] = h.SpatialContrastLimit;
    WriteLE(out + Off::SpatialPatternAreaLimit, h.SpatialPatternAreaLimit);
    out[Off::SpatialPatternBarCountLimit] = h.SpatialPatternBarCountLimit;
    text(Off::AnalysisName, Off::ShortText, h.AnalysisName);
    WriteCrop(out + Off::Crop1, h.CropTop, h.CropBottom, h.CropLeft, h.CropRight);
    WriteCrop(out + Off::Crop2, h.CropTop2, h.CropBottom2, h.CropLeft2, h.CropRight2);
    WriteCrop(out + Off::Crop3, h.CropTop3, h.CropBottom3, h.CropLeft3, h.CropRight3);
    text(Off::TabTitle, Off::ShortText, h.TabTitle);
    text(Off::ResultsFilename1, Off::LongText, h.ResultsFilename1);
    text(Off::ResultsFilename2, Off::LongText, h.ResultsFilename2);
    text(Off::ResultsFilename3, Off::LongText, h.ResultsFilename3);
    WriteLE(out + Off::TestType, uint16_t(h.TestType));
    out[Off::RedFlashTransitionLimit] = h.RedFlashTransitionLimit;
    out[Off::ExtendedIgnore] = h.ExtendedIgnore;
    out[Off::IRE20TransitionLimit] = h.IRE20TransitionLimit;
    out[Off::SceneChangeIgnore] = h.SceneChangeIgnore;
    text(Off::AnalysisVersionInfo, Off::ShortText, h.AnalysisVersionInfo);
}

TResultsFrame DecodeResultsRecord(
    const uint8_t* record, uint8_t version, uint32_t recordIndex, TTimeCodeUtils& timeCodes)
{
    // DecodeRecord writes every field on both of its paths, so the frame needs no initialisation
    // here.
    TResultsFrame frame;
    DecodeRecord(record, version, recordIndex, timeCodes, frame);
    return frame;
}

void DecodeResultsRecords(const uint8_t* records, uint8_t version, uint32_t firstIndex, uint32_t count,
    TTimeCodeUtils& converter, TResultsFrame* frames)
{
    // The sequence wraps the caller's converter so that successive counts are stepped on rather
    // than each converted from scratch.
    TTimeCodeSequence timeCodes(converter);
    // The stride depends on the version (a version 9 record is 42 bytes), so `version` must be at
    // most MaxResultsFileVersion to index the table.
    const size_t recordSize = ResultsRecordSizes[version];
    // Passing the constant MaxResultsFileVersion lets the inlined DecodeRecord fold its version
    // tests away, which is valid because versions 17 to 19 share one layout.
    if (version >= 17) { // one decoding for all of them, with no version test per record
        for (uint32_t i = 0; i < count; ++i)
            DecodeRecord(
                records + i * recordSize, MaxResultsFileVersion, firstIndex + i, timeCodes, frames[i]);
    } else {
        for (uint32_t i = 0; i < count; ++i)
            DecodeRecord(records + i * recordSize, version, firstIndex + i, timeCodes, frames[i]);
    }
}

void EncodeResultsRecord(
    const TResultsFrame& f, uint32_t frameNumber, const TTimeCodeUtils& timeCodes, uint8_t* out)
{
    // The caller's frameNumber is stored, not f.FrameNumber, so an appending writer can shift
    // numbering by the records already in the file.
    WriteLE(out + Rec::FrameNumber, frameNumber);
    // The reverse of TraceValue: 3799 thousandths stores as 37.
    out[Rec::Red] = TraceByte(f.Red);
    out[Rec::Luminance] = TraceByte(f.Luminance);
    out[Rec::Spatial] = TraceByte(f.Spatial);
    out[Rec::Extended] = uint8_t(f.Extended);
    WriteLE(out + Rec::PictureRef, uint64_t(f.PictureRef));
    // The reverse of decoding: the frame's timecode goes back to a frame count of the same
    // timecode object.
    WriteLE(out + Rec::TimeCode, uint32_t(timeCodes.TimeCodeToFrame(f.TimeCode)));
    out[Rec::RedDiagnostic] = f.RedDiagnostic;
    out[Rec::LumDiagnostic] = f.LumDiagnostic;
    out[Rec::LumArea] = f.LumArea;
    out[Rec::RedArea] = f.RedArea;
    out[Rec::SpatialArea] = f.SpatialArea;
    out[Rec::IRE20Transitions] = f.IRE20Transitions;
    WriteLE(out + Rec::LumContrast, int16_t(f.LumContrast));
    WriteLE(out + Rec::RedContrast, int16_t(f.RedContrast));
    WriteLE(out + Rec::SpatialContrast, int16_t(f.SpatialContrast));
    WriteLE(out + Rec::SceneChanges, int16_t(f.SceneChanges));
    out[Rec::AreaPairFirst] = f.LumAreaPair[0];
    out[Rec::AreaPairFirst + 1] = f.RedAreaPair[0];
    out[Rec::AreaPairFirst + 2] = f.SpatialAreaPair[0];
    out[Rec::AreaPairSecond] = f.LumAreaPair[1];
    out[Rec::AreaPairSecond + 1] = f.RedAreaPair[1];
    out[Rec::AreaPairSecond + 2] = f.SpatialAreaPair[1];
    WriteLE(out + Rec::ExtendedWarnings, uint16_t(f.ExtendedWarnings));
    out[Rec::LumDiagnosticEvent] = f.LumDiagnosticEvent;
    out[Rec::RedDiagnosticEvent] = f.RedDiagnosticEvent;
    WriteLE(out + Rec::MaskRef, uint64_t(f.MaskRef));
    out[Rec::IRE10Transitions] = f.IRE10Transitions;
    // Together with the stores above, this covers every byte from 0 to 53, so the output buffer
    // needs no clearing beforehand.
    out[Rec::SubliminalMarker] = f.SubliminalMarker;
}

void BlankInPlaceHeaderFields(uint8_t* Header, size_t Size)
{
    // The blank is clipped to Size, so a short header buffer loses only the bytes it holds. A
    // 32-byte version 2 header gets its status word zeroed but not FrameTotal at 1240, while Size
    // 1242 zeroes just bytes 1240 and 1241.
    const auto blank = [Header, Size](size_t offset, size_t width) {
        if (offset < Size)
            std::memset(Header + offset, 0, std::min(width, Size - offset));
    };
    blank(Off::StatusWord, sizeof(uint32_t));
    blank(Off::FrameTotal, sizeof(uint32_t));
}

void BlankInPlaceRecordFields(uint8_t* Record, uint8_t Version)
{
    // The offset follows the same version 0 rule as decoding; the smallest record, 16 bytes, still
    // covers four bytes at offset 0, and every later record size covers offsets 16 to 19.
    std::memset(Record + (Version == 0 ? Rec::TimeCodeV0 : Rec::TimeCode), 0, sizeof(uint32_t));
}
