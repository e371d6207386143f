#pragma once
// The program's texts in a chosen language, loaded as the program loads them before it builds its main
// window: Qt's translators and information boxes installed, then every unit's texts translated from the
// source tree's languages folder. The choice lives in a private per-user settings file; the texts go
// back to English afterwards, so that the next test starts as a fresh program would.
#include "app/ProgramTexts.h"
#include "settings/IniFile.h"
#include "settings/Languages.h"
#include "settings/ResourceStrings.h"
#include "settings/Settings.h"
#include "settings/qt/PoTranslator.h"
#include "tests/support/TempDirectory.h"
#include "tests/views/ViewTestSupport.h"

#include <cstdlib>
#include <string>

// Every registered text back to its English text, and no language loaded: the state of a program
// before its start translates anything.
inline void ForgetLanguage()
{
    for (TResourceString* text : RegisteredResourceStrings())
        text->SetText(text->English());
    Language.clear();
    FallbackLanguage.clear();
}

inline void StoreLanguageChoice(const std::string& Code)
{
    TIniFile ini(PerUserSettingsFileName());
    ini.WriteString("INTERNATIONALISATION", "Language", Code);
    ini.WriteString("INTERNATIONALISATION", "FallbackLanguage", Code);
}

// The per-user settings file's language keys.
inline std::pair<std::string, std::string> StoredLanguageChoice()
{
    const TIniFile ini(PerUserSettingsFileName());
    return {ini.ReadString("INTERNATIONALISATION", "Language", ""),
        ini.ReadString("INTERNATIONALISATION", "FallbackLanguage", "")};
}

// A program start up to its window, with the translation files of ProgramDirectory/languages.
inline void StartProgramTexts(const std::string& ProgramDirectory = KZEB_SOURCE_DIR)
{
    OverrideProgramDirectory(ProgramDirectory);
    ForgetLanguage();
    InstallPoTranslation();
    TranslateProgramTexts();
}

// The program's texts in the language Code ("en", "jp"), chosen in a private settings folder.
struct TProgramLanguage : TQtApplicationUser {
    TTempDirectory Settings;

    explicit TProgramLanguage(const std::string& Code)
    {
        ::setenv("XDG_CONFIG_HOME", Settings.File("config").c_str(), 1);
        InitialiseLanguages();
        StoreLanguageChoice(Code);
        StartProgramTexts();
    }
    ~TProgramLanguage() { ForgetLanguage(); }
};
