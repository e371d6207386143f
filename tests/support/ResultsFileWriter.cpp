/*
 * Builds results files as byte images. Each header or record is a zero-filled buffer of the size
 * its version's table gives, and TFieldWriter puts each field at its fixed offset, dropping fields
 * that do not end inside the buffer: this is how older versions lose newer fields.
 * TFixtureResultsFile joins a header, the records and an optional partial record. The free
 * functions write, append to or patch files on disk, and throw runtime_error when a file cannot be
 * opened or written.
 */
#include "tests/support/ResultsFileWriter.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

// Offsets and sizes are written out here from the file layout on purpose: the fixture must not share
// the product's constants, or a wrong constant would go unnoticed on both sides.
namespace {

// Header bytes per layout version, indexed 0..19.
constexpr size_t HeaderSizes[20] = {16, 16, 32, 936, 936, 952, 952, 952, 1080, 1104, 1240, 1244, 1244, 1408,
    1416, 2320, 2326, 2326, 2454, 2454};
// Record bytes per layout version, indexed the same way.
constexpr size_t RecordSizes[20] = {
    16, 20, 20, 20, 22, 22, 22, 22, 22, 42, 44, 52, 52, 52, 52, 52, 53, 54, 54, 54};

// Writes little-endian values into a buffer of fixed size, leaving out any field that does not end
// within it (a field the version lacks).
class TFieldWriter {
public:
    explicit TFieldWriter(size_t size)
        : FBytes(size, 0)
    {
    }

    // A field is written whole or not at all. In the 1104-byte version-9 header, ChromaPhase at
    // 1096 (8 bytes) ends at 1104 and is kept, while FrameInterlacing at 1104 is dropped.
    void Unsigned(size_t offset, uint64_t value, size_t width)
    {
        if (offset + width > FBytes.size())
            return;
        for (size_t i = 0; i < width; ++i)
            FBytes[offset + i] = uint8_t(value >> (8 * i));
    }
    void U8(size_t offset, uint8_t value) { Unsigned(offset, value, 1); }
    void U16(size_t offset, uint16_t value) { Unsigned(offset, value, 2); }
    // Signed values are written as their two's-complement bits.
    void I16(size_t offset, int16_t value) { Unsigned(offset, uint16_t(value), 2); }
    void U32(size_t offset, uint32_t value) { Unsigned(offset, value, 4); }
    void I32(size_t offset, int32_t value) { Unsigned(offset, uint32_t(value), 4); }
    void U64(size_t offset, uint64_t value) { Unsigned(offset, value, 8); }
    void F64(size_t offset, double value)
    {
        uint64_t bits;
        // memcpy gives the double's bit pattern without breaking aliasing rules.
        std::memcpy(&bits, &value, sizeof bits);
        Unsigned(offset, bits, 8);
    }
    // Example: "AB" in a 4-byte field gives 'A', 'B', a line feed and a space. A text of exactly
    // width bytes gets no line feed, and a longer one is cut to width.
    void Text(size_t offset, size_t width, const std::string& text)
    {
        if (offset + width > FBytes.size())
            return;
        for (size_t i = 0; i < width; ++i)
            FBytes[offset + i] = i < text.size() ? uint8_t(text[i])
                : i == text.size()               ? uint8_t('\n')
                                                 : uint8_t(' ');
    }
    // Unlike a field, raw bytes are clipped at the buffer's end rather than dropped whole.
    void Raw(size_t offset, const std::vector<uint8_t>& bytes)
    {
        for (size_t i = 0; i < bytes.size() && offset + i < FBytes.size(); ++i)
            FBytes[offset + i] = bytes[i];
    }

    // Moves the buffer out, leaving the writer empty.
    std::vector<uint8_t> Take() { return std::move(FBytes); }

private:
    std::vector<uint8_t> FBytes;
};

// Versions above 19 share the last layout, which also keeps the index inside the 20-entry tables.
uint8_t LayoutVersion(uint8_t version) { return version > 19 ? 19 : version; }

std::ofstream OpenForWriting(const std::string& path, std::ios::openmode mode)
{
    std::ofstream file(path, std::ios::binary | mode);
    if (!file)
        throw std::runtime_error("fixture: cannot write " + path);
    return file;
}

void Write(std::ofstream& file, const uint8_t* bytes, size_t size)
{
    file.write(reinterpret_cast<const char*>(bytes), std::streamsize(size));
    if (!file)
        throw std::runtime_error("fixture: write failed");
}

} // namespace

