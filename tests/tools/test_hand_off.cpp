// kzeb_hand_off stores the names it is given as the per-user settings' list of files to open, and where
// it cannot, it says why and fails, also under a file-size limit, which would otherwise kill it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/FileText.h"
#include "tests/support/RowNames.h"
#include "tests/support/TempDirectory.h"

namespace {

struct THandOffCase {
    const char* Name;
    std::vector<std::string> Files;
    std::optional<rlim_t> FileSizeLimit; // nothing: no limit
    int ExitCode;
    // What the tool says on standard error after "kzeb_hand_off: ", "$" standing for the settings file.
    std::string Error;
};

void PrintTo(const THandOffCase& c, std::ostream* out) { *out << c.Name; }

class HandOff : public ::testing::TestWithParam<THandOffCase> {
protected:
    TTempDirectory FFolder;

    std::string SettingsFile() const
    {
        return FFolder.File("config/KorvanZeb Viewer/com.tavlin.kzebviewer.ini");
    }

    // Runs the tool with the settings below the test's folder: its exit code, -1 when a signal ended it.
    int Run(const THandOffCase& c) const
    {
        TChildProcess child([&] {
            const int errors = open(FFolder.File("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (errors < 0 || dup2(errors, STDERR_FILENO) < 0)
                return 126;
            setenv("XDG_CONFIG_HOME", FFolder.File("config").c_str(), 1);
            if (c.FileSizeLimit) {
                const rlimit limit{*c.FileSizeLimit, *c.FileSizeLimit};
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    return 126;
            }
            std::vector<char*> arguments{const_cast<char*>(KZEB_HAND_OFF)};
            for (const std::string& file : c.Files)
                arguments.push_back(const_cast<char*>(file.c_str()));
            arguments.push_back(nullptr);
            execv(KZEB_HAND_OFF, arguments.data());
            return 127;
        });
        return child.Wait();
    }
};

TEST_P(HandOff, StoresTheNamesOrSaysWhyNot)
{
    const THandOffCase& c = GetParam();
    EXPECT_EQ(Run(c), c.ExitCode) << "-1: killed by a signal, 126: not set up, 127: not started";
    std::string expectedError;
    if (!c.Error.empty()) {
        expectedError = "kzeb_hand_off: " + c.Error + "\n";
        expectedError.replace(expectedError.find('$'), 1, SettingsFile());
    }
    EXPECT_EQ(FileText(FFolder.File("stderr")), expectedError);
    if (c.ExitCode == 0) {
        EXPECT_EQ(FileText(SettingsFile()), "[OPEN_RESULT]\nFilename=/a.vxr|/b c.vxr\n");
    }
}

// Nine names of 120,000 bytes: more than the largest settings file read, within what a command line
// takes.
const std::vector<std::string> TooLongAList(9, "/" + std::string(119999, 'n'));

INSTANTIATE_TEST_SUITE_P(Names, HandOff,
    ::testing::Values(THandOffCase{"Stored", {"/a.vxr", "/b c.vxr"}, std::nullopt, 0, ""},
        THandOffCase{"UnderAFileSizeLimit", {"/a.vxr", std::string(4096, 'n')}, 1024, 1,
            "Unable to create file \"$\""},
        THandOffCase{"LargerThanASettingsFileIsRead", TooLongAList, std::nullopt, 1,
            "Unable to write file \"$\": it would be larger than 1 MB"},
        THandOffCase{"NameWithALineBreak", {"/a.vxr", "/b\nc.vxr"}, std::nullopt, 1,
            "Unable to write file \"$\": the value of \"Filename\" holds a line break or a NUL byte"}),
    TRowName());

} // namespace
