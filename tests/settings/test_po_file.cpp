// Which entries of a .po file translate, how a program text finds its translation, and what is named on
// standard error.
#include "settings/PoFile.h"
#include "settings/TextFormat.h"

#include "SettingsTestEnvironment.h"
#include "tests/support/GettextPoFile.h"
#include "tests/support/RowNames.h"
#include "tests/support/ShippedTranslations.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

class PoFileTest : public SettingsTestEnvironment {
public:
    // The tables' files are written before any test runs.
    using SettingsTestEnvironment::PoEntry;
    using SettingsTestEnvironment::PoText;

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
    testing::internal::CaptureStderr(); // the repeated msgids are named; what is named is tested below
    const TPoFile po =
        Read(PoText({{"unit.rsa", "Alpha", "A-translated"}, {"unit.rsb", "Beta", ""},
                 {"Form.Caption", "Gamma", "G-translated"}, {"unit.rsunfit", "Folder %s", "フォルダ %d"},
                 {"unit.rstwice", "Twice", "T1"}, {"unit.rstwice", "Twice", "T2"}}) +
            "\n#, fuzzy\n#: unit.rsfuzzy\nmsgid \"Fuzzy\"\nmsgstr \"F-translated\"\n"
            "\n#: unit.rsmany other.rsmany\nmsgid \"Many\"\nmsgstr \"M-translated\"\n"
            "\n#~ msgid \"Old\"\n#~ msgstr \"O-translated\"\n"
            // a fuzzy entry, then a finished one for the same text
            "\n#, fuzzy\n#: unit.rstitle\nmsgid \"Viewer\"\nmsgstr \"FUZZY Viewer\"\n"
            "\n#: unit.rstitle\nmsgid \"Viewer\"\nmsgstr \"V-translated\"\n"
            "\n#, fuzzy\n#: unit.rsfuzzyplural\nmsgid \"File\"\nmsgid_plural \"Files\"\n"
            "msgstr[0] \"File-0\"\nmsgstr[1] \"File-1\"\n"
            "\n#: unit.rsplural\nmsgid \"Set\"\nmsgid_plural \"Sets\"\nmsgstr[0] \"Set-0\"\nmsgstr[1] "
            "\"Set-1\"\n");
    testing::internal::GetCapturedStderr();
    struct {
        const char* identifier;
        const char* english;
        const char* expected;
    } const cases[] = {
        {"unit.rsa", "Alpha", "A-translated"},
        {"UNIT.RSA", "ignored", "A-translated"}, // identifiers compare in lower case
        {"unit.none", "Alpha", "A-translated"},  // no identifier: by English text
        {"unit.rsb", "Alpha", ""}, // found by identifier, empty translation: no fallback to English
        {"unit.none", "Beta", ""}, {"form.caption", "x", "G-translated"}, {"unit.rsfuzzy", "Fuzzy", ""},
        {"other.rsmany", "x", "M-translated"}, {"unit.old", "Old", ""}, {"unit.none", "", ""},
        {"unit.none", "Unknown", ""},
        // placeholders that do not fit: unused by identifier and by English text alike (the forms' way)
        {"unit.rsunfit", "Folder %s", ""}, {"unit.none", "Folder %s", ""},
        // a fuzzy entry is never used, whatever follows it; of two finished ones the first stands
        {"unit.rstitle", "Viewer", "V-translated"}, {"unit.none", "Viewer", "V-translated"},
        {"unit.rstwice", "Twice", "T1"}, {"unit.none", "Twice", "T1"}, {"unit.rsfuzzyplural", "File", ""},
        {"unit.none", "File", ""},
        {"unit.rsplural", "Set", "Set-0"}, // a plural entry translates by its first form
    };
    for (const auto& c : cases)
        EXPECT_EQ(po.Translate(c.identifier, c.english), c.expected) << c.identifier << " / " << c.english;
}

TEST_F(PoFileTest, BrokenFilesAreReadAsFarAsTheyCanBeAndMissingOnesGiveNoEntries)
{
    testing::internal::CaptureStderr();
    const TPoFile broken =
        Read(PoText({}) + "msgid \"unterminated\nmsgstr 12\n#: a.b\nmsgid \"A\"\nmsgstr \"B\"\n");
    EXPECT_EQ(broken.Translate("a.b", "A"), "B");
    const char garbageBytes[] = "\xff\xfe garbage [[[\n\0\1\2";
    const TPoFile garbage = Read(std::string(garbageBytes, sizeof garbageBytes - 1));
    EXPECT_EQ(garbage.Translate("a.b", "A"), "");
    EXPECT_FALSE(garbage.Loaded());
    testing::internal::GetCapturedStderr();
    const TPoFile missing((FRoot / "missing.po").string());
    EXPECT_FALSE(missing.Loaded());
    EXPECT_EQ(missing.Translate("a.b", "A"), "");
}

