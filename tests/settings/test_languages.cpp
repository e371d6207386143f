/*
 * Tests how the viewer picks its language and fallback and applies their .po files to registered
 * texts. ReadLanguageSettings takes the stored pair from the per-user INTERNATIONALISATION
 * section; otherwise it takes the pair from LC_ALL, LC_MESSAGES or LANG and stores it.
 * TranslateUnit and LoadTranslation then look for files named application.code.po, first for the
 * language and then for the fallback. SetLanguage stores a choice and reports through the
 * information hook. The fixture resets every test text to English and records both hooks' calls in
 * vectors, so each test can check what was shown and installed.
 */
#include "settings/IniFile.h"
#include "settings/Languages.h"
#include "settings/ResourceStrings.h"
#include "settings/Settings.h"

#include "SettingsTestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Texts of a unit of this test, registered as every unit registers its texts.
TResourceString rsOnlyInLanguage{"testunit.rsonlyinlanguage", "Only in language"};
TResourceString rsInBoth{"testunit.rsinboth", "In both"};
TResourceString rsOnlyInFallback{"testunit.rsonlyinfallback", "Only in fallback"};
TResourceString rsEmptyInLanguage{"testunit.rsemptyinlanguage", "Empty in language"};
TResourceString rsInNeither{"testunit.rsinneither", "In neither"};
// It shares its English text with rsInBoth under another unit's prefix, so a translation of one
// unit must not reach it.
TResourceString rsOtherUnit{"otherunit.rsinboth", "In both"};
// These texts are globals that outlive each test, so SetUp walks this list to undo earlier
// translations.
TResourceString* const TestTexts[] = {
    &rsOnlyInLanguage, &rsInBoth, &rsOnlyInFallback, &rsEmptyInLanguage, &rsInNeither, &rsOtherUnit};

class LanguagesTest : public SettingsTestEnvironment {
protected:
    std::vector<std::string> FInformation;
    std::vector<std::pair<std::string, std::vector<std::string>>> FInstalled;

    void SetUp() override
    {
        SettingsTestEnvironment::SetUp();
        for (TResourceString* text : TestTexts)
            text->SetText(text->English());
        InitialiseLanguages();
        // The hooks record their calls instead of showing or installing anything; tests check both
        // the count and the content.
        SetLanguageInformationHook([this](const std::string& text) { FInformation.push_back(text); });
        SetInstallTranslatorsHook([this](const std::string& form, const std::vector<std::string>& toolkit) {
            FInstalled.emplace_back(form, toolkit);
        });
    }

    // An empty value here counts as a missing half, which makes ReadLanguageSettings fall back to
    // the environment.
    void StoreLanguages(const std::string& language, const std::string& fallback) const
    {
        TIniFile ini(PerUserSettingsFileName());
        ini.WriteString("INTERNATIONALISATION", "Language", language);
        ini.WriteString("INTERNATIONALISATION", "FallbackLanguage", fallback);
    }

    std::pair<std::string, std::string> StoredLanguages() const
    {
        const TIniFile ini(PerUserSettingsFileName());
        return {ini.ReadString("INTERNATIONALISATION", "Language", ""),
            ini.ReadString("INTERNATIONALISATION", "FallbackLanguage", "")};
    }

    // The language file lacks rsonlyinfallback and leaves rsemptyinlanguage empty, so the fallback
    // supplies F3 and F4, while L2 beats F2 for rsinboth.
    void WriteLanguageAndFallbackFiles() const
    {
        WriteText(LanguageFile("KzebViewer.jp.po"),
            PoText({{"testunit.rsonlyinlanguage", "Only in language", "L1"},
                {"testunit.rsinboth", "In both", "L2"},
                {"testunit.rsemptyinlanguage", "Empty in language", ""}}));
        WriteText(LanguageFile("KzebViewer.ja.po"),
            PoText({{"testunit.rsinboth", "In both", "F2"},
                {"testunit.rsonlyinfallback", "Only in fallback", "F3"},
                {"testunit.rsemptyinlanguage", "Empty in language", "F4"}}));
    }
};

