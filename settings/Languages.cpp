/*
 * Keeps the interface language in three globals and the per-user settings file, and translates
 * registered texts from .po files. LoadTranslation reads the two keys (or takes them from the
 * environment and stores them), lists the existing .po files of fallback and language, hands the
 * last to the install hook with the toolkit's files, then translates the toolkit's and this unit's
 * texts. TranslateUnit loads only while Language is empty, then translates one unit. SetLanguage
 * stores the choice, reloads it to see whether it was stored, and reports the outcome through the
 * information hook, which, like the install hook, does nothing until set.
 */
#include "settings/Languages.h"

#include "settings/IniFile.h"
#include "settings/PoFile.h"
#include "settings/ResourceStrings.h"
#include "settings/Settings.h"
#include "settings/TextFormat.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

// Shared by every function below; AppName is overwritten by each TranslateUnit and LoadTranslation
// call, and SetLanguage reuses the name last set.
std::string Language;
std::string FallbackLanguage;
std::string AppName;

namespace {

TResourceString rsTheApplicationWillNe{"languages.rstheapplicationwillne",
    "The application will need to be restarted for the language change to take effect."};
TResourceString rsTheTranslationFilePo{"languages.rsthetranslationfilepo",
    "The translation file (%s.%s.po) does not seem to exist.  Reinstalling the application may help."};
TResourceString rsTheLanguageChoiceCoul{"languages.rsthelanguagechoicecoul",
    "The language choice could not be stored: the settings file %s cannot be written."};

const std::string LanguagesSection = "INTERNATIONALISATION";
const std::string ToolkitFilePrefix = "lclstrconsts";
const std::string LanguagesUnit = "languages";

TInstallTranslatorsHook InstallTranslatorsHook;
TInformationHook InformationHook;

// A function-local static is initialised on its first call, so it can be used from other static
// initialisers; an empty optional means the executable's own folder.
std::optional<std::string>& ProgramDirectoryOverride()
{
    static std::optional<std::string> directory;
    return directory;
}

bool FileExists(const std::string& fileName)
{
    // Any error, such as a missing path or no permission, counts as no file rather than throwing.
    std::error_code ignored;
    return std::filesystem::is_regular_file(fileName, ignored);
}

// "<program directory>/languages/<prefix>.<code>.po"
std::string TranslationFileName(const std::string& prefix, const std::string& code)
{
    return ProgramDirectory() + "/languages/" + prefix + "." + code + ".po";
}

// The existing files of the fallback language and the language, in that order.
std::vector<std::string> ExistingTranslationFiles(const std::string& prefix)
{
    std::vector<std::string> files;
    // Fallback comes before language so that the language's entries, applied later, win: with
    // "de_DE.UTF-8" and fallback "de", the "de" file is read first.
    for (const std::string* code : {&FallbackLanguage, &Language}) {
        if (code->empty())
            continue;
        std::string fileName = TranslationFileName(prefix, *code);
        if (FileExists(fileName))
            files.push_back(std::move(fileName));
    }
    return files;
}

// Replaces the texts of one unit from the fallback's file, then the language's: an entry of the
// language wins, the fallback fills its gaps, and a text found in neither keeps its current text.
void TranslateRegisteredTexts(const std::string& unitName, const std::string& filePrefix)
{
    const std::string unitPrefix = LowerCaseIdentifier(unitName) + ".";
    for (const std::string& fileName : ExistingTranslationFiles(filePrefix)) {
        const std::shared_ptr<const TPoFile> translations = SharedPoFile(fileName);
        for (TResourceString* text : RegisteredResourceStrings()) {
            if (!text->Identifier().starts_with(unitPrefix))
                continue;
            std::string translated = translations->Translate(text->Identifier(), text->English());
            // An empty result keeps the text already set, whether English or from the fallback's
            // file, so a gap in the language's file never erases it.
            if (!translated.empty())
                text->SetText(std::move(translated));
        }
    }
}

void StoreLanguageKeys(const std::string& language, const std::string& fallbackLanguage)
{
    // Failures are swallowed; if the first write throws, the second is not tried. SetLanguage
    // finds out by reading the keys back.
    try {
        TIniFile ini(PerUserSettingsFileName());
        ini.WriteString(LanguagesSection, "Language", language);
        ini.WriteString(LanguagesSection, "FallbackLanguage", fallbackLanguage);
    } catch (const EIniFileError&) {
    }
}

std::string LanguageFromEnvironment()
{
    // The first non-empty variable wins, in the usual locale order.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return "";
}

void Inform(const std::string& text)
{
    if (InformationHook)
        InformationHook(text);
}

} // namespace