size_t FixtureHeaderSize(uint8_t version) { return HeaderSizes[LayoutVersion(version)]; }

size_t FixtureRecordSize(uint8_t version) { return RecordSizes[LayoutVersion(version)]; }

std::vector<uint8_t> FixtureHeaderBytes(const TFixtureHeader& h)
{
    TFieldWriter w(FixtureHeaderSize(h.Version));
    // The magic goes in the low 24 bits and the version in the top byte.
    w.U32(0, (h.Magic & 0xFFFFFF) | uint32_t(h.Version) << 24);
    w.U32(4, h.AnalysisWord);
    w.U32(8, h.HeaderFlags);
    w.U32(12, h.StatusWord);
    w.I32(16, h.HRatioN);
    w.I32(20, h.HRatioD);
    w.I32(24, h.WRatioN);
    w.I32(28, h.WRatioD);
    w.F64(32, h.Creation);
    w.Text(40, 128, h.UniqueSerialNumber);
    w.Text(168, 128, h.CustomerName);
    w.Text(296, 128, h.CompanyName);
    w.Text(424, 128, h.ID_Title);
    w.Text(552, 128, h.ID_Subtitle);
    w.Text(680, 128, h.ID_Extra);
    w.Text(808, 128, h.ID_Tape);
    w.F64(936, h.Gain);
    w.F64(944, h.CalibOffset);
    w.Text(952, 128, h.ApplicationVersion);
    w.F64(1080, h.ChromaGainU);
    w.F64(1088, h.ChromaGainV);
    w.F64(1096, h.ChromaPhase);
    w.U8(1104, h.FrameInterlacing);
    w.U8(1105, h.VideoFormat);
    w.U16(1106, h.FrameRate);
    w.U16(1108, h.FrameWidth);
    w.U16(1110, h.FrameHeight);
    w.Text(1112, 128, h.ID_AssetNumber);
    w.U32(1240, h.FrameTotal);
    w.U8(1244, h.LumTransitionLimit);
    w.F64(1245, h.LumFlashAreaLimit);
    w.U8(1253, h.RedSaturationLimit);
    w.F64(1254, h.RedFlashAreaLimit);
    w.U8(1262, h.SpatialContrastLimit);
    w.F64(1263, h.SpatialPatternAreaLimit);
    w.U8(1271, h.SpatialPatternBarCountLimit);
    w.Text(1272, 128, h.AnalysisName);
    // Twelve 16-bit crops, at offsets 1400 to 1422.
    for (size_t i = 0; i < 12; ++i)
        w.I16(1400 + 2 * i, h.Crops[i]);
    w.Text(1424, 128, h.TabTitle);
    w.Text(1552, 256, h.ResultsFilename1);
    w.Text(1808, 256, h.ResultsFilename2);
    w.Text(2064, 256, h.ResultsFilename3);
    w.U16(2320, h.TestType);
    w.U8(2322, h.RedFlashTransitionLimit);
    w.U8(2323, h.ExtendedIgnore);
    w.U8(2324, h.IRE20TransitionLimit);
    w.U8(2325, h.SceneChangeIgnore);
    w.Text(2326, 128, h.AnalysisVersionInfo);
    // Patches are applied after every field, so they overwrite the field bytes they cover.
    for (const auto& [offset, bytes] : h.Patches)
        w.Raw(offset, bytes);
    return w.Take();
}

