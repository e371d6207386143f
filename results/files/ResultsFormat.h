#pragma once
// The layout of a results file (".vxr"), versions 0 to 19: a header, then one fixed-size record per
// analysed frame. This is the one definition the reader and the writer share. Every multi-byte field is
// little-endian; nothing is padded or aligned (several doubles sit at odd offsets).
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "results/model/Results.h"
#include "results/model/ResultsHeader.h"
#include "results/model/ResultsTypes.h"
#include "results/model/TimeCodeUtils.h"

// The low 24 bits of the first word ("ZEB"); the top byte is the version.
inline constexpr uint32_t ZebFileMagic = 0x42455A;
inline constexpr uint8_t MaxResultsFileVersion = 19;
inline constexpr size_t ResultsHeaderSize = 2454; // versions 18 and 19
inline constexpr size_t ResultsRecordSize = 54;   // versions 17 to 19

// Header and record sizes of each version 0 .. MaxResultsFileVersion.
inline constexpr uint16_t ResultsHeaderSizes[MaxResultsFileVersion + 1] = {16, 16, 32, 936, 936, 952, 952,
    952, 1080, 1104, 1240, 1244, 1244, 1408, 1416, 2320, 2326, 2326, 2454, 2454};
inline constexpr uint8_t ResultsRecordSizes[MaxResultsFileVersion + 1] = {
    16, 20, 20, 20, 22, 22, 22, 22, 22, 42, 44, 52, 52, 52, 52, 52, 53, 54, 54, 54};

inline constexpr bool HasZebFileMagic(uint32_t versionWord)
{
    return (versionWord & 0xFFFFFF) == ZebFileMagic;
}
inline constexpr uint8_t VersionOfWord(uint32_t versionWord) { return uint8_t(versionWord >> 24); }
inline constexpr uint32_t MakeVersionWord(uint8_t version) { return uint32_t(version) << 24 | ZebFileMagic; }

// Whole records in a file of `fileSize` bytes: a record still being appended is not counted, and a
// file shorter than its header holds none. `version` is at most MaxResultsFileVersion.
inline constexpr uint32_t WholeRecordCount(int64_t fileSize, uint8_t version)
{
    const int64_t records = (fileSize - ResultsHeaderSizes[version]) / ResultsRecordSizes[version];
    return records > 0 ? uint32_t(std::min<int64_t>(records, UINT32_MAX)) : 0;
}

// Header field offsets; a field exists in the versions whose header size reaches its end.
namespace ResultsHeaderOffset {
inline constexpr size_t VersionWord = 0, AnalysisWord = 4, HeaderFlags = 8, StatusWord = 12;
inline constexpr size_t HRatioN = 16, HRatioD = 20, WRatioN = 24, WRatioD = 28;
inline constexpr size_t Creation = 32;
inline constexpr size_t UniqueSerialNumber = 40, CustomerName = 168, CompanyName = 296, ID_Title = 424;
inline constexpr size_t ID_Subtitle = 552, ID_Extra = 680, ID_Tape = 808;
inline constexpr size_t Gain = 936, CalibOffset = 944;
inline constexpr size_t ApplicationVersion = 952;
inline constexpr size_t ChromaGainU = 1080, ChromaGainV = 1088, ChromaPhase = 1096;
inline constexpr size_t FrameInterlacing = 1104, VideoFormat = 1105, FrameRate = 1106;
inline constexpr size_t FrameWidth = 1108, FrameHeight = 1110, ID_AssetNumber = 1112;
inline constexpr size_t FrameTotal = 1240;
inline constexpr size_t LumTransitionLimit = 1244, LumFlashAreaLimit = 1245, RedSaturationLimit = 1253;
inline constexpr size_t RedFlashAreaLimit = 1254, SpatialContrastLimit = 1262, SpatialPatternAreaLimit = 1263;
inline constexpr size_t SpatialPatternBarCountLimit = 1271;
inline constexpr size_t AnalysisName = 1272;
inline constexpr size_t Crop1 = 1400, Crop2 = 1408, Crop3 = 1416; // four i16 each: top, bottom, left, right
inline constexpr size_t TabTitle = 1424;
inline constexpr size_t ResultsFilename1 = 1552, ResultsFilename2 = 1808, ResultsFilename3 = 2064;
inline constexpr size_t TestType = 2320, RedFlashTransitionLimit = 2322, ExtendedIgnore = 2323;
inline constexpr size_t IRE20TransitionLimit = 2324, SceneChangeIgnore = 2325;
inline constexpr size_t AnalysisVersionInfo = 2326;
inline constexpr size_t ShortText = 128, LongText = 256; // widths of the text fields
} // namespace ResultsHeaderOffset

// Record field offsets. Version 0 keeps the timecode at offset 0 and has no frame number.
namespace ResultsRecordOffset {
inline constexpr size_t FrameNumber = 0, TimeCodeV0 = 0;
inline constexpr size_t Red = 4, Luminance = 5, Spatial = 6, Extended = 7;
inline constexpr size_t PictureRef = 8, TimeCode = 16;
inline constexpr size_t RedDiagnostic = 20, LumDiagnostic = 21;
inline constexpr size_t LumArea = 22, RedArea = 23, SpatialArea = 24, IRE20Transitions = 25;
inline constexpr size_t LumContrast = 26, RedContrast = 28, SpatialContrast = 30, SceneChanges = 32;
inline constexpr size_t AreaPairFirst = 34;  // luminance, red, spatial first bytes
inline constexpr size_t AreaPairSecond = 37; // luminance, red, spatial second bytes
inline constexpr size_t ExtendedWarnings = 40, LumDiagnosticEvent = 42, RedDiagnosticEvent = 43;
inline constexpr size_t MaskRef = 44; // version 12 on; version 11 has 8 unread bytes there
inline constexpr size_t IRE10Transitions = 52, SubliminalMarker = 53;
} // namespace ResultsRecordOffset

