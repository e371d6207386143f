#include "settings/PascalFormat.h"
#include "settings/PoFile.h"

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

TEST(ShippedTranslations, JapaneseFileTranslatesTheLanguagesTexts)
{
    const TPoFile po((std::filesystem::path(KZEB_SOURCE_DIR) / "languages" / "KzebViewer.jp.po").string());
    ASSERT_TRUE(po.Loaded());
    EXPECT_NE(po.Translate("languages.rstheapplicationwillne", ""), "");
    const std::string missingFile = po.Translate("languages.rsthetranslationfilepo", "");
    EXPECT_NE(PascalFormat(missingFile, {"KzebViewer", "jp"}).find("KzebViewer.jp.po"), std::string::npos);
}

} // namespace
