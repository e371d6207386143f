// The program's .po reader against GNU's own (libgettextpo): the same entries, texts, references and
// flags, on the shipped files and on a file that holds every form msgfmt accepts; and where it places an
// entry and what it refuses in it.
#include "settings/PoReader.h"

#include "tests/support/FileText.h"
#include "tests/support/GettextPoFile.h"
#include "tests/support/ShippedTranslations.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

std::vector<TPoEntry> ReadEntries(std::string_view text)
{
    std::vector<TPoEntry> entries;
    ReadPoEntries(text, [&entries](TPoEntry& entry) {
        entries.push_back(std::move(entry));
        return true;
    });
    return entries;
}

// Every entry of the file is read alike by both readers, and neither finds a fault.
void ExpectReadAsGettextReadsIt(const std::filesystem::path& fileName)
{
    const TGettextFile expected = ReadWithGettext(fileName.string());
    ASSERT_TRUE(expected.Read) << fileName;
    EXPECT_TRUE(expected.Errors.empty()) << ::testing::PrintToString(expected.Errors);
    const std::vector<TPoEntry> entries = ReadEntries(FileText(fileName));
    ASSERT_EQ(entries.size(), expected.Entries.size()) << fileName;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TPoEntry& entry = entries[i];
        const TGettextEntry& reference = expected.Entries[i];
        const std::string where = fileName.filename().string() + ":" + std::to_string(entry.Line);
        EXPECT_FALSE(entry.Fault) << where << ": " << entry.Fault->What;
        EXPECT_EQ(entry.Context, reference.Context) << where;
        EXPECT_EQ(entry.English, reference.English) << where;
        ASSERT_FALSE(entry.Translations.empty()) << where;
        EXPECT_EQ(entry.Translations.front(), reference.Translation) << where;
        EXPECT_EQ(entry.References, reference.References) << where;
        EXPECT_EQ(entry.Fuzzy, reference.Fuzzy) << where;
        EXPECT_EQ(entry.Obsolete, reference.Obsolete) << where;
    }
}

TEST(PoReader, ReadsTheShippedFilesAsGettextDoes)
{
    const std::vector<std::filesystem::path> files = ShippedTranslationFiles();
    for (const std::filesystem::path& file : files)
        ExpectReadAsGettextReadsIt(file);
    EXPECT_GE(files.size(), 3u);
}

// Comments of every kind, escapes, strings split over lines and keywords alone on theirs, flags written
// in several ways, previous texts, a context, plural forms, a string continued by a backslash, an obsolete
// entry with its previous text.
const char* const EveryAcceptedForm = R"(# translator comment
#. extracted comment
msgid ""
msgstr ""
"Project-Id-Version: sample\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\n"

#: unit.plain
msgid "Plain"
msgstr "プレーン"

#: unit.escapes
msgid "Escapes"
msgstr "\a\b\f\n\r\t\v\\\"\101\x42\x043\1014\343\201\202"

#: unit.split other.unit:12
#, c-format, no-wrap
msgid ""
"Split "
"English"
msgstr "分割" "された"

#:unit.spaced
msgid
"Own line"
msgstr
"別の行"

#, fuzzy
#: unit.fuzzy
msgid "Fuzzy"
msgstr "曖昧"

#,c-format fuzzy,no-wrap
msgid "Fuzzy too"
msgstr "これも"

#| msgctxt "old menu"
#| msgid "Old "
#| "text"
#| msgid_plural "Old texts"
msgctxt "menu"
msgid "Context"
msgstr "文脈"

msgid "Plural"
msgid_plural "Plurals"
msgstr[0] "複数0"
msgstr[1] "複数1"

#: unit.continued
msgid "Continued"
msgstr "続き\
です"

#: unit.obsolete
#~| msgid "Older"
#~ msgid "Obsolete"
#~ msgstr "廃止"
)";

TEST(PoReader, ReadsEveryFormMsgfmtAcceptsAsGettextDoes)
{
    const TTempDirectory folder;
    std::ofstream(folder.File("sample.po"), std::ios::binary) << EveryAcceptedForm;
    ExpectReadAsGettextReadsIt(folder.File("sample.po"));

    const std::vector<TPoEntry> entries = ReadEntries(EveryAcceptedForm);
    ASSERT_EQ(entries.size(), 11u);
    EXPECT_EQ(entries[2].Translations.front(), "\a\b\f\n\r\t\v\\\"ABCA4あ");
    EXPECT_EQ(entries[8].EnglishPlural, "Plurals");
    EXPECT_EQ(entries[8].Translations, (std::vector<std::string>{"複数0", "複数1"}));
}