// HeaderFlags bits.
namespace ResultsHeaderFlag {
inline constexpr uint32_t DropFrame = 1u << 0;
inline constexpr uint32_t Calibrated = 1u << 1;
inline constexpr uint32_t CautionsHidden = 1u << 2;
inline constexpr unsigned CalibrationBarsShift = 3; // bits 3-4
inline constexpr uint32_t Rate20 = 1u << 5;         // versions 0 to 9 only
inline constexpr uint32_t PartialCalibration = 1u << 6;
inline constexpr uint32_t CustomAnalysis = 1u << 7;
inline constexpr unsigned AlgorithmVersionShift = 8; // bits 8-15
} // namespace ResultsHeaderFlag

// StatusWord bits.
namespace ResultsStatusFlag {
inline constexpr uint32_t BusyWriting = 1u << 0;
inline constexpr uint32_t MarkedForDeletion = 1u << 1;
inline constexpr unsigned GroupResultShift = 2;  // bits 2-3
inline constexpr unsigned MasterResultShift = 4; // bits 4-5
inline constexpr uint32_t SubliminalsMask = 3u << 6, SubliminalsAvailable = 1u << 6;
} // namespace ResultsStatusFlag

// Little-endian field access on a byte buffer (memcpy: no alignment assumed).
static_assert(std::endian::native == std::endian::little, "the layout is read on little-endian machines");
template <typename T> T ReadLE(const uint8_t* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}
template <typename T> void WriteLE(uint8_t* bytes, T value) { std::memcpy(bytes, &value, sizeof value); }

// A text field: the text ends at the first line feed, else it is all `width` bytes (spaces and NUL
// bytes included; nothing is trimmed).
std::string ReadTextField(const uint8_t* field, size_t width);
// Fills the field with spaces, copies at most `width` bytes of the text and puts a line feed after a
// text shorter than the field.
void WriteTextField(uint8_t* field, size_t width, std::string_view text);

// Derivations from the header.
TTimeCodeMode TimeCodeModeOf(uint8_t version, uint32_t headerFlags, uint16_t frameRate);
uint16_t FrameRateOfMode(TTimeCodeMode mode); // 20, 30 or 25: the rate of a file before version 10
struct TAlgorithmVersion {
    uint8_t Version; // major in the high nibble, minor in the low (0x30 is 3.0)
    bool SDLegacyAnalysis;
};
TAlgorithmVersion AlgorithmVersionOf(uint8_t fileVersion, uint32_t headerFlags);

// Decodes a header: fields the version lacks hold their older-version values, and the codes are kept
// or reset to 0 by the reading rules. The caller has checked the version word (HasZebFileMagic, version at most
// MaxResultsFileVersion); otherwise std::invalid_argument. Fewer bytes than the version's header size
// throw EReadError("Stream read error"), as a complete read of the file would.
TResultsFileHeader DecodeResultsHeader(const uint8_t* bytes, size_t size);

// Encodes a version-19 header (ResultsHeaderSize bytes) from the values; Version and TimeCodeMode are
// ignored (the drop-frame bit comes from DropFrame), CalibrationBars is shifted in unmasked, and the
// algorithm version byte is stored as the code.
void EncodeResultsHeader(const TResultsFileHeader& header, uint8_t* out);

// The stored frame number of a record (versions 1 and later).
inline uint32_t RecordFrameNumber(const uint8_t* record)
{
    return ReadLE<uint32_t>(record + ResultsRecordOffset::FrameNumber);
}

// Decodes one record of a file of `version` (ResultsRecordSizes[version] bytes). FrameNumber is the
// record's index; the stored frame count of the timecode is converted with `timeCodes`.
TResultsFrame DecodeResultsRecord(
    const uint8_t* record, uint8_t version, uint32_t recordIndex, TTimeCodeUtils& timeCodes);
// Decodes `count` consecutive records as DecodeResultsRecord does, numbered from `firstIndex`, into
// frames[0 .. count-1]; consecutive timecode counts are stepped on rather than each converted anew.
void DecodeResultsRecords(const uint8_t* records, uint8_t version, uint32_t firstIndex, uint32_t count,
    TTimeCodeUtils& timeCodes, TResultsFrame* frames);

// Zeroes the fields a writer rewrites in place while its analysis goes on, so that two readings of one
// analysis' header or record compare equal byte for byte: in the first Size bytes of a header, the
// status word and the expected frame total; in a record of Version, the timecode (rewritten when the
// set's timecodes are changed).
void BlankInPlaceHeaderFields(uint8_t* Header, size_t Size);
void BlankInPlaceRecordFields(uint8_t* Record, uint8_t Version);

// Encodes a version-19 record (ResultsRecordSize bytes): `frameNumber` at offset 0, trace values div 100
// (truncated, low byte), the low byte of Extended, the timecode as a frame count of `timeCodes`, the
// frame's PictureRef and MaskRef, every other field copied.
void EncodeResultsRecord(
    const TResultsFrame& frame, uint32_t frameNumber, const TTimeCodeUtils& timeCodes, uint8_t* out);