std::vector<uint8_t> FixtureRecordBytes(const TFixtureRecord& r, uint8_t version)
{
    TFieldWriter w(FixtureRecordSize(version));
    // In version 0 the timecode fills the first word. From version 1 on, the frame number fills it
    // and the timecode moves to offset 16, which exists only from version 1's 20-byte record
    // onwards.
    if (version == 0) {
        w.U32(0, r.TimeCode);
    } else {
        w.U32(0, r.FrameNumber);
        w.U32(16, r.TimeCode);
    }
    w.U8(4, r.Red);
    w.U8(5, r.Luminance);
    w.U8(6, r.Spatial);
    w.U8(7, r.Extended);
    w.U64(8, r.PictureRef);
    w.U8(20, r.RedDiagnostic);
    w.U8(21, r.LumDiagnostic);
    w.U8(22, r.LumArea);
    w.U8(23, r.RedArea);
    w.U8(24, r.SpatialArea);
    w.U8(25, r.IRE20Transitions);
    w.I16(26, r.LumContrast);
    w.I16(28, r.RedContrast);
    w.I16(30, r.SpatialContrast);
    w.I16(32, r.SceneChanges);
    w.U8(34, r.LumArea1);
    w.U8(35, r.RedArea1);
    w.U8(36, r.SpatialArea1);
    w.U8(37, r.LumArea2);
    w.U8(38, r.RedArea2);
    w.U8(39, r.SpatialArea2);
    w.U16(40, r.ExtendedWarnings);
    w.U8(42, r.LumDiagnosticEvent);
    w.U8(43, r.RedDiagnosticEvent);
    w.U64(44, r.MaskRef);
    // The writer drops this for versions whose records end before byte 53, which means every
    // version below 16.
    w.U8(52, r.IRE10Transitions);
    w.U8(53, r.SubliminalMarker);
    return w.Take();
}

TFixtureRecord NumberedFixtureRecord(uint32_t index)
{
    TFixtureRecord record;
    record.FrameNumber = index;
    record.TimeCode = index;
    return record;
}

std::vector<TFixtureRecord> NumberedFixtureRecords(uint32_t first, uint32_t count)
{
    std::vector<TFixtureRecord> records;
    records.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        records.push_back(NumberedFixtureRecord(first + i));
    return records;
}

std::vector<uint8_t> TFixtureResultsFile::Bytes() const
{
    std::vector<uint8_t> bytes = FixtureHeaderBytes(Header);
    for (const TFixtureRecord& record : Records) {
        const std::vector<uint8_t> recordBytes = FixtureRecordBytes(record, Header.Version);
        bytes.insert(bytes.end(), recordBytes.begin(), recordBytes.end());
    }
    if (PartialRecordBytes > 0) {
        // By default the partial record is the numbered record at index Records.size(), so after
        // three records it is NumberedFixtureRecord(3).
        const TFixtureRecord partial =
            PartialRecord.value_or(NumberedFixtureRecord(uint32_t(Records.size())));
        const std::vector<uint8_t> recordBytes = FixtureRecordBytes(partial, Header.Version);
        // A PartialRecordBytes of zero skips this branch; a full record's length or more throws
        // invalid_argument.
        if (PartialRecordBytes >= recordBytes.size())
            throw std::invalid_argument("fixture: a partial record must be shorter than a record");
        bytes.insert(
            bytes.end(), recordBytes.begin(), recordBytes.begin() + std::ptrdiff_t(PartialRecordBytes));
    }
    return bytes;
}

void TFixtureResultsFile::WriteTo(const std::string& path) const { WriteFixtureBytes(path, Bytes()); }

void AppendFixtureRecords(
    const std::string& path, uint8_t version, const std::vector<TFixtureRecord>& records, size_t skipBytes)
{
    std::ofstream file = OpenForWriting(path, std::ios::app);
    for (const TFixtureRecord& record : records) {
        const std::vector<uint8_t> bytes = FixtureRecordBytes(record, version);
        // Example: a version-19 record is 54 bytes. After an earlier write of 10 bytes, skipBytes
        // 10 writes the last 44, and every later record goes whole because skipBytes is then zero.
        // min keeps an oversized skip from passing the record's end.
        const size_t skip = std::min(skipBytes, bytes.size());
        Write(file, bytes.data() + skip, bytes.size() - skip);
        skipBytes = 0;
    }
}

void WriteFixtureBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file = OpenForWriting(path, std::ios::trunc);
    Write(file, bytes.data(), bytes.size());
}

void AppendFixtureBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file = OpenForWriting(path, std::ios::app);
    Write(file, bytes.data(), bytes.size());
}

void PatchFixtureBytes(const std::string& path, size_t offset, const std::vector<uint8_t>& bytes)
{
    // With in added, the stream opens the existing file for update without truncating it, and
    // fails, so this throws, when the file does not exist.
    std::ofstream file = OpenForWriting(path, std::ios::in);
    file.seekp(std::streamoff(offset));
    Write(file, bytes.data(), bytes.size());
}

void PatchFixtureWord(const std::string& path, size_t offset, uint32_t value)
{
    // Least significant byte first.
    PatchFixtureBytes(
        path, offset, {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)});
}
