#include "settings/PoFile.h"
#include "settings/TextFormat.h"

#include "SettingsTestEnvironment.h"

#include <gtest/gtest.h>

namespace {

class PoFileTest : public SettingsTestEnvironment {
protected:
    TPoFile Read(const std::string& text)
    {
        const auto fileName = FRoot / "test.po";
        WriteText(fileName, text);
        return TPoFile(fileName.string());
    }
};

TEST_F(PoFileTest, ReadsMultiLineAndEscapedStrings)
{
    const TPoFile po = Read("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                            "#: unit.rsfirst\n"
                            "msgid \"\"\n\"Line one\\n\"\n\"tab\\there \\\"quoted\\\" back\\\\slash\"\n"
                            "msgstr \"\"\n\"Zeile eins\\n\"\n\"Tab\\thier \\\"zitiert\\\"\"\n");
    ASSERT_TRUE(po.Loaded());
    const std::string english = "Line one\ntab\there \"quoted\" back\\slash";
    const std::string translated = "Zeile eins\nTab\thier \"zitiert\"";
    EXPECT_EQ(po.Translate("unit.rsfirst", "other"), translated);
    EXPECT_EQ(po.Translate("unit.unknown", english), translated);
}

TEST_F(PoFileTest, FindsByIdentifierFirstThenByEnglish)
{
    const TPoFile po = Read(PoText({{"unit.rsa", "Alpha", "A-translated"}, {"unit.rsb", "Beta", ""},
                                {"Form.Caption", "Gamma", "G-translated"}}) +
        "\n#, fuzzy\n#: unit.rsfuzzy\nmsgid \"Fuzzy\"\nmsgstr \"F-translated\"\n"
        "\n#: unit.rsmany other.rsmany\nmsgid \"Many\"\nmsgstr \"M-translated\"\n"
        "\n#~ msgid \"Old\"\n#~ msgstr \"O-translated\"\n");
    struct {
        const char* identifier;
        const char* english;
        const char* expected;
    } const cases[] = {
        {"unit.rsa", "Alpha", "A-translated"},
        {"UNIT.RSA", "ignored", "A-translated"}, // identifiers compare in lower case
        {"unit.none", "Alpha", "A-translated"},  // no identifier: by English text
        {"unit.rsb", "Alpha", ""}, // found by identifier, empty translation: no fallback to English
        {"unit.none", "Beta", ""},
        {"form.caption", "x", "G-translated"},
        {"unit.rsfuzzy", "Fuzzy", ""},
        {"other.rsmany", "x", "M-translated"},
        {"unit.old", "Old", ""},
        {"unit.none", "", ""},
        {"unit.none", "Unknown", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(po.Translate(c.identifier, c.english), c.expected) << c.identifier << " / " << c.english;
}

TEST_F(PoFileTest, BrokenFilesAreReadAsFarAsTheyCanBeAndMissingOnesGiveNoEntries)
{
    const TPoFile broken = Read("msgid \"unterminated\nmsgstr 12\n#: a.b\nmsgid \"A\"\nmsgstr \"B\"\n");
    EXPECT_EQ(broken.Translate("a.b", "A"), "B");
    const TPoFile garbage = Read("\xff\xfe garbage [[[\n\0\1\2");
    EXPECT_EQ(garbage.Translate("a.b", "A"), "");
    const TPoFile missing((FRoot / "missing.po").string());
    EXPECT_FALSE(missing.Loaded());
    EXPECT_EQ(missing.Translate("a.b", "A"), "");
}

// A translator's slip, or a file added by someone else: an entry whose placeholders do not fit its
// English text translates nothing, and is named once where whoever installed the file can see it.
TEST_F(PoFileTest, EntriesWhosePlaceholdersDoNotFitAreNotUsedAndNamedOnce)
{
    testing::internal::CaptureStderr();
    const TPoFile po = Read(PoText({{"unit.rsgood", "File %s", "ファイル %s"},
        {"unit.rsconversion", "Folder %s", "フォルダ %d"}, {"unit.rsqtstyle", "Set %s", "セット %1"},
        {"unit.rswidth", "Tab %s", "%2000000000s"}, {"unit.rsstar", "Name %s", "%*s"},
        {"unit.rsmissing", "Stream %s", "ストリーム"}, {"unit.rsextra", "No file %d", "%d %s"}}));
    const std::string reported = testing::internal::GetCapturedStderr();

    EXPECT_EQ(po.Translate("unit.rsgood", ""), "ファイル %s");
    for (const char* identifier : {"unit.rsconversion", "unit.rsqtstyle", "unit.rswidth", "unit.rsstar",
             "unit.rsmissing", "unit.rsextra"}) {
        EXPECT_EQ(po.Translate(identifier, ""), "") << identifier;
        const std::string named = std::string("\"") + identifier + "\"";
        const auto first = reported.find(named);
        EXPECT_NE(first, std::string::npos) << identifier << " not named in:\n" << reported;
        EXPECT_EQ(reported.find(named, first + 1), std::string::npos) << identifier << " named twice";
    }
    EXPECT_EQ(reported.find("unit.rsgood"), std::string::npos);
}

// Every unit translates from the same reading of a file: a large file costs its parse once per start.
TEST_F(PoFileTest, SharedReadingIsParsedOnceUntilTheFileChanges)
{
    const auto fileName = (FRoot / "shared.po").string();
    WriteText(fileName, PoText({{"unit.rsa", "Alpha", "A1"}}));
    const std::shared_ptr<const TPoFile> first = SharedPoFile(fileName);
    EXPECT_EQ(SharedPoFile(fileName), first);
    EXPECT_EQ(first->Translate("unit.rsa", ""), "A1");

    WriteText(fileName, PoText({{"unit.rsa", "Alpha", "A-two"}}));
    const std::shared_ptr<const TPoFile> changed = SharedPoFile(fileName);
    EXPECT_NE(changed, first);
    EXPECT_EQ(changed->Translate("unit.rsa", ""), "A-two");
}

// The shipped files pass the check that every translation file is read with: nothing is named.
TEST(ShippedTranslations, EveryEntryFitsItsEnglishText)
{
    int files = 0;
    for (const auto& entry :
        std::filesystem::directory_iterator(std::filesystem::path(KZEB_SOURCE_DIR) / "languages")) {
        if (entry.path().extension() != ".po")
            continue;
        ++files;
        testing::internal::CaptureStderr();
        const TPoFile po(entry.path().string());
        EXPECT_TRUE(po.Loaded()) << entry.path();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << entry.path();
    }
    EXPECT_GE(files, 3);
}

TEST(ShippedTranslations, JapaneseFileTranslatesTheLanguagesTexts)
{
    const TPoFile po((std::filesystem::path(KZEB_SOURCE_DIR) / "languages" / "KzebViewer.jp.po").string());
    ASSERT_TRUE(po.Loaded());
    EXPECT_NE(po.Translate("languages.rstheapplicationwillne", ""), "");
    const std::string missingFile = po.Translate("languages.rsthetranslationfilepo", "");
    EXPECT_NE(FormatText(missingFile, {"KzebViewer", "jp"}).find("KzebViewer.jp.po"), std::string::npos);
}

} // namespace