// A translator's slip, or a file added by someone else: a translation that does not fit how its text is
// used translates nothing, and is named once where whoever installed the file can see it.
TEST_F(PoFileTest, TranslationsMustFitHowTheirTextIsUsed)
{
    const struct {
        const char* identifier;
        const char* english;
        const char* translation;
        bool used;
    } cases[] = {
        {"unit.rsgood", "File %s", "ファイル %s", true},
        {"unit.rsconversion", "Folder %s", "フォルダ %d", false},
        {"unit.rsqtstyle", "Set %s", "セット %1", false},
        {"unit.rswidth", "Tab %s", "%2000000000s", false},
        {"unit.rsstar", "Name %s", "%*s", false},
        {"unit.rsstarwidth", "[%*d]", "[%d]", false}, // a "*" takes an argument too
        {"unit.rsstarkept", "Pages [%*d]", "[%*d] ページ", true},
        {"unit.rsmissing", "Stream %s", "ストリーム", false},
        {"unit.rsextra", "Files: %d", "%d %d", false},
        {"unit.rspercent", "%d%% done", "%d% 完了", false}, // in a formatted text "%" is written "%%"
        {"unit.rslonepercent", "Done: %d", "完了: %d %", false},
        // texts that are only shown, never formatted: any characters
        {"unit.rsratio", "Ratio (%)", "割合 (%)", true},
        {"unit.rszoom", "Zoom 100%", "ズーム 100% 表示", true},
        {"unit.rsnofile", "No file", "%s", true},
    };
    std::string text = PoText({});
    for (const auto& c : cases)
        text += PoEntry(c.identifier, c.english, c.translation);
    testing::internal::CaptureStderr();
    const TPoFile po = Read(text);
    const std::string reported = testing::internal::GetCapturedStderr();

    for (const auto& c : cases) {
        EXPECT_EQ(po.Translate(c.identifier, c.english), c.used ? c.translation : "") << c.identifier;
        const std::string named = std::string("\"") + c.identifier + "\"";
        const auto first = reported.find(named);
        EXPECT_EQ(first != std::string::npos, !c.used) << c.identifier << " in:\n" << reported;
        if (first != std::string::npos) {
            EXPECT_EQ(reported.find(named, first + 1), std::string::npos) << c.identifier << " named twice";
        }
    }
}

// An entry found by identifier may have been written for an older English text: a translation is held
// to the program's own English text where it is applied, not only to the entry's msgid.
TEST_F(PoFileTest, ATranslationMustFitTheProgramsEnglishTextWhereItIsApplied)
{
    const TPoFile po = Read(PoText({{"unit.rscount", "Frames: %d", "フレーム数: %d"}}));
    testing::internal::CaptureStderr();
    EXPECT_EQ(po.Translate("unit.rscount", "Frames: %d"), "フレーム数: %d");
    EXPECT_EQ(po.Translate("unit.rscount", "Frame count: %d"), "フレーム数: %d"); // reworded, same arguments
    EXPECT_EQ(po.Translate("unit.rscount", "Frames: %s"), "");
    EXPECT_EQ(po.Translate("UNIT.RSCOUNT", "Frames: %s"), "");
    EXPECT_EQ(po.Translate("unit.rscount", "Frames: %d of %d"), "");
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_EQ(reported,
        (FRoot / "test.po").string() +
            ":5: the translation of \"unit.rscount\" is not used: its placeholders do not fit the program's "
            "English text \"Frames: %s\"\n");
}

// Of entries with the same msgid (and msgctxt) the first usable one stands, and each later one is named.
TEST_F(PoFileTest, RepeatedEntriesAreNamedAndTheFirstUsableOneStands)
{
    testing::internal::CaptureStderr();
    const TPoFile po = Read(PoText({}) +
        "\n#, fuzzy\nmsgid \"Viewer\"\nmsgstr \"FUZZY Viewer\"\n" // msgid at line 5
        "\n#: unit.rstitle\nmsgid \"Viewer\"\nmsgstr \"V1\"\n"    // line 9
        "\nmsgid \"Viewer\"\nmsgstr \"V2\"\n"                     // line 12
        "\nmsgctxt \"menu\"\nmsgid \"Viewer\"\nmsgstr \"V3\"\n"); // another context: no repeat
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_EQ(po.Translate("unit.rstitle", "Viewer"), "V1");
    EXPECT_EQ(po.Translate("unit.none", "Viewer"), "V1");
    const std::string file = (FRoot / "test.po").string();
    EXPECT_EQ(reported,
        file + ":9: \"unit.rstitle\" repeats the English text of line 5: the first usable entry stands\n" +
            file + ":12: \"Viewer\" repeats the English text of line 5: the first usable entry stands\n");
}