TEST_F(LanguagesTest, LanguageComesFromTheEnvironmentAndIsStored)
{
    // LC_ALL takes precedence over LC_MESSAGES, which takes precedence over LANG, and an empty
    // value counts as unset. The fallback is the code before "_": "ja_JP.UTF-8" gives "ja", while
    // "C" stays "C".
    struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
        const char* fallback;
    } const cases[] = {
        {nullptr, nullptr, "ja_JP.UTF-8", "ja_JP.UTF-8", "ja"},
        {"", "", "ja_JP.UTF-8", "ja_JP.UTF-8", "ja"},
        {"de_DE.UTF-8", "fr_FR", "ja_JP.UTF-8", "de_DE.UTF-8", "de"},
        {nullptr, "fr_FR", "ja_JP.UTF-8", "fr_FR", "fr"},
        {nullptr, nullptr, "C", "C", "C"},
    };
    for (const auto& c : cases) {
        // Without a stored file, every case has to come from the environment and then be written
        // back.
        std::filesystem::remove(PerUserSettingsFileName());
        for (const auto& [name, value] :
            {std::pair{"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}})
            value ? setenv(name, value, 1) : unsetenv(name);
        // Starting from "stale" proves that both outputs are overwritten.
        std::string language = "stale", fallback = "stale";
        ReadLanguageSettings(language, fallback);
        EXPECT_EQ(language, c.language);
        EXPECT_EQ(fallback, c.fallback);
        EXPECT_EQ(StoredLanguages(), std::make_pair(std::string(c.language), std::string(c.fallback)));
    }
}

TEST_F(LanguagesTest, StoredChoiceWinsUnlessHalfOfItIsMissing)
{
    setenv("LANG", "ja_JP.UTF-8", 1);
    std::string language, fallback;
    StoreLanguages("jp", "en");
    ReadLanguageSettings(language, fallback);
    EXPECT_EQ(std::make_pair(language, fallback), std::make_pair(std::string("jp"), std::string("en")));

    // With half the pair missing, the stored choice is dropped and replaced by the environment's
    // pair.
    StoreLanguages("jp", "");
    ReadLanguageSettings(language, fallback);
    EXPECT_EQ(
        std::make_pair(language, fallback), std::make_pair(std::string("ja_JP.UTF-8"), std::string("ja")));
    EXPECT_EQ(StoredLanguages(), std::make_pair(std::string("ja_JP.UTF-8"), std::string("ja")));
}

TEST_F(LanguagesTest, UnitTextsTakeTheLanguageFirstAndTheFallbackFillsGaps)
{
    WriteLanguageAndFallbackFiles();
    StoreLanguages("jp", "ja");
    TranslateUnit("KzebViewer", "TestUnit");
    EXPECT_EQ(AppName, "KzebViewer");
    EXPECT_EQ(Language, "jp");
    EXPECT_EQ(rsOnlyInLanguage.Text(), "L1");
    EXPECT_EQ(rsInBoth.Text(), "L2");
    EXPECT_EQ(rsOnlyInFallback.Text(), "F3");
    EXPECT_EQ(rsEmptyInLanguage.Text(), "F4");
    EXPECT_EQ(rsInNeither.Text(), "In neither");
    EXPECT_EQ(rsOtherUnit.Text(), "In both"); // another unit's text waits for its own TranslateUnit
    // The form translator uses the language's file only; the toolkit files are those that exist.
    ASSERT_EQ(FInstalled.size(), 1u);
    // Only the language's file is installed for the forms, and the toolkit list is empty because
    // no lclstrconsts file exists.
    EXPECT_EQ(FInstalled[0].first, LanguageFile("KzebViewer.jp.po").string());
    EXPECT_TRUE(FInstalled[0].second.empty());
}

TEST_F(LanguagesTest, FallbackFileAloneServesFormsAndUnits)
{
    WriteLanguageAndFallbackFiles();
    std::filesystem::remove(LanguageFile("KzebViewer.jp.po"));
    // Toolkit files exist for both codes, and both are passed on, the fallback's first.
    WriteText(LanguageFile("lclstrconsts.ja.po"), PoText({{"lclstrconsts.rsmbok", "OK", "TK"}}));
    WriteText(LanguageFile("lclstrconsts.jp.po"), PoText({{"lclstrconsts.rsmbok", "OK", "TK2"}}));
    StoreLanguages("jp", "ja");
    EXPECT_TRUE(LoadTranslation("KzebViewer"));
    ASSERT_EQ(FInstalled.size(), 1u);
    EXPECT_EQ(FInstalled[0].first, LanguageFile("KzebViewer.ja.po").string());
    EXPECT_EQ(FInstalled[0].second,
        (std::vector<std::string>{
            LanguageFile("lclstrconsts.ja.po").string(), LanguageFile("lclstrconsts.jp.po").string()}));
    TranslateUnit("KzebViewer", "testunit");
    EXPECT_EQ(rsInBoth.Text(), "F2");
    // With the language's file removed, a text found only there stays English.
    EXPECT_EQ(rsOnlyInLanguage.Text(), "Only in language");
}

TEST_F(LanguagesTest, NoFileForEitherCodeInstallsNothing)
{
    StoreLanguages("xx", "yy");
    // LoadTranslation returns false when neither code has a file, and the hook is never called.
    EXPECT_FALSE(LoadTranslation("KzebViewer"));
    EXPECT_TRUE(FInstalled.empty());
}

TEST_F(LanguagesTest, WithoutAnyLanguageEveryUnitTriesAgain)
{
    TranslateUnit("KzebViewer", "testunit");
    // No language is found here, so the next TranslateUnit reads the settings again instead of
    // keeping the empty choice.
    EXPECT_EQ(Language, "");
    WriteLanguageAndFallbackFiles();
    setenv("LANG", "jp", 1);
    TranslateUnit("KzebViewer", "testunit");
    EXPECT_EQ(Language, "jp");
    EXPECT_EQ(rsOnlyInLanguage.Text(), "L1");
}

TEST_F(LanguagesTest, ChoosingALanguageWithoutItsFileNamesTheMissingFile)
{
    AppName = "KzebViewer";
    // The choice is stored even though its file is missing; the message names the file that was
    // looked for.
    SetLanguage("en", "en");
    ASSERT_EQ(FInformation.size(), 1u);
    EXPECT_EQ(FInformation[0],
        "The translation file (KzebViewer.en.po) does not seem to exist.  Reinstalling the application may "
        "help.");
    EXPECT_EQ(StoredLanguages(), std::make_pair(std::string("en"), std::string("en")));
}

TEST_F(LanguagesTest, ChoosingALanguageAnnouncesTheRestartInTheNewLanguage)
{
    WriteText(LanguageFile("KzebViewer.jp.po"),
        PoText({{"languages.rstheapplicationwillne",
            "The application will need to be restarted for the language change to take effect.",
            "Restart (jp)"}}));
    AppName = "KzebViewer";
    SetLanguage("jp", "jp");
    ASSERT_EQ(FInformation.size(), 1u);
    // The announcement arrives already translated, so SetLanguage applies the new file before it
    // reports.
    EXPECT_EQ(FInformation[0], "Restart (jp)");
    // Put the shared text back for the other tests of this program.
    SetLanguage("en", "en");
    // RegisteredResourceStrings also covers texts outside this test, such as the languages unit's
    // own message.
    for (TResourceString* text : RegisteredResourceStrings())
        text->SetText(text->English());
}

TEST_F(LanguagesTest, ChoiceIsLostWhenTheSettingsCannotBeWritten)
{
    // A directory at the settings file's path makes the write fail.
    std::filesystem::create_directories(PerUserSettingsFileName()); // a folder where the file should be
    WriteLanguageAndFallbackFiles();
    setenv("LANG", "ja_JP.UTF-8", 1);
    AppName = "KzebViewer";
    SetLanguage("jp", "jp");
    // The unstored choice gives way to the environment's language and its fallback, whose file is
    // then installed.
    EXPECT_EQ(Language, "ja_JP.UTF-8");
    EXPECT_EQ(FallbackLanguage, "ja");
    ASSERT_EQ(FInstalled.size(), 1u);
    EXPECT_EQ(FInstalled[0].first, LanguageFile("KzebViewer.ja.po").string());
    // Not "restart to take effect": a restart would bring the environment's language again.
    ASSERT_EQ(FInformation.size(), 1u);
    EXPECT_EQ(FInformation[0],
        "The language choice could not be stored: the settings file " + PerUserSettingsFileName() +
            " cannot be written.");
}

TEST_F(LanguagesTest, StartCreatesThePerUserDirectory)
{
    // Removing the whole configuration tree shows that InitialiseLanguages recreates the per-user
    // directory itself.
    std::filesystem::remove_all(FRoot / "config");
    InitialiseLanguages();
    EXPECT_TRUE(std::filesystem::is_directory(PerUserConfigDirectory()));
}

} // namespace
