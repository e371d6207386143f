#include "settings/Settings.h"

#include "settings/IniFile.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

const std::string ApplicationTitle = "KorvanZeb Viewer";
const std::string SettingsFileName = "com.tavlin.kzebviewer.ini";

std::optional<std::string>& SystemDirectoryOverride()
{
    static std::optional<std::string> directory;
    return directory;
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Writes "1" to TEST/ReadOnly, which replaces (or creates) the file; any error means "not writable". A
// file the user may not write fails it, although its folder would let a new file take its place. A file
// too near the largest size read to take the key is not unwritable for that: a save that does not make
// it larger goes through, so it is tested by rewriting it as it is.
bool WriteTest(const std::string& fileName)
{
    try {
        TIniFile ini(fileName);
        try {
            ini.WriteString("TEST", "ReadOnly", "1");
        } catch (const EIniFileTooLarge&) {
            ini.RewriteUnchanged();
        }
        return true;
    } catch (const EIniFileError&) {
        return false;
    }
}

// Runs one read or write step whose failure must not stop the others.
template <typename Step> void IgnoringFileErrors(Step step)
{
    try {
        step();
    } catch (const EIniFileError&) {
    }
}

} // namespace

std::string PerUserConfigDirectory()
{
    std::string base = Environment("XDG_CONFIG_HOME");
    if (base.empty())
        base = Environment("HOME") + "/.config/";
    else if (base.back() != '/')
        base += '/';
    return base + ApplicationTitle + "/";
}

std::string SystemConfigDirectory()
{
    return SystemDirectoryOverride().value_or("/etc/" + ApplicationTitle + "/");
}

void OverrideSystemConfigDirectory(std::string directory)
{
    SystemDirectoryOverride() = std::move(directory);
}

std::string PerUserSettingsFileName() { return PerUserConfigDirectory() + SettingsFileName; }

std::string SystemSettingsFileName() { return SystemConfigDirectory() + SettingsFileName; }

void TSettings::Load()
{
    FReadOnly = !WriteTest(PerUserSettingsFileName());
    IgnoringFileErrors([this] {
        LastOpenDirectory =
            TIniFile(PerUserSettingsFileName()).ReadString("STATE", "LastOpenDirectory", LastOpenDirectory);
    });
    FAdminUser = WriteTest(SystemSettingsFileName());
    IgnoringFileErrors([this] {
        SDLegacy = TIniFile(SystemSettingsFileName()).ReadBool("ANALYSIS", "SDLegacyAnalysis", SDLegacy);
    });
}

void TSettings::Save()
{
    IgnoringFileErrors([this] {
        TIniFile(PerUserSettingsFileName()).WriteString("STATE", "LastOpenDirectory", LastOpenDirectory);
    });
    if (FAdminUser) {
        IgnoringFileErrors([this] {
            TIniFile(SystemSettingsFileName()).WriteBool("ANALYSIS", "SDLegacyAnalysis", SDLegacy);
        });
    }
}

TOpenResultFileNames GetOpenResultFileNames()
{
    TIniFile ini(PerUserSettingsFileName());
    TOpenResultFileNames handOff;
    handOff.Names = ini.ReadString("OPEN_RESULT", "Filename", "");
    std::replace(handOff.Names.begin(), handOff.Names.end(), '|', '\n');
    try {
        ini.WriteString("OPEN_RESULT", "Filename", "");
    } catch (const EIniFileError& error) {
        // A settings folder that cannot be written has nothing to report when nothing was handed over.
        if (!handOff.Names.empty())
            handOff.ClearError = error.what();
    }
    return handOff;
}
