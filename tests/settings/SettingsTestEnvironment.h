#pragma once
// A private world for one settings test: HOME and XDG_CONFIG_HOME inside a fresh temporary folder, no
// language variables, the system-wide settings folder and the program folder inside it too, and the
// language state of the previous test forgotten.
#include "settings/Languages.h"
#include "settings/Settings.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class SettingsTestEnvironment : public ::testing::Test {
protected:
    std::filesystem::path FRoot;

    void SetUp() override
    {
        char pattern[] = "/tmp/kzeb-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        FRoot = pattern;
        setenv("HOME", (FRoot / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (FRoot / "config").c_str(), 1);
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
            unsetenv(name);
        OverrideSystemConfigDirectory((FRoot / "etc" / "KorvanZeb Viewer").string() + "/");
        OverrideProgramDirectory((FRoot / "program").string());
        std::filesystem::create_directories(FRoot / "program" / "languages");
        Language.clear();
        FallbackLanguage.clear();
        AppName.clear();
        SetInstallTranslatorsHook(nullptr);
        SetLanguageInformationHook(nullptr);
    }

    void TearDown() override { std::filesystem::remove_all(FRoot); }

    static void WriteText(const std::filesystem::path& fileName, const std::string& text)
    {
        std::filesystem::create_directories(fileName.parent_path());
        std::ofstream(fileName, std::ios::binary) << text;
    }

    static std::string ReadText(const std::filesystem::path& fileName) { return FileText(fileName); }

    std::filesystem::path LanguageFile(const std::string& name) const
    {
        return FRoot / "program" / "languages" / name;
    }

    // A .po file whose entries are (identifier, English, translation) triples, after a two-line header
    // declaring UTF-8 and two plural forms.
    static std::string PoText(std::initializer_list<std::array<const char*, 3>> entries)
    {
        std::string text = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n"
                           "Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n";
        for (const auto& [identifier, english, translation] : entries)
            text += PoEntry(identifier, english, translation);
        return text;
    }

    // One entry of a .po file, after an empty line.
    static std::string PoEntry(const char* identifier, const char* english, const char* translation)
    {
        return std::string("\n#: ") + identifier + "\nmsgid \"" + english + "\"\nmsgstr \"" + translation +
            "\"\n";
    }
};
