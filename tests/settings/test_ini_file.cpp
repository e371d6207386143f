// The ini file keeps every line it does not write: what the program does not know (other sections and
// keys, comments, damaged lines) is written back as it was read.
#include "settings/IniFile.h"

#include "SettingsTestEnvironment.h"
#include "tests/support/RowNames.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace std::string_literals;

// Called only from test bodies, after SetUp has pointed HOME and XDG_CONFIG_HOME into the fresh
// temporary folder, so every case gets its own empty settings folder.
std::filesystem::path IniFileName() { return std::filesystem::path(PerUserConfigDirectory()) / "test.ini"; }

// Before and After are std::string rather than const char* so that literals with the s suffix keep
// their embedded NUL bytes; a const char* would end at the first NUL.
struct TWriteCase {
    const char* Name;
    std::string Before;
    const char* Section;
    const char* Key;
    const char* Value;
    std::string After;
};

// Lets googletest print a case by its name rather than by its strings, which can hold NUL bytes
// and carriage returns.
void PrintTo(const TWriteCase& c, std::ostream* out) { *out << c.Name; }

class IniFileWrites : public SettingsTestEnvironment, public ::testing::WithParamInterface<TWriteCase> { };

// Before is written raw, one WriteString goes through a fresh TIniFile, and the whole file is
// compared byte for byte, so any change to a line other than the key's own fails the case.
TEST_P(IniFileWrites, ChangeOnlyTheLinesOfTheKeyWritten)
{
    const TWriteCase& c = GetParam();
    WriteText(IniFileName(), c.Before);
    TIniFile(IniFileName().string()).WriteString(c.Section, c.Key, c.Value);
    EXPECT_EQ(ReadText(IniFileName()), c.After);
}

