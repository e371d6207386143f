// kzeb_hand_off: hands result-set names to the viewer's next start, as the per-user settings' list of
// files to open.
//
//   kzeb_hand_off FILE...
#include <cstdio>
#include <filesystem>
#include <string>

#include "settings/FileSizeLimit.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: kzeb_hand_off FILE...\n");
        return 2;
    }
    // Under a file-size limit the settings file that cannot be written is reported, not a killed tool.
    IgnoreFileSizeLimitSignal();
    std::string names;
    for (int i = 1; i < argc; ++i)
        names += (i > 1 ? "|" : "") + std::string(argv[i]);
    try {
        // Before the viewer's first start its configuration folder does not exist yet.
        std::filesystem::create_directories(PerUserConfigDirectory());
        TIniFile(PerUserSettingsFileName()).WriteString("OPEN_RESULT", "Filename", names);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kzeb_hand_off: %s\n", error.what());
        return 1;
    }
    return 0;
}