void InitialiseLanguages()
{
    std::error_code ignored;
    // Errors are ignored; a directory that cannot be made shows up later as settings writes that
    // fail.
    std::filesystem::create_directories(PerUserConfigDirectory(), ignored);
}

void TranslateUnit(const std::string& applicationName, const std::string& unitName)
{
    AppName = applicationName;
    // Only the first unit loads, so later units reuse the choice read then.
    if (Language.empty())
        LoadTranslation(applicationName);
    TranslateRegisteredTexts(unitName, AppName);
}

bool LoadTranslation(const std::string& applicationName)
{
    AppName = applicationName;
    ReadLanguageSettings(Language, FallbackLanguage);
    const std::vector<std::string> programFiles = ExistingTranslationFiles(AppName);
    // Without a program file, no translator is installed and neither the toolkit's nor this unit's
    // texts change.
    if (programFiles.empty())
        return false;
    // The language's file when it exists, else the fallback's: the last of the list.
    if (InstallTranslatorsHook)
        InstallTranslatorsHook(programFiles.back(), ExistingTranslationFiles(ToolkitFilePrefix));
    TranslateRegisteredTexts(ToolkitFilePrefix, ToolkitFilePrefix);
    TranslateRegisteredTexts(LanguagesUnit, AppName);
    return true;
}

void ReadLanguageSettings(std::string& language, std::string& fallbackLanguage)
{
    language.clear();
    fallbackLanguage.clear();
    if (FileExists(PerUserSettingsFileName())) {
        try {
            const TIniFile ini(PerUserSettingsFileName());
            language = ini.ReadString(LanguagesSection, "Language", "");
            fallbackLanguage = ini.ReadString(LanguagesSection, "FallbackLanguage", "");
        } catch (const EIniFileError&) {
            language.clear();
            fallbackLanguage.clear();
        }
    }
    // One empty key replaces both. For example, LANG="de_DE.UTF-8" gives "de_DE.UTF-8" with
    // fallback "de". With no variable set, both are stored empty, which removes the keys, so the
    // next start derives them again.
    if (language.empty() || fallbackLanguage.empty()) {
        language = LanguageFromEnvironment();
        fallbackLanguage = language.substr(0, 2);
        StoreLanguageKeys(language, fallbackLanguage);
    }
}

void WriteLanguageSettings() { StoreLanguageKeys(Language, FallbackLanguage); }

void SetLanguage(const std::string& language, const std::string& fallbackLanguage)
{
    Language = language;
    FallbackLanguage = fallbackLanguage;
    WriteLanguageSettings();
    const bool loaded = LoadTranslation(AppName);
    // LoadTranslation reads the choice back: anything else means it was not stored, and a restart would
    // not bring the chosen language, so the user is not told that it would.
    if (Language != language || FallbackLanguage != fallbackLanguage)
        Inform(FormatText(rsTheLanguageChoiceCoul, {PerUserSettingsFileName()}));
    else if (loaded)
        Inform(rsTheApplicationWillNe.Text());
    else
        Inform(FormatText(rsTheTranslationFilePo, {AppName, language}));
}

std::string ProgramDirectory()
{
    if (ProgramDirectoryOverride())
        return *ProgramDirectoryOverride();
    std::error_code error;
    // On Linux this link names the running program; if it cannot be read, "." is used, which is
    // relative to the current directory.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : program.parent_path().string();
}

void OverrideProgramDirectory(std::string directory) { ProgramDirectoryOverride() = std::move(directory); }

void SetInstallTranslatorsHook(TInstallTranslatorsHook hook) { InstallTranslatorsHook = std::move(hook); }

TInformationHook SetLanguageInformationHook(TInformationHook hook)
{
    // Returns the previous hook so a caller can restore it.
    return std::exchange(InformationHook, std::move(hook));
}
