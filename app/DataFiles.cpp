// Looking up the viewer's data files.
#include "app/DataFiles.h"

#include <filesystem>

#include "settings/Languages.h"

std::string FindDataFile(const std::string& Name)
{
    // The program's own data folder comes first, so files in a build's tree win over installed
    // ones.
    for (const std::filesystem::path& folder :
        {std::filesystem::path(ProgramDirectory()) / "data", std::filesystem::path(InstalledDataFolder)}) {
        std::error_code ignored;
        const std::filesystem::path file = folder / Name;
        // An error while checking counts as not found.
        if (std::filesystem::is_regular_file(file, ignored))
            return file.string();
    }
    return "";
}