// One entry, as msgfmt reads it: used, or refused (the English text stands) and named with its line.
struct TEntryCase {
    const char* What;
    std::string Entry;       // written after the header, from line 4 on
    const char* Translation; // what "unit.rstest" translates "Test" to
    int Line = 0;            // where the refusal is named; 0: nothing is named
    const char* Reason = "";
    // Refused though msgfmt accepts it: a byte it keeps would cut the text short or show as garbage.
    bool BeyondMsgfmt = false;
    // The entry runs on up to the next msgid, as msgfmt reads it: the next entry is refused with it.
    bool TakesTheNextEntry = false;
};

void PrintTo(const TEntryCase& c, std::ostream* out) { *out << c.What; }

// The entry of "unit.rstest" with its msgid "Test" on line 5 and then the given lines.
std::string TestEntry(const char* lines) { return std::string("#: unit.rstest\nmsgid \"Test\"\n") + lines; }

// The file that holds the entry, between the header and the entry of "unit.rsnext".
std::string FileWith(const TEntryCase& c)
{
    return PoFileTest::PoText({}) + "\n" + c.Entry + "\n" + PoFileTest::PoEntry("unit.rsnext", "Next", "N");
}

class PoEntryTable : public PoFileTest, public ::testing::WithParamInterface<TEntryCase> { };

TEST_P(PoEntryTable, UsedOrRefusedAsMsgfmtWouldAndNamedWithItsLine)
{
    const TEntryCase& c = GetParam();
    testing::internal::CaptureStderr();
    const TPoFile po = Read(FileWith(c));
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_EQ(po.Translate("unit.rstest", "Test"), c.Translation);
    if (*c.Translation == '\0') { // nor do the forms, which look a text up by its English text alone, use it
        EXPECT_EQ(po.Translate("Test", "Test"), "");
    }
    EXPECT_EQ(po.Translate("unit.rsnext", "Next"), c.TakesTheNextEntry ? "" : "N"); // reading goes on
    const std::string expected = c.Line == 0 ? ""
                                             : (FRoot / "test.po").string() + ":" + std::to_string(c.Line) +
            ": the translation of \"unit.rstest\" is not used: " + c.Reason + "\n";
    EXPECT_EQ(reported, expected);
}