// The cases fix where a new key lands. In NewKeyAfterTheSectionsLastKey it goes after k=1 and
// before the blank line and comment. In NewKeyOfASectionWithoutKeys it goes straight after the
// header. An empty value removes every k of section A, while k=9 in B stays. Names keep the file's
// own spelling and lose their surrounding spaces.
INSTANTIATE_TEST_SUITE_P(Lines, IniFileWrites,
    ::testing::Values(
        TWriteCase{"NulInTheValueWritten",
            "[STATE]\nLastOpenDirectory=/a\0\0junk\n[OPEN_RESULT]\nFilename=/x.vxr\n"s, "STATE",
            "LastOpenDirectory", "/b", "[STATE]\nLastOpenDirectory=/b\n[OPEN_RESULT]\nFilename=/x.vxr\n"},
        TWriteCase{"NulInAnotherValue", "[A]\nk=v\0tail\n[Other]\nx=1\n"s, "A", "n", "2",
            "[A]\nk=v\0tail\nn=2\n[Other]\nx=1\n"s},
        TWriteCase{"LinesThatAreNoKeys",
            "junk first\n[A]\nno equals\n=no key\n; k=comment\n# k=comment\nk=1\n\n[B]\nz=4\n", "A", "k", "2",
            "junk first\n[A]\nno equals\n=no key\n; k=comment\n# k=comment\nk=2\n\n[B]\nz=4\n"},
        TWriteCase{"SecondKeyOfTheSameName", "[A]\nk=1\nk=2\n", "A", "k", "3", "[A]\nk=3\nk=2\n"},
        TWriteCase{"EveryKeyOfTheNameRemoved", "[A]\nk=1\nj=0\nk=2\n[B]\nk=9\n", "A", "k", "",
            "[A]\nj=0\n[B]\nk=9\n"},
        TWriteCase{"SectionOfTheSameNameAgain", "[A]\nk=1\n[B]\n[a]\nj=2\n", "A", "j", "3",
            "[A]\nk=1\n[B]\n[a]\nj=3\n"},
        TWriteCase{"NamesAsWrittenInTheFile", "[state]\n  lastopendirectory = /a  \n", "STATE",
            "LastOpenDirectory", "/b", "[state]\nlastopendirectory=/b\n"},
        TWriteCase{"NewKeyAfterTheSectionsLastKey", "[A]\nk=1\n\n; about B\n[B]\n", "A", "n", "2",
            "[A]\nk=1\nn=2\n\n; about B\n[B]\n"},
        TWriteCase{"NewKeyAfterTheLastOfSeveralKeys", "[A]\nk=1\n; note\nj=2\n[B]\nx=1\n", "A", "n", "3",
            "[A]\nk=1\n; note\nj=2\nn=3\n[B]\nx=1\n"},
        TWriteCase{"NewKeyOfASectionThatAppearsTwiceWithoutKeys", "[A]\n[B]\nx=1\n[A]\n", "A", "n", "1",
            "[A]\nn=1\n[B]\nx=1\n[A]\n"},
        TWriteCase{"NewKeyOfASectionWithoutKeys", "[A]\n; note\n\n[B]\nx=1\n", "A", "n", "1",
            "[A]\nn=1\n; note\n\n[B]\nx=1\n"},
        TWriteCase{"NewKeyBeforeAHeaderWithAnEqualsSign", "[A]\nk=1\n[x=y]\nz=1\n", "A", "n", "2",
            "[A]\nk=1\nn=2\n[x=y]\nz=1\n"},
        TWriteCase{
            "HeaderWithAnEqualsSignIsNoKeyOfItsSection", "[x=y]\nz=1\n", "x=y", "[x", "", "[x=y]\nz=1\n"},
        TWriteCase{"NewKeyAfterALastKeyWithoutALineEnd", "[A]\nk=1", "A", "n", "2", "[A]\nk=1\nn=2\n"},
        TWriteCase{
            "NewKeyAfterALastHeaderWithoutALineEnd", "[B]\nx=1\n[A]", "A", "n", "2", "[B]\nx=1\n[A]\nn=2\n"},
        TWriteCase{"NewKeyOfASectionThatAppearsTwice",
            "[STATE]\nLastOpenDirectory=/a\n[OPEN_RESULT]\nFilename=/x.vxr\n[STATE]\n", "STATE", "Other", "1",
            "[STATE]\nLastOpenDirectory=/a\nOther=1\n[OPEN_RESULT]\nFilename=/x.vxr\n[STATE]\n"},
        TWriteCase{"WindowsLineEnds", "[A]\r\nk=1\r\n", "A", "n", "2", "[A]\r\nk=1\r\nn=2\r\n"},
        TWriteCase{
            "WindowsLineEndOfARewrittenKey", "[A]\r\nk=1\r\nj=0\r\n", "A", "k", "2", "[A]\r\nk=2\r\nj=0\r\n"},
        TWriteCase{"Utf8Signature", "\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "2", "\xEF\xBB\xBF[A]\nk=2\n"},
        TWriteCase{"NoLineEndAtTheEnd", "[A]\nk=1", "B", "x", "1", "[A]\nk=1\n\n[B]\nx=1\n"},
        TWriteCase{"NewSectionAfterABlankLine", "[A]\nk=1\n\n", "B", "x", "1", "[A]\nk=1\n\n[B]\nx=1\n"},
        TWriteCase{"EmptyValueOfAMissingSection", "[A]\nk=1\0\n"s, "B", "x", "", "[A]\nk=1\0\n"s}),
    TRowName());

// Text is a std::string for the same reason as in TWriteCase. Expected is "default" where no key
// should be found, since that is the fallback the test passes.
struct TReadCase {
    const char* Name;
    std::string Text;
    const char* Section;
    const char* Key;
    const char* Expected;
};

void PrintTo(const TReadCase& c, std::ostream* out) { *out << c.Name; }

class IniFileReads : public SettingsTestEnvironment, public ::testing::WithParamInterface<TReadCase> { };

// Each case reads through a fresh TIniFile, so only the text on disk decides the result.
TEST_P(IniFileReads, FindTheFirstKeyOfTheSection)
{
    const TReadCase& c = GetParam();
    WriteText(IniFileName(), c.Text);
    EXPECT_EQ(TIniFile(IniFileName().string()).ReadString(c.Section, c.Key, "default"), c.Expected);
}

// In DamagedHeaderOpensNoSection, "[B" has no closing bracket, so it opens no section and j=2 is
// still read as a key of A.
INSTANTIATE_TEST_SUITE_P(Lines, IniFileReads,
    ::testing::Values(TReadCase{"NulEndsTheValue", "[I]\nLanguage=jp\0xx\n"s, "I", "Language", "jp"},
        TReadCase{"LinesAfterANul", "[A]\nk=1\0\0\0\n[B]\nx=2\n"s, "B", "x", "2"},
        TReadCase{"NulAtTheStartOfALine", "[A]\n\0k=1\nj=2\n"s, "A", "j", "2"},
        TReadCase{"FirstOfTwoKeys", "[A]\nk=1\nk=2\n", "A", "k", "1"},
        TReadCase{"KeyInALaterBlockOfTheSection", "[A]\n[B]\n[A]\nk=3\n", "A", "k", "3"},
        TReadCase{"CommentIsNoKey", "[A]\n;k=1\n#k=2\n", "A", "k", "default"},
        TReadCase{"KeyOfAnotherSection", "[B]\nk=1\n", "A", "k", "default"},
        TReadCase{"WindowsLineEnds", "[A]\r\nk=1 \r\n", "A", "k", "1"},
        TReadCase{"Utf8Signature", "\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "1"},
        TReadCase{"DamagedHeaderOpensNoSection", "[A]\nk=1\n[B\nj=2\n", "A", "j", "2"}),
    TRowName());

// A plain fixture for tests that need no table of cases.
class IniFileTest : public SettingsTestEnvironment { };

// A value with a line break would end early and add lines of its own: it is not stored at all.
TEST_F(IniFileTest, ValueWithALineBreakIsRefusedAndTheFileKept)
{
    // Languages are initialised before the write, so the message compared below is the one raised
    // once they are set up.
    InitialiseLanguages();
    const std::string before = "[STATE]\nLastOpenDirectory=/a\n";
    WriteText(IniFileName(), before);
    TIniFile ini(IniFileName().string());
    // The three values hold a line feed, a carriage return and a NUL byte. The s suffix keeps the
    // NUL inside "/b\0c".
    for (const std::string& value : {"/b\n[OPEN_RESULT]\nFilename=/x.vxr"s, "/b\rc"s, "/b\0c"s}) {
        try {
            ini.WriteString("STATE", "LastOpenDirectory", value);
            // Reached only when WriteString returned without throwing for this value.
            ADD_FAILURE() << "stored: " << value;
        } catch (const EIniFileError& error) {
            // The message names the file and the key, but not the value refused.
            EXPECT_EQ(error.what(),
                "Unable to write file \"" + IniFileName().string() +
                    "\": the value of \"LastOpenDirectory\" holds a line break or a NUL byte");
        }
    }
    // After all three refused writes, the file is still the text written before, byte for byte.
    EXPECT_EQ(ReadText(IniFileName()), before);
}

} // namespace
