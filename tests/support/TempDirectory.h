#pragma once
// A fresh directory under the system's temporary directory for one test's files, removed with its
// contents when the object goes.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

class TTempDirectory {
public:
    TTempDirectory()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kzeb-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary directory");
        FPath = pattern;
    }
    ~TTempDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TTempDirectory(const TTempDirectory&) = delete;
    TTempDirectory& operator=(const TTempDirectory&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    // The path of a file in the directory.
    std::string File(const std::string& name) const { return (FPath / name).string(); }

private:
    std::filesystem::path FPath;
};
