#pragma once
// The language choice of a test or benchmark: stored in the per-user settings file, and forgotten again
// (every registered text back to English) so that the next start translates as a fresh program would.
#include "settings/IniFile.h"
#include "settings/Languages.h"
#include "settings/ResourceStrings.h"
#include "settings/Settings.h"

#include <string>
#include <utility>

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