const TEntryCase EntryCases[] = {
    // what msgfmt accepts
    TEntryCase{"C escapes", TestEntry(R"(msgstr "\a\b\f\n\r\t\v\\\"")"), "\a\b\f\n\r\t\v\\\""},
    TEntryCase{"escapes of one byte", TestEntry(R"(msgstr "\101\x42\x043\1014\343\201\202\xe3\x81\x84")"),
        "ABCA4あい"},
    TEntryCase{"backslash newline continues", TestEntry("msgstr \"a\\\nb\""), "ab"},
    TEntryCase{"tab in a string", TestEntry("msgstr \"a\tb\""), "a\tb"},
    TEntryCase{"CR LF, keywords alone", "#: unit.rstest\r\nmsgid\r\n\"Test\"\r\nmsgstr\r\n\"cr\" \"lf\"\r\n",
        "crlf"},
    TEntryCase{"flags, previous, context",
        "#, c-format, no-wrap\n#: unit.rstest\n#| msgid \"Old\"\nmsgctxt \"menu\"\nmsgid "
        "\"Test\"\nmsgstr \"t\"",
        "t"},
    TEntryCase{"every previous text",
        "#: unit.rstest\n#| msgctxt \"old\"\n#| msgid \"Old\"\n#| \"er\"\n#| msgid_plural \"Olds\"\n"
        "msgid \"Test\"\nmsgstr \"t\"",
        "t"},
    // a backslash at the end of a line joins the next line to it, wherever it stands
    TEntryCase{"comment joined", "# a comment \\\nthat goes on\n" + TestEntry("msgstr \"t\""), "t"},
    TEntryCase{"keyword joined", "#: unit.rstest\nmsg\\\nid \"Test\"\nmsgstr \"t\"", "t"},
    TEntryCase{"escape joined", TestEntry("msgstr \"a\\\\\nnb\""), "a\nb"},
    TEntryCase{"line ends alike", "#: unit.rstest\nmsgid \"\\nTest\\n\"\nmsgstr \"\\nt\\n\"", "\nt\n"},
    TEntryCase{"plural forms as declared",
        TestEntry("msgid_plural \"Tests\"\nmsgstr[0] \"t\"\nmsgstr[1] \"ts\""), "t"},
    TEntryCase{"blanks before plural indexes",
        TestEntry("msgid_plural \"Tests\"\nmsgstr [0] \"t\"\nmsgstr\t[1] \"ts\""), "t"},
    // escapes msgfmt refuses, or that give more than a byte, or a byte no text may hold
    TEntryCase{"escape q", TestEntry(R"(msgstr "a\qb")"), "", 6, "invalid escape sequence \\q"},
    TEntryCase{"escape x alone", TestEntry(R"(msgstr "a\xg")"), "", 6, "invalid escape sequence \\x"},
    TEntryCase{"escape 777", TestEntry(R"(msgstr "a\777")"), "", 6, "invalid escape sequence \\777", true},
    TEntryCase{"escape x100", TestEntry(R"(msgstr "a\x100")"), "", 6, "invalid escape sequence \\x100", true},
    TEntryCase{"escape u", TestEntry(R"(msgstr "a\u12")"), "", 6, "invalid escape sequence \\u"},
    TEntryCase{"escape U", TestEntry(R"(msgstr "\U0001F600")"), "", 6, "invalid escape sequence \\U"},
    TEntryCase{"escape quote", TestEntry(R"(msgstr "it\'s")"), "", 6, "invalid escape sequence \\'"},
    TEntryCase{"escape e", TestEntry(R"(msgstr "\e[1m")"), "", 6, "invalid escape sequence \\e"},
    TEntryCase{"backslash CR LF", TestEntry("msgstr \"a\\\r\nb\""), "", 6, "invalid escape sequence"},
    TEntryCase{"backslash before a joined line end", TestEntry("msgstr \"a\\\\\n\nb\""), "", 7,
        "invalid escape sequence"},
    TEntryCase{"zero byte", TestEntry(R"(msgstr "a\0b")"), "", 6, "zero byte in a text", true},
    TEntryCase{"byte 4", TestEntry(R"(msgstr "a\004b")"), "", 6, "context separator (byte 4) in a text"},
    // invalid UTF-8, written or escaped
    TEntryCase{"escaped xff", TestEntry(R"(msgstr "a\xff")"), "", 6, "invalid UTF-8", true},
    TEntryCase{"byte ff", TestEntry("msgstr \"a\xff\""), "", 6, "invalid UTF-8"},
    TEntryCase{"overlong", TestEntry("msgstr \"a\xc0\x80\""), "", 6, "invalid UTF-8"},
    TEntryCase{"surrogate", TestEntry("msgstr \"a\xed\xa0\x80\""), "", 6, "invalid UTF-8"},
    TEntryCase{"above 10FFFF", TestEntry("msgstr \"a\xf4\x90\x80\x80\""), "", 6, "invalid UTF-8"},
    TEntryCase{"cut sequence", TestEntry("msgstr \"a\xe3\x81\""), "", 6, "invalid UTF-8"},
    TEntryCase{
        "in the msgid", "#: unit.rstest\nmsgid \"Test\"\n\"\xff\"\nmsgstr \"t\"", "", 6, "invalid UTF-8"},
    // what is valid UTF-8 only once lines are joined and escapes read
    TEntryCase{
        "character split by a line join", TestEntry("msgstr \"\xe3\x81\\\n\x82\""), "", 6, "invalid UTF-8"},
    TEntryCase{
        "character completed by escapes", TestEntry("msgstr \"\xe3\\201\\202\""), "", 6, "invalid UTF-8"},
    // syntax errors
    TEntryCase{"unterminated", TestEntry("msgstr \"open\n"), "", 6, "unterminated string"},
    TEntryCase{"no msgstr", TestEntry(""), "", 5, "missing msgstr"},
    TEntryCase{"two msgstr", TestEntry("msgstr \"t\"\nmsgstr \"u\""), "", 7, "syntax error"},
    TEntryCase{"words after", TestEntry("msgstr \"t\" x"), "", 6, "syntax error"},
    TEntryCase{"msgstr without string", TestEntry("msgstr\n"), "", 6, "syntax error"},
    TEntryCase{"plural form without plural", TestEntry("msgstr[0] \"t\""), "", 5, "missing msgstr"},
    TEntryCase{"plural without forms", TestEntry("msgid_plural \"Tests\"\nmsgstr \"t\""), "", 5,
        "missing msgstr[0]"},
    TEntryCase{"plural form 1 first", TestEntry("msgid_plural \"Tests\"\nmsgstr[1] \"t\""), "", 7,
        "plural form has wrong index"},
    TEntryCase{"half obsolete", TestEntry("#~ msgstr \"t\""), "", 6, "inconsistent use of #~"},
    TEntryCase{"obsolete continuation", TestEntry("#~ \"\"\nmsgstr \"t\""), "", 6, "inconsistent use of #~"},
    TEntryCase{"live continuation of an obsolete entry",
        "#: unit.rstest\n#~ msgid \"Test\"\n\"\"\n#~ msgstr \"t\"", "", 6, "inconsistent use of #~"},
    TEntryCase{"obsolete previous text, live entry",
        "#: unit.rstest\n#~| msgid \"Old\"\nmsgid \"Test\"\nmsgstr \"t\"", "", 6, "inconsistent use of #~"},
    // what is out of place before a msgid makes the entry after it refused
    TEntryCase{"stray context", "msgctxt \"x\"\n\n" + TestEntry("msgstr \"t\""), "", 6, "syntax error"},
    TEntryCase{"two contexts", "#: unit.rstest\nmsgctxt \"x\"\nmsgctxt \"y\"\nmsgid \"Test\"\nmsgstr \"t\"",
        "", 6, "syntax error"},
    TEntryCase{"previous text, then a comment", "#| msgid \"Old\"\n" + TestEntry("msgstr \"t\""), "", 5,
        "syntax error"},
    TEntryCase{"previous context alone", "#: unit.rstest\n#| msgctxt \"old\"\nmsgid \"Test\"\nmsgstr \"t\"",
        "", 6, "syntax error"},
    TEntryCase{"two previous msgids",
        "#: unit.rstest\n#| msgid \"Old\"\n#| msgid \"Older\"\nmsgid \"Test\"\nmsgstr \"t\"", "", 6,
        "syntax error"},
    TEntryCase{"previous msgstr", "#: unit.rstest\n#| msgstr \"Old\"\nmsgid \"Test\"\nmsgstr \"t\"", "", 5,
        "syntax error"},
    TEntryCase{"previous words", "#: unit.rstest\n#| msgid \"Old\" x\nmsgid \"Test\"\nmsgstr \"t\"", "", 5,
        "syntax error"},
    TEntryCase{.What = "comment on a previous text's line",
        .Entry = "#: unit.rstest\n#| # a comment\nmsgid \"Test\"\nmsgstr \"t\"",
        .Translation = "",
        .Line = 7,
        .Reason = "syntax error",
        .TakesTheNextEntry = true},
    TEntryCase{"previous text not closed", "#: unit.rstest\n#| msgid \"Old\nmsgid \"Test\"\nmsgstr \"t\"", "",
        5, "unterminated string"},
    TEntryCase{.What = "comment ending in a backslash",
        .Entry = "#: unit.rstest\n# a comment \\\nmsgid \"Test\"\nmsgstr \"t\"",
        .Translation = "",
        .Line = 7,
        .Reason = "syntax error",
        .TakesTheNextEntry = true},
    // with the comments and flags before it
    TEntryCase{"fuzzy, then a stray string",
        "#: unit.rstest\n#, fuzzy\n\"stray\"\nmsgid \"Test\"\nmsgstr \"t\"", "", 6, "syntax error"},
    TEntryCase{"fuzzy, a stray string, then the comments",
        "#, fuzzy\n\"stray\"\n" + TestEntry("msgstr \"t\""), "", 5, "syntax error"},
    TEntryCase{"fuzzy, then a stray msgstr",
        "#, fuzzy\n#: unit.rstest\nmsgstr \"x\"\nmsgid \"Test\"\nmsgstr \"t\"", "", 6, "syntax error"},
    TEntryCase{"bad escape in the context",
        "#: unit.rstest\nmsgctxt \"menu\\q\"\nmsgid \"Test\"\nmsgstr \"t\"", "", 5,
        "invalid escape sequence \\q"},
    TEntryCase{"fuzzy, bad escape in the context",
        "#, fuzzy\n#: unit.rstest\nmsgctxt \"menu\\q\"\nmsgid \"Test\"\nmsgstr \"t\"", "", 6,
        "invalid escape sequence \\q"},
    TEntryCase{"context not closed", "#: unit.rstest\nmsgctxt \"menu\nmsgid \"Test\"\nmsgstr \"t\"", "", 5,
        "unterminated string"},
    // what msgfmt --check refuses in an entry that reads well
    TEntryCase{"line end added", TestEntry("msgstr \"t\\n\""), "", 5,
        "its msgid and msgstr do not both end with \"\\n\""},
    TEntryCase{"line end dropped", "#: unit.rstest\nmsgid \"Test\\n\"\nmsgstr \"t\"", "", 5,
        "its msgid and msgstr do not both end with \"\\n\""},
    TEntryCase{"line end before", TestEntry("msgstr \"\\nt\""), "", 5,
        "its msgid and msgstr do not both begin with \"\\n\""},
    TEntryCase{"line end in the plural",
        TestEntry("msgid_plural \"Tests\\n\"\nmsgstr[0] \"t\"\nmsgstr[1] \"ts\""), "", 5,
        "its msgid and msgstr do not both end with \"\\n\""},
    TEntryCase{"fewer plural forms", TestEntry("msgid_plural \"Tests\"\nmsgstr[0] \"t\""), "", 5,
        "the header declares 2 plural forms; it has 1"},
    TEntryCase{"more plural forms",
        TestEntry("msgid_plural \"Tests\"\nmsgstr[0] \"t\"\nmsgstr[1] \"ts\"\nmsgstr[2] \"tss\""), "", 5,
        "the header declares 2 plural forms; it has 3"},
    // entries that translate nothing and are no fault
    TEntryCase{"fuzzy", "#, fuzzy\n" + TestEntry("msgstr \"t\""), ""},
    TEntryCase{"fuzzy among flags", "#,c-format,fuzzy\n" + TestEntry("msgstr \"t\""), ""},
    TEntryCase{"fuzzy among blanks", "#, fuzzy c-format\n" + TestEntry("msgstr \"t\""), ""},
    TEntryCase{"fuzzy after a tab", "#,\tfuzzy\n" + TestEntry("msgstr \"t\""), ""},
    TEntryCase{"fuzzy on a joined line", "#, c-format\\\n, fuzzy\n" + TestEntry("msgstr \"t\""), ""},
    TEntryCase{"fuzzy, line end added", "#, fuzzy\n" + TestEntry("msgstr \"t\\n\""), ""},
    TEntryCase{
        "fuzzy, fewer plural forms", "#, fuzzy\n" + TestEntry("msgid_plural \"Tests\"\nmsgstr[0] \"t\""), ""},
    TEntryCase{"untranslated plural", TestEntry("msgid_plural \"Tests\"\nmsgstr[0] \"\""), ""},
    TEntryCase{"fuzzy plural", "#, fuzzy\n" + TestEntry("msgid_plural \"Tests\"\nmsgstr[0] \"t\""), ""},
    TEntryCase{"obsolete", "#: unit.rstest\n#~ msgid \"Test\"\n#~ msgstr \"t\"", ""},
    TEntryCase{"obsolete with its previous text",
        "#: unit.rstest\n#~| msgid \"Old\"\n#~ msgid \"Test\"\n#~ msgstr \"t\"", ""},
    TEntryCase{"empty", TestEntry("msgstr \"\""), ""},
};

INSTANTIATE_TEST_SUITE_P(Entries, PoEntryTable, ::testing::ValuesIn(EntryCases), TRowName());

// A whole file, used or not by what its header declares.
struct TFileCase {
    const char* What;
    std::string Text;   // followed by an entry translating "Alpha"
    const char* Reason; // why it is not used; nullptr: it is
};

void PrintTo(const TFileCase& c, std::ostream* out) { *out << c.What; }

std::string Header(const char* contentType)
{
    return std::string("msgid \"\"\nmsgstr \"") + contentType + "\"\n";
}

std::string Utf16Le(const std::string& ascii)
{
    std::string text = "\xff\xfe";
    for (const char c : ascii)
        text += std::string{c, '\0'};
    return text;
}

class PoFileTable : public PoFileTest, public ::testing::WithParamInterface<TFileCase> { };

TEST_P(PoFileTable, OnlyAFileDeclaringUtf8IsUsed)
{
    const TFileCase& c = GetParam();
    testing::internal::CaptureStderr();
    const TPoFile po = Read(c.Text + PoEntry("unit.rsa", "Alpha", "A"));
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_EQ(po.Loaded(), c.Reason == nullptr);
    EXPECT_EQ(po.Translate("unit.rsa", "Alpha"), c.Reason == nullptr ? "A" : "");
    EXPECT_EQ(
        reported, c.Reason == nullptr ? "" : (FRoot / "test.po").string() + ": not used: " + c.Reason + "\n");
}

const char* const NoHeader = "it has no header entry (msgid \"\") declaring charset=UTF-8";
const char* const ByteOrderMark = "it begins with a UTF-8 byte-order mark, which msgfmt does not read";

INSTANTIATE_TEST_SUITE_P(Files, PoFileTable,
    ::testing::Values(TFileCase{"UTF-8", Header("Content-Type: text/plain; charset=UTF-8\\n"), nullptr},
        TFileCase{"utf-8", Header("Content-Type: text/plain; charset=utf-8\\n"), nullptr},
        TFileCase{
            "fuzzy header", "#, fuzzy\n" + Header("Content-Type: text/plain; charset=UTF-8\\n"), nullptr},
        TFileCase{"header with CR LF", "msgid \"\"\r\nmsgstr \"charset=UTF-8\\n\"\r\n", nullptr},
        TFileCase{"ISO-8859-1", Header("Content-Type: text/plain; charset=ISO-8859-1\\n"),
            "its header declares the charset \"ISO-8859-1\"; only UTF-8 is read"},
        TFileCase{"SHIFT_JIS", Header("Content-Type: text/plain; charset=SHIFT_JIS\\n"),
            "its header declares the charset \"SHIFT_JIS\"; only UTF-8 is read"},
        TFileCase{"unknown charset", Header("Content-Type: text/plain; charset=KLINGON\\n"),
            "its header declares the charset \"KLINGON\"; only UTF-8 is read"},
        TFileCase{"template charset", Header("Content-Type: text/plain; charset=CHARSET\\n"),
            "its header declares the charset \"CHARSET\"; only UTF-8 is read"},
        TFileCase{"UTF-16 declared", Header("Content-Type: text/plain; charset=UTF-16\\n"),
            "its header declares the charset \"UTF-16\"; only UTF-8 is read"},
        TFileCase{"UTF-16 written", Utf16Le(Header("Content-Type: text/plain; charset=UTF-16\\n")), NoHeader},
        TFileCase{"no charset", Header("Project-Id-Version: x\\n"),
            "its header declares no charset; only UTF-8 is read"},
        TFileCase{"no header", "", NoHeader},
        TFileCase{"byte order mark", "\xef\xbb\xbf" + Header("charset=UTF-8\\n"), ByteOrderMark},
        TFileCase{"byte order mark before a comment", "\xef\xbb\xbf# comment\n" + Header("charset=UTF-8\\n"),
            ByteOrderMark},
        TFileCase{"charset before a semicolon",
            Header("Content-Type: text/plain; charset=UTF-8; format=flowed\\n"), nullptr},
        TFileCase{"nplurals not a number", Header("charset=UTF-8\\nPlural-Forms: nplurals=x; plural=0;\\n"),
            "its header's nplurals is not a number above 0"},
        TFileCase{"nplurals 0", Header("charset=UTF-8\\nPlural-Forms: nplurals=0; plural=0;\\n"),
            "its header's nplurals is not a number above 0"},
        TFileCase{"nplurals without plural", Header("charset=UTF-8\\nPlural-Forms: nplurals=x;\\n"), nullptr},
        TFileCase{"broken header", Header("charset=UTF-8\\q"),
            "its header entry (line 2) cannot be read: invalid escape sequence \\q"}),
    TRowName());

// An entry with two plural forms, from line 4 on.
const char* const PluralEntry =
    "\n#: unit.rsfiles\nmsgid \"File\"\nmsgid_plural \"Files\"\nmsgstr[0] \"F\"\nmsgstr[1] \"Fs\"\n";

// A header that declares no plural forms (nplurals and plural) allows no entry with plural forms, as
// msgfmt has it; the other entries are used.
TEST_F(PoFileTest, PluralFormsNeedAHeaderDeclaringThem)
{
    testing::internal::CaptureStderr();
    const TPoFile po = Read(Header("Content-Type: text/plain; charset=UTF-8\\n") + PluralEntry +
        PoEntry("unit.rsa", "Alpha", "A"));
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_EQ(po.Translate("unit.rsfiles", "File"), "");
    EXPECT_EQ(po.Translate("unit.rsa", "Alpha"), "A");
    EXPECT_EQ(reported,
        (FRoot / "test.po").string() +
            ":5: the translation of \"unit.rsfiles\" is not used: it has plural forms, but the header "
            "declares "
            "no nplurals and plural\n");
}

// GNU's own reading and msgfmt --check's checks (libgettextpo) hold the program's, file by file: where GNU
// finds an error, the program does not use the file or names an entry it does not use, and where it finds
// none, the program names nothing; every translation the program uses is the one GNU reads, and none of a
// fuzzy entry. (The program refuses more than msgfmt where a translation does not fit how its text is
// used, files in another charset than UTF-8, and the bytes of the entries marked BeyondMsgfmt: no other
// file here holds any of these.)
struct TAgreementFile {
    std::string What;
    std::string Text;
    bool BeyondMsgfmt = false; // as in the entries' table
};

void PrintTo(const TAgreementFile& c, std::ostream* out) { *out << c.What; }

// Every file of the entries' table, and files refused as a whole or for what a text's use asks of it.
std::vector<TAgreementFile> AgreementFiles()
{
    std::vector<TAgreementFile> files;
    for (const TEntryCase& c : EntryCases)
        files.push_back({c.What, FileWith(c), c.BeyondMsgfmt});
    const std::string header = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    const std::string entries = "\n#: unit.rstitle\nmsgid \"Viewer\"\nmsgstr \"ビューア\"\n";
    files.push_back({"byte order mark before a comment", "\xef\xbb\xbf# comment\n" + header + entries});
    files.push_back({"byte order mark before the header", "\xef\xbb\xbf" + header + entries});
    files.push_back({"charset before a semicolon",
        "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8; format=flowed\\n\"\n" + entries});
    files.push_back({"nplurals not a number",
        "msgid \"\"\nmsgstr \"charset=UTF-8\\nPlural-Forms: nplurals=x; plural=0;\\n\"\n" + entries});
    files.push_back({"plural forms, no nplurals", header + PluralEntry});
    files.push_back({"lone percent sign ending a format",
        header + "\n#, c-format\n#: unit.rsdone\nmsgid \"Done: %d\"\nmsgstr \"完了: %d %\"\n" + entries});
    files.push_back({"percent signs of a format",
        header + "\n#, c-format\n#: unit.rsdone\nmsgid \"Done: %d%%\"\nmsgstr \"完了: %d%%\"\n" + entries});
    return files;
}

class ReaderAgreesWithGettext : public PoFileTest, public ::testing::WithParamInterface<TAgreementFile> { };

TEST_P(ReaderAgreesWithGettext, RefusesWhatMsgfmtRefusesAndReadsTheRestAlike)
{
    const TAgreementFile& c = GetParam();
    testing::internal::CaptureStderr();
    const TPoFile po = Read(c.Text);
    const bool named = !testing::internal::GetCapturedStderr().empty();
    const TGettextFile gettext = ReadWithGettext((FRoot / "test.po").string());
    const bool clean = gettext.Errors.empty() && !c.BeyondMsgfmt;
    EXPECT_EQ(named || !po.Loaded(), !clean) << ::testing::PrintToString(gettext.Errors);
    if (c.BeyondMsgfmt) {
        EXPECT_TRUE(gettext.Errors.empty()) << ::testing::PrintToString(gettext.Errors);
    }
    for (const TGettextEntry& entry : gettext.Entries) {
        if (entry.English.empty() || entry.Obsolete)
            continue;
        // By the entry's identifier, and by its English text alone as the forms look a text up.
        const std::string identifier = entry.References.empty() ? "" : entry.References.front();
        for (const std::string& used :
            {po.Translate(identifier, entry.English), po.Translate(entry.English, entry.English)}) {
            if (entry.Fuzzy)
                EXPECT_TRUE(used.empty() || used != entry.Translation) << entry.English;
            else if (clean)
                EXPECT_EQ(used, entry.Translation) << entry.English;
            else
                EXPECT_TRUE(used.empty() || used == entry.Translation) << entry.English << ": " << used;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ReaderAgreesWithGettext, ::testing::ValuesIn(AgreementFiles()), TRowName());

// A FIFO or a device in place of a .po file neither holds the program nor feeds it without end.
TEST_F(PoFileTest, OnlyARegularFileIsRead)
{
    const auto fifo = FRoot / "fifo.po";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto device = FRoot / "zero.po";
    std::filesystem::create_symlink("/dev/zero", device);
    for (const auto& fileName : {fifo, device}) {
        testing::internal::CaptureStderr();
        const TPoFile po(fileName.string());
        const std::string reported = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(po.Loaded()) << fileName;
        EXPECT_EQ(reported,
            fileName.string() +
                ": not used: it is not a regular file, cannot be read or is larger than 64 MB\n");
    }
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
    const std::vector<std::filesystem::path> files = ShippedTranslationFiles();
    for (const std::filesystem::path& file : files) {
        testing::internal::CaptureStderr();
        const TPoFile po(file.string());
        EXPECT_TRUE(po.Loaded()) << file;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << file;
    }
    EXPECT_GE(files.size(), 3u);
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
