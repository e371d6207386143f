#pragma once
// The program's texts in a chosen language, loaded as the program loads them before it builds its main
// window: Qt's translators and information boxes installed, then every unit's texts translated from the
// source tree's languages folder. The choice lives in a private per-user settings file; the texts go
// back to English afterwards, so that the next test starts as a fresh program would.
#include "app/ProgramTexts.h"
#include "settings/Languages.h"
#include "settings/qt/PoTranslator.h"
#include "tests/support/LanguageChoice.h"
#include "tests/support/TempDirectory.h"
#include "tests/views/ViewTestSupport.h"

#include <cstdlib>
#include <string>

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
