// The 64-bit file: tolerant and complete reads, positions, preallocation in whole mebibytes, cutting
// back, and failures reported by results or by the two fixed messages.
#include "results/files/File64.h"

#include "results/model/Errors.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Truncates any file already at the path, so the fixture holds exactly these bytes. The stream
// closes at the end of the function, before any test opens the file.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Byte i holds i modulo 256, so a read at offset n below 256 can be checked against the value n.
std::vector<uint8_t> Counting(size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t(i);
    return bytes;
}

// Each test gets its own temporary directory. Path may use Dir because members are initialised in
// declaration order.
class File64Test : public ::testing::Test {
protected:
    TTempDirectory Dir;
    std::string Path = Dir.File("data.bin");
};

} // namespace

// The constructor must report an open failure through the flag, or a later call must fail. None of
// these files is opened with a mode that reports failures silently.
TEST_F(File64Test, CompleteReadRaisesWhereTolerantReadReturnsWhatIsThere)
{
    WriteBytes(Path, Counting(10));
    // The flag starts true so that the assertion proves the constructor clears it on success.
    bool error = true;
    TFile64 file(Path, TFile64::fmOpenReadShareDenyNone, error);
    ASSERT_FALSE(error);
    uint8_t buffer[4] = {};
    // Only 2 of the 4 requested bytes lie past offset 8 of the 10-byte file.
    file.SetPosition(8);
    try {
        file.ReadBuffer(buffer, 4);
        FAIL() << "no error raised";
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Stream read error");
    }
    // Repositions because the failed ReadBuffer may have moved the position.
    file.SetPosition(8);
    // Read returns the count it got (here 2) instead of raising, and leaves the position at 10.
    EXPECT_EQ(file.Read(buffer, 4), 2);
    EXPECT_EQ(buffer[0], 8);
    EXPECT_EQ(buffer[1], 9);
    EXPECT_NO_THROW(file.ReadBuffer(buffer, 0)); // at the end of the file
    EXPECT_EQ(file.Position(), 10);
}

TEST_F(File64Test, SizeAndReadAtLeaveThePositionAlone)
{
    WriteBytes(Path, Counting(100));
    bool error = true;
    TFile64 file(Path, TFile64::fmOpenReadShareDenyNone, error);
    // Seek returns the new absolute position.
    EXPECT_EQ(file.Seek(40, TFile64::soBeginning), 40);
    EXPECT_EQ(file.Size(), 100);
    uint8_t buffer[4];
    EXPECT_EQ(file.ReadAt(96, buffer, 8), 4);
    EXPECT_EQ(buffer[3], 99);
    // ReadAt did not move the position that Seek set to 40.
    EXPECT_EQ(file.Position(), 40);
    // soEnd counts from the size: 100 - 10 = 90. Then soCurrent counts from there: 90 + 5 = 95.
    EXPECT_EQ(file.Seek(-10, TFile64::soEnd), 90);
    EXPECT_EQ(file.Seek(5, TFile64::soCurrent), 95);
    // A negative target is refused with -1.
    EXPECT_EQ(file.Seek(-1, TFile64::soBeginning), -1);
}

TEST_F(File64Test, PreallocatesInWholeMebibytesAndCutsBack)
{
    constexpr int64_t MiB = 1048576;
    bool error = true;
    TFile64 file(Path, TFile64::fmCreate, error);
    ASSERT_FALSE(error);
    // With a chunk size of 1, the file grows by one whole mebibyte when a write passes its
    // allocated end. Size reports that allocation, while Position stays at the written length.
    file.SetChunkSize(1);
    const std::vector<uint8_t> ten = Counting(10);
    EXPECT_EQ(file.Write(ten.data(), 10), 10);
    EXPECT_EQ(file.Size(), MiB);
    EXPECT_EQ(file.Position(), 10);

    // 10 + (MiB - 10) fills the first mebibyte exactly. The single byte after it crosses the
    // boundary, so the file grows to 2 MiB.
    const std::vector<uint8_t> rest(MiB - 10, 0xAB);
    EXPECT_EQ(file.Write(rest.data(), int32_t(rest.size())), int32_t(rest.size()));
    EXPECT_EQ(file.Size(), MiB); // up to the end of the mebibyte: no second step
    const uint8_t one = 1;
    EXPECT_EQ(file.Write(&one, 1), 1);
    EXPECT_EQ(file.Size(), 2 * MiB);

    // SetSize cuts off the preallocated tail but keeps the 10 bytes written first.
    file.SetSize(10);
    EXPECT_EQ(file.Size(), 10);
    uint8_t back[10];
    EXPECT_EQ(file.ReadAt(0, back, 10), 10);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 10), ten);
}

TEST_F(File64Test, CreateEmptiesAnExistingFile)
{
    WriteBytes(Path, Counting(50));
    bool error = true;
    // fmCreate truncates the 50 bytes written before.
    TFile64 file(Path, TFile64::fmCreate, error);
    EXPECT_FALSE(error);
    EXPECT_EQ(file.Size(), 0);
}

TEST_F(File64Test, SetSizeOnAReadOnlyFileRaises)
{
    WriteBytes(Path, Counting(50));
    bool error = true;
    TFile64 file(Path, TFile64::fmOpenReadShareDenyNone, error);
    try {
        // In read-only mode, SetSize raises and leaves the size at 50. Write does not raise; it
        // reports 0 bytes written.
        file.SetSize(10);
        FAIL() << "no error raised";
    } catch (const EWriteError& e) {
        EXPECT_STREQ(e.what(), "Stream write error");
    }
    EXPECT_EQ(file.Size(), 50);
    EXPECT_EQ(file.Write("x", 1), 0);
}

TEST_F(File64Test, MissingFileReportsErrorAndEveryCallFailsQuietly)
{
    // The flag starts false so that the assertion proves the constructor sets it.
    bool error = false;
    TFile64 file(Dir.File("missing.vxr"), TFile64::fmOpenReadShareDenyNone, error);
    EXPECT_TRUE(error);
    // After a failed open, Filename still gives the requested path. Size and Position give -1, and
    // the tolerant reads give 0. Only ReadBuffer raises.
    EXPECT_LT(file.Handle(), 0);
    EXPECT_EQ(file.Filename(), Dir.File("missing.vxr"));
    EXPECT_EQ(file.Size(), -1);
    EXPECT_EQ(file.Position(), -1);
    uint8_t buffer[4];
    EXPECT_EQ(file.Read(buffer, 4), 0);
    EXPECT_EQ(file.ReadAt(0, buffer, 4), 0);
    EXPECT_THROW(file.ReadBuffer(buffer, 4), EReadError);
}

TEST_F(File64Test, AReaderSeesWhatAWriterAppendsMeanwhile)
{
    bool error = true;
    TFile64 writer(Path, TFile64::fmCreate, error);
    TFile64 reader(Path, TFile64::fmOpenReadShareDenyNone, error);
    ASSERT_FALSE(error);
    // The reader sees the writer's appended bytes without being reopened.
    EXPECT_EQ(reader.Size(), 0);
    writer.Write("abcd", 4);
    EXPECT_EQ(reader.Size(), 4);
    char got[4];
    EXPECT_EQ(reader.Read(got, 4), 4);
    EXPECT_EQ(std::string(got, 4), "abcd");
}
