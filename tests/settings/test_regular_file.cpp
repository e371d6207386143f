#include "settings/RegularFile.h"

#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

struct TKindCase {
    const char* Name;
    TFileReadOutcome Expected;
};

// Far below what /proc/self/maps holds, far above the regular file of the test.
constexpr std::uint64_t Limit = 100;

// Each kind of thing that can stand where a settings or translation file is expected. None of them may
// make the read wait or grow without end.
class RegularFileTest : public ::testing::TestWithParam<TKindCase> {
protected:
    TTempDirectory FFolder;

    std::string Make(const std::string& name)
    {
        const std::string path = FFolder.File(name);
        if (name == "regular") {
            std::ofstream(path, std::ios::binary) << std::string("a\0b\n", 4);
        } else if (name == "fifo") {
            EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        } else if (name == "link-to-dev-zero") {
            std::filesystem::create_symlink("/dev/zero", path);
        } else if (name == "link-to-nothing") {
            std::filesystem::create_symlink(FFolder.File("nothing"), path);
        } else if (name == "directory") {
            std::filesystem::create_directory(path);
        } else if (name == "below-a-file") {
            // As a settings folder whose name a file has taken: the settings file is missing.
            std::ofstream(path) << "a file, no folder";
            return path + "/inside";
        } else if (name == "proc-file-that-grows-while-read") {
            // Its size says 0, and it holds far more than the limit.
            return "/proc/self/maps";
        }
        return path;
    }
};

TEST_P(RegularFileTest, OnlyARegularFileIsRead)
{
    const TFileContent content = ReadRegularFile(Make(GetParam().Name), Limit);
    EXPECT_EQ(content.Outcome, GetParam().Expected);
    EXPECT_EQ(content.Bytes, GetParam().Expected == TFileReadOutcome::frRead ? std::string("a\0b\n", 4) : "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, RegularFileTest,
    ::testing::Values(TKindCase{"regular", TFileReadOutcome::frRead},
        TKindCase{"missing", TFileReadOutcome::frMissing},
        TKindCase{"link-to-nothing", TFileReadOutcome::frMissing},
        TKindCase{"fifo", TFileReadOutcome::frUnreadable},
        TKindCase{"link-to-dev-zero", TFileReadOutcome::frUnreadable},
        TKindCase{"directory", TFileReadOutcome::frUnreadable},
        TKindCase{"below-a-file", TFileReadOutcome::frMissing},
        TKindCase{"proc-file-that-grows-while-read", TFileReadOutcome::frUnreadable}),
    [](const auto& info) {
        std::string name = info.param.Name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(RegularFile, AFileLargerThanAllowedIsNotRead)
{
    TTempDirectory folder;
    std::ofstream(folder.File("big"), std::ios::binary) << std::string(101, 'x');
    EXPECT_EQ(ReadRegularFile(folder.File("big"), 100).Outcome, TFileReadOutcome::frUnreadable);
    EXPECT_EQ(ReadRegularFile(folder.File("big"), 101).Bytes.size(), 101u);
}

} // namespace
