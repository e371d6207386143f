#pragma once
// The viewer's settings: the values kept in the per-user and the system-wide ini file, the saving options
// the save dialog hands to the background saving threads, and the caution-band default for new result sets.
#include <cstdint>
#include <string>

// Which frame pictures a saved result set keeps (also the item index of the save dialog's image choice).
enum TVXPImageDensity : uint8_t {
    piNoImages = 0,
    piSomeImages = 1,
    piAllImages = 2,
};

// "<per-user configuration directory>/KorvanZeb Viewer/", from XDG_CONFIG_HOME or, when empty, HOME.
std::string PerUserConfigDirectory();
// "/etc/KorvanZeb Viewer/"; tests point it elsewhere with OverrideSystemConfigDirectory.
std::string SystemConfigDirectory();
void OverrideSystemConfigDirectory(std::string directory);

// The full names of the two settings files.
std::string PerUserSettingsFileName();
std::string SystemSettingsFileName();

class TSettings {
public:
    TSettings() = default;

    // Write tests of both files, then reads LastOpenDirectory and SDLegacy. Never throws: a file that
    // cannot be read leaves the values it holds at their current values.
    void Load();
    // Stores LastOpenDirectory and, when AdminUser, SDLegacy. Never throws: a value that cannot be
    // stored is simply not stored.
    void Save();

    // The per-user file was found not writable at the last Load.
    bool ReadOnly() const { return FReadOnly; }
    // The system-wide file could be written at the last Load; only then does Save write it.
    bool AdminUser() const { return FAdminUser; }

    std::string LastOpenDirectory;
    bool SDLegacy = false;
    // Saving options, filled by the save dialog and read by the background saving threads.
    int32_t AutoSaveTransitionCount = 0;
    bool AutoSaveOnlyIfFail = false;
    int32_t AutoSaveSecondsAroundFail = 0;
    int32_t AutoSaveFramesAroundTransitions = 0;
    TVXPImageDensity AutoSaveIncludeImages = piNoImages;
    bool AutoSaveSecAroundFail = false;
    // Never stored: every run starts with the caution band hidden.
    bool ShowCautionBand = false;

private:
    bool FReadOnly = true;
    bool FAdminUser = false;
};

// The hand-off list as taken from the per-user file.
struct TOpenResultFileNames {
    std::string Names; // the result files handed over for opening at start-up, one per line; "" when none
    std::string ClearError; // why handed-over names could not be removed from the file; "" when they were
};
// Takes the hand-off list and removes it from the per-user file, so that a second call finds no names.
// A file that cannot be rewritten still gives the names (they stay in the file for the next start);
// throws EIniFileError only when the file cannot be read.
TOpenResultFileNames GetOpenResultFileNames();
