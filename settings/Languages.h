#pragma once
// The interface language: chosen in the per-user settings file (or taken from the environment the first
// time), loaded at start, and used to translate every unit's registered texts (TResourceString) from the
// .po files in the "languages" folder next to the program file. The Qt layer installs the form
// translators and shows the information boxes through the hooks below; by default they do nothing.
#include <functional>
#include <string>
#include <vector>

// The language code in use ("en", "jp", or a code from the environment), its fallback, and the
// application name of the translation files ("KzebViewer").
extern std::string Language;
extern std::string FallbackLanguage;
extern std::string AppName;

// Creates the per-user configuration directory (with missing parents); run once at start, before any
// unit's texts are translated.
void InitialiseLanguages();

// Translates the registered texts of one unit (identifier prefix "unit.", compared without regard to
// case): from the fallback language's file, then the language's. Loads the language first while none
// is known.
void TranslateUnit(const std::string& applicationName, const std::string& unitName);

// Reads the language choice and installs the form translator; false when neither language has a file.
bool LoadTranslation(const std::string& applicationName);

// Reads the two language keys; when either is empty, takes both from LC_ALL, LC_MESSAGES or LANG and
// stores them.
void ReadLanguageSettings(std::string& language, std::string& fallbackLanguage);
// Stores Language and FallbackLanguage; errors are ignored.
void WriteLanguageSettings();

// Stores a new choice (used from the next start) and tells the user in an information box: that a
// restart is needed, that the chosen language has no translation file, or that the settings file could
// not store the choice.
void SetLanguage(const std::string& language, const std::string& fallbackLanguage);

// The folder that holds the program file; tests point it elsewhere.
std::string ProgramDirectory();
void OverrideProgramDirectory(std::string directory);

// Installs the form translator over formPoFile and the toolkit translators over toolkitPoFiles (fallback
// first, then language, so that the later one wins). The form translator answers only the forms' texts
// and the toolkit's only Qt's own, so neither fills the other's gaps. Called by LoadTranslation when a
// file was found.
using TInstallTranslatorsHook =
    std::function<void(const std::string& formPoFile, const std::vector<std::string>& toolkitPoFiles)>;
void SetInstallTranslatorsHook(TInstallTranslatorsHook hook);

// Shows a text in an information box. Returns the hook it replaces, so a caller can route the boxes
// for a while and then put the previous hook back.
using TInformationHook = std::function<void(const std::string& text)>;
TInformationHook SetLanguageInformationHook(TInformationHook hook);
