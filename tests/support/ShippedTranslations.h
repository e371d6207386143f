#pragma once
// The translation files shipped with the program (languages/*.po of the source tree), for the tests that
// hold every one of them to a rule. KZEB_SOURCE_DIR is defined for every test program.
#include <algorithm>
#include <filesystem>
#include <vector>

inline std::vector<std::filesystem::path> ShippedTranslationFiles()
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry :
        std::filesystem::directory_iterator(std::filesystem::path(KZEB_SOURCE_DIR) / "languages"))
        if (entry.path().extension() == ".po")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}