// Lines ending in CR LF read as lines ending in LF (libgettextpo keeps the CR in a reference at the end
// of a line, which would name no text of the program). Only a backslash before the line end continues
// no string there: msgfmt refuses it too.
TEST(PoReader, CrLfLinesReadAsLfLines)
{
    std::string crlf = EveryAcceptedForm;
    for (auto at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2))
        crlf.insert(at, "\r");
    const std::vector<TPoEntry> lf = ReadEntries(EveryAcceptedForm);
    const std::vector<TPoEntry> read = ReadEntries(crlf);
    ASSERT_EQ(read.size(), lf.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].Fault.has_value(), lf[i].English == "Continued") << read[i].Line;
        EXPECT_EQ(read[i].English, lf[i].English);
        EXPECT_EQ(read[i].References, lf[i].References);
        EXPECT_EQ(read[i].Line, lf[i].Line);
    }
    // The header's strings end in "\n" written inside them, before the CR.
    EXPECT_EQ(DeclaredCharset(read[0]), "UTF-8");
}

// Each entry is placed at its msgid's line and a fault at its own line, lines joined by a backslash at
// their end counted. Anything out of place between an entry's strings and the next entry belongs to that
// entry; before an entry's msgid it belongs to the entry of that msgid, and where no msgid follows it makes
// an entry of its own. Reading goes on at the next entry; the header is the first entry with an empty msgid
// and no context.
TEST(PoReader, PlacesEntriesAndFaultsByLine)
{
    const std::vector<TPoEntry> entries = ReadEntries("stray words\n"               // 1
                                                      "#: a.first\n"                // 2
                                                      "msgid \"First\"\n"           // 3
                                                      "msgstr \"bad \\q\"\n"        // 4
                                                      "\"rest\"\n"                  // 5
                                                      "msgctxt \"c\"\n"             // 6
                                                      "msgid \"\"\n"                // 7
                                                      "msgstr \"with context\" x\n" // 8
                                                      "\n"                          // 9
                                                      "msgid \"\"\n"                // 10
                                                      "msgstr \"charset=UTF-8\"\n"  // 11
                                                      "#: a.joined \\\n"            // 12
                                                      "b.joined\n"                  // 13
                                                      "msg\\\nid \"Jo\\\nined\"\n"  // 14 to 16
                                                      "msgstr \"bad \\q\"\n"        // 17
                                                      "msgid \"Last\"\n"            // 18
                                                      "msgstr \"unterminated\n"     // 19
                                                      "msgctxt \"dangling\"\n");    // 20
    struct {
        std::size_t Line;
        std::size_t FaultLine; // 0: none
        const char* Fault;
    } const expected[] = {
        {3, 1, "syntax error"},
        {7, 8, "syntax error"},
        {10, 0, ""},
        {14, 17, "invalid escape sequence \\q"},
        {18, 19, "unterminated string"},
        {0, 21, "syntax error"},
    };
    ASSERT_EQ(entries.size(), std::size(expected));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].Line, expected[i].Line) << i;
        EXPECT_EQ(entries[i].Fault.has_value(), expected[i].FaultLine != 0) << i;
        if (entries[i].Fault) {
            EXPECT_EQ(entries[i].Fault->Line, expected[i].FaultLine) << i;
            EXPECT_EQ(entries[i].Fault->What, expected[i].Fault) << i;
        }
    }
    EXPECT_EQ(entries[0].References, std::vector<std::string>{"a.first"});
    EXPECT_EQ(entries[0].English, "First");
    EXPECT_EQ(entries[1].Context, "c");
    EXPECT_EQ(entries[3].References, (std::vector<std::string>{"a.joined", "b.joined"}));
    EXPECT_EQ(entries[3].English, "Joined");
    EXPECT_FALSE(IsPoHeader(entries[1]));
    EXPECT_TRUE(IsPoHeader(entries[2]));
    EXPECT_EQ(DeclaredCharset(entries[2]), "UTF-8");
    EXPECT_EQ(entries[5].Context, "dangling");
}

} // namespace
