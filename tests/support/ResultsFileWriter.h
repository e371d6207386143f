#pragma once
// Test fixtures: results files (".vxr") of any version 0..19 built byte by byte from the layout tables.
// It writes the raw on-disk values it is given and shares no code path with the product's decoder or
// writer, so a test can check both against it. Every field a version has is written; fields a version
// lacks are left out (a field exists when it ends within the version's header or record size).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The raw header values. Texts are written with the text-field rule (spaces, a line feed after a
// shorter text); `Patches` overwrite any bytes afterwards (e.g. a text field full of NUL bytes).
struct TFixtureHeader {
    uint8_t Version = 19;      // the header layout follows it; above 19 the version-19 layout is used
    uint32_t Magic = 0x42455A; // low 24 bits of the first word
    uint32_t AnalysisWord = 0; // byte 0 standard, byte 1 source type, byte 2 analysis area
    uint32_t HeaderFlags = 0;
    uint32_t StatusWord = 0;
    int32_t HRatioN = 0, HRatioD = 1, WRatioN = 0, WRatioD = 1;
    double Creation = 0.0;
    std::string UniqueSerialNumber, CustomerName, CompanyName, ID_Title, ID_Subtitle, ID_Extra, ID_Tape;
    double Gain = 0.0, CalibOffset = 0.0;
    std::string ApplicationVersion;
    double ChromaGainU = 0.0, ChromaGainV = 0.0, ChromaPhase = 0.0;
    uint8_t FrameInterlacing = 0, VideoFormat = 0;
    uint16_t FrameRate = 25, FrameWidth = 0, FrameHeight = 0;
    std::string ID_AssetNumber;
    uint32_t FrameTotal = 0;
    uint8_t LumTransitionLimit = 0;
    double LumFlashAreaLimit = 0.0;
    uint8_t RedSaturationLimit = 0;
    double RedFlashAreaLimit = 0.0;
    uint8_t SpatialContrastLimit = 0;
    double SpatialPatternAreaLimit = 0.0;
    uint8_t SpatialPatternBarCountLimit = 0;
    std::string AnalysisName;
    int16_t Crops[12] = {}; // top, bottom, left, right of the first, second and third rectangle
    std::string TabTitle, ResultsFilename1, ResultsFilename2, ResultsFilename3;
    uint16_t TestType = 0;
    uint8_t RedFlashTransitionLimit = 0, ExtendedIgnore = 0, IRE20TransitionLimit = 0, SceneChangeIgnore = 0;
    std::string AnalysisVersionInfo;
    std::vector<std::pair<size_t, std::vector<uint8_t>>> Patches; // (offset, bytes), applied last
};

// The raw record values: trace values in tenths, the timecode as a frame count.
struct TFixtureRecord {
    uint32_t FrameNumber = 0; // version 0 has none: its first word is the timecode
    uint8_t Red = 0, Luminance = 0, Spatial = 0, Extended = 0;
    uint64_t PictureRef = 0;
    uint32_t TimeCode = 0;
    uint8_t RedDiagnostic = 0, LumDiagnostic = 0;
    uint8_t LumArea = 0, RedArea = 0, SpatialArea = 0, IRE20Transitions = 0;
    int16_t LumContrast = 0, RedContrast = 0, SpatialContrast = 0, SceneChanges = 0;
    uint8_t LumArea1 = 0, RedArea1 = 0, SpatialArea1 = 0; // the first bytes of the three area pairs
    uint8_t LumArea2 = 0, RedArea2 = 0, SpatialArea2 = 0; // the second bytes
    uint16_t ExtendedWarnings = 0;
    uint8_t LumDiagnosticEvent = 0, RedDiagnosticEvent = 0;
    uint64_t MaskRef = 0; // version 11 writes these bytes too, though readers skip them
    uint8_t IRE10Transitions = 0, SubliminalMarker = 0;
};

size_t FixtureHeaderSize(uint8_t version);
size_t FixtureRecordSize(uint8_t version);

std::vector<uint8_t> FixtureHeaderBytes(const TFixtureHeader& header);
std::vector<uint8_t> FixtureRecordBytes(const TFixtureRecord& record, uint8_t version);
// A passing record numbered `index` whose timecode is frame count `index`.
TFixtureRecord NumberedFixtureRecord(uint32_t index);
// `count` numbered records starting at `first`.
std::vector<TFixtureRecord> NumberedFixtureRecords(uint32_t first, uint32_t count);

// A whole file: the header, the records, then the first `PartialRecordBytes` bytes of one more record
// (`PartialRecord`, by default the numbered record that would follow), as an analyser mid-append.
struct TFixtureResultsFile {
    TFixtureHeader Header;
    std::vector<TFixtureRecord> Records;
    size_t PartialRecordBytes = 0;
    std::optional<TFixtureRecord> PartialRecord;

    std::vector<uint8_t> Bytes() const;
    void WriteTo(const std::string& path) const;
};

// Appends records to a file, leaving out the first `skipBytes` bytes of the first record (the part an
// earlier write left as a partial record).
void AppendFixtureRecords(const std::string& path, uint8_t version,
    const std::vector<TFixtureRecord>& records, size_t skipBytes = 0);
void WriteFixtureBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void AppendFixtureBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// Overwrites bytes of a file where they stand, as a writer updates a field or completes a record in
// place; the word form writes four bytes, little-endian.
void PatchFixtureBytes(const std::string& path, size_t offset, const std::vector<uint8_t>& bytes);
void PatchFixtureWord(const std::string& path, size_t offset, uint32_t value);
