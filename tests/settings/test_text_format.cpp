/*
 * Exercises FormatText, the program's printf-like formatter, and PlaceholdersAgree, which judges
 * whether a translated text may be formatted with the arguments of its English text. Each table
 * row is a format, its arguments and the expected text or error message; gtest's PrintTo overloads
 * show a failing row by its format or translation, and TRowName, passed to each suite, supplies
 * the row names. The last test changes the translation of a global TResourceString and resets it
 * to the English text at its end, so that object must be restored before anything else formats it.
 */
#include "settings/TextFormat.h"

#include "tests/support/RowNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

struct TFormatCase {
    const char* format;
    std::vector<TFormatArg> args;
    const char* expected;
};

// gtest finds this overload by argument-dependent lookup and uses it to show a failing row as its
// format text instead of raw bytes.
void PrintTo(const TFormatCase& c, std::ostream* out) { *out << c.format; }

class TextFormatTable : public ::testing::TestWithParam<TFormatCase> { };

TEST_P(TextFormatTable, FormatsEachPlaceholder)
{
    const TFormatCase& c = GetParam();
    EXPECT_EQ(FormatText(c.format, c.args), c.expected) << "format: " << c.format;
}

// Worked rows: "%1:s %0:s %s" with {"a","b"} gives "b a b" because a plain "%s" takes the argument
// after the last one used, here index 1; in "[%*d] [%-*s] [%.*f]" each "*" takes the next
// argument, so 4, 3 and 1 become width, width and precision; "%x" of -1 gives eight digits but of
// a 64-bit value sixteen, so the digit count follows the argument's type; 2.675 gives "2.67"
// because the double stored lies just below it, while 0.125 is exact and rounds up to "0.13"; in
// "%e" the precision counts significant digits, so 95.0 at ".1" gives "1E+002".
INSTANTIATE_TEST_SUITE_P(Placeholders, TextFormatTable,
    ::testing::Values(
        // texts
        TFormatCase{"(%s.%s.po)", {"KzebViewer", "jp"}, "(KzebViewer.jp.po)"},
        TFormatCase{"Error loading file: %s", {std::string("a b.vxr")}, "Error loading file: a b.vxr"},
        TFormatCase{"[%5s][%-5s]", {"ab", "cd"}, "[   ab][cd   ]"},
        TFormatCase{"%.2s|%.0s|%S", {"abc", "xyz", "Up"}, "ab||Up"},
        TFormatCase{"100%% sure%", {}, "100% sure"},
        // integers
        TFormatCase{"%d %d %D", {0, -42, 7}, "0 -42 7"},
        TFormatCase{"%.2u:%.2u:%.2u:%.2u", {1, 2, 30, 255}, "01:02:30:255"},
        TFormatCase{"[%.3d][%.3d][%5d][%-5d]", {5, -5, 12, 12}, "[005][-005][   12][12   ]"},
        TFormatCase{"%5.3d", {7}, "  007"}, TFormatCase{"%u", {-1}, "4294967295"},
        TFormatCase{"%x %X %.4x %x", {255, 10, 26, 0}, "FF A 001A 0"},
        TFormatCase{"%x %x", {-1, std::int64_t{-5000000000}}, "FFFFFFFF FFFFFFFED5FA0E00"},
        TFormatCase{"%d", {std::numeric_limits<std::int64_t>::min()}, "-9223372036854775808"},
        // indexes, "*"
        TFormatCase{"%1:s %0:s %s", {"a", "b"}, "b a b"}, TFormatCase{"%0:s%0:s", {"x"}, "xx"},
        TFormatCase{"[%*d] [%-*s] [%.*f]", {4, 7, 3, "a", 1, 2.25}, "[   7] [a  ] [2.3]"},
        // fixed point: two decimals by default, halves away from zero
        TFormatCase{"x%.2f", {1.0}, "x1.00"}, TFormatCase{"x%.2f", {0.125}, "x0.13"},
        TFormatCase{"%.2f %.2f", {-0.125, 2.675}, "-0.13 2.67"}, TFormatCase{"%f", {3.14159}, "3.14"},
        TFormatCase{"%.0f %.0f %.0f", {0.5, 1.5, 2.5}, "1 2 3"},
        TFormatCase{"%.1f %.3f", {9.96, 999.9995}, "10.0 1000.000"},
        TFormatCase{"%.2f %.2f", {-0.001, -0.0}, "0.00 0.00"},
        TFormatCase{"%8.2f|%-8.2f|", {3.5, -3.5}, "    3.50|-3.50   |"},
        TFormatCase{"%.2f", {1e20}, "100000000000000000000.00"}, TFormatCase{"%.2f", {1.0f / 3.0f}, "0.33"},
        TFormatCase{"%f %f %f",
            {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()},
            "Nan +Inf -Inf"},
        // scientific
        TFormatCase{"%e", {1.5}, "1.50000000000000E+000"},
        TFormatCase{"%.3e %.3e", {-12345.0, 0.000125}, "-1.23E+004 1.25E-004"},
        TFormatCase{"%.2e %.1e %.3e", {9.96, 95.0, 0.0}, "1.0E+001 1E+002 0.00E+000"}),
    TRowName());

// One malformed call: a format, its arguments and the exact text EConvertError must carry.
struct TBadFormatCase {
    const char* format;
    std::vector<TFormatArg> args;
    const char* expectedMessage;
};

void PrintTo(const TBadFormatCase& c, std::ostream* out) { *out << c.format; }

class TextFormatErrors : public ::testing::TestWithParam<TBadFormatCase> { };

TEST_P(TextFormatErrors, RaiseConvertErrorNamingTheFormat)
{
    const TBadFormatCase& c = GetParam();
    // FAIL is reached only when FormatText returns; an exception of any other type than
    // EConvertError escapes the catch and gtest reports the test as failed.
    try {
        FormatText(c.format, c.args);
        FAIL() << "no error for " << c.format;
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), c.expectedMessage);
    }
}

// A wrong argument type, as 1.5 for "%d" or 3 for "%s", gets the same message as a missing
// argument or an index past the end, "%5:s"; an unknown letter, a specifier without a letter, a
// width too large to read, and a text where "*" wants an integer are all "Invalid format
// specifier", whose message keeps the space before the colon.
INSTANTIATE_TEST_SUITE_P(Broken, TextFormatErrors,
    ::testing::Values(TBadFormatCase{"%s %s", {"a"}, "Invalid argument index in format \"%s %s\""},
        TBadFormatCase{"%d", {1.5}, "Invalid argument index in format \"%d\""},
        TBadFormatCase{"%f", {1}, "Invalid argument index in format \"%f\""},
        TBadFormatCase{"%s", {3}, "Invalid argument index in format \"%s\""},
        TBadFormatCase{"%5:s", {"a"}, "Invalid argument index in format \"%5:s\""},
        TBadFormatCase{"%q", {1}, "Invalid format specifier : \"%q\""},
        TBadFormatCase{"%5", {1}, "Invalid format specifier : \"%5\""},
        TBadFormatCase{"%99999999999d", {1}, "Invalid format specifier : \"%99999999999d\""},
        TBadFormatCase{"%*d", {}, "Missing argument in format \"%*d\""},
        TBadFormatCase{"%*d", {"a", 1}, "Invalid format specifier : \"%*d\""}),
    TRowName());

// The English source text, a translation of it, and whether PlaceholdersAgree must accept the
// pair.
struct TAgreementCase {
    const char* english;
    const char* translation;
    bool agree;
};

void PrintTo(const TAgreementCase& c, std::ostream* out) { *out << c.translation; }

class TranslatedPlaceholders : public ::testing::TestWithParam<TAgreementCase> { };

TEST_P(TranslatedPlaceholders, AgreeWithTheEnglishTextOrAreNotUsed)
{
    const TAgreementCase& c = GetParam();
    EXPECT_EQ(PlaceholdersAgree(c.english, c.translation), c.agree) << c.english << " / " << c.translation;
}

// Agreement asks that the translation use the same arguments with compatible conversions: "%s
// (%d)" matches "%0:s(%1:x)" since d and x both take an integer, but "%s" does not match "%1:s",
// whose index 1 is past the one argument. Widths are limited, so "%1000s" passes and
// "%2000000000s" or "%.1001d" do not. When the English text takes no argument, it is never
// formatted and any translation passes, even "%s".
INSTANTIATE_TEST_SUITE_P(Translations, TranslatedPlaceholders,
    ::testing::Values(TAgreementCase{"Error loading file: %s", "読み込みエラー: %s", true},
        TAgreementCase{"%s: %s", "%1:s ← %0:s", true}, // the same arguments, by index
        TAgreementCase{"%s (%d)", "%0:s(%1:x)", true}, // d and x both take an integer
        TAgreementCase{"x%.2f", "%8.3fx", true}, TAgreementCase{"%s", "%:s", true},
        TAgreementCase{"%5s", "%1000s", true},
        // another conversion, another notation, more or fewer arguments
        TAgreementCase{"Unable to create file \"%s\"", "ファイル %1 を作成できません", false},
        TAgreementCase{"Unable to create file \"%s\"", "ファイル %d を作成できません", false},
        TAgreementCase{"Unable to create file \"%s\"", "%s %s", false},
        TAgreementCase{"Analysed with Licence: %s", "解析ライセンス: %d", false},
        TAgreementCase{"%s", "%1:s", false}, TAgreementCase{"%s", "読み込みエラー", false},
        TAgreementCase{"%s", "%0:s %0:d", false},
        // a "*" takes an integer argument as a width or precision: where the English text does, and only there
        TAgreementCase{"[%*d]", "[%*d]", true}, TAgreementCase{"[%*d]", "[%0:*d]", true},
        TAgreementCase{"%.*f s", "%.*f 秒", true}, TAgreementCase{"[%*d]", "[%d]", false},
        TAgreementCase{"[%*d]", "[%d %d]", false}, TAgreementCase{"%.*f", "%.2f", false},
        TAgreementCase{"%d %d", "%*d", false}, TAgreementCase{"%s", "%*s", false},
        TAgreementCase{"%d", "%.*d", false}, TAgreementCase{"%s", "%*:s", false},
        // sizes a translation may not ask for
        TAgreementCase{"%s", "%2000000000s", false}, TAgreementCase{"%d", "%.1001d", false},
        TAgreementCase{"[%*d]", "[%*.1001d]", false},
        // in a text that is formatted a literal "%" is written "%%"
        TAgreementCase{"%d%% done", "%d%% 完了", true}, TAgreementCase{"%d%% done", "%d% 完了", false},
        TAgreementCase{"(%d%%)", "(%d%)", false}, TAgreementCase{"Done: %d", "完了: %d%", false},
        TAgreementCase{"%d%% done", "%d 完了 %", false}, // a lone "%" at the end, which formatting drops
        // a text whose English text takes no argument is only shown, never formatted: anything goes
        TAgreementCase{"No Results Loaded", "結果なし", true}, TAgreementCase{"Ratio (%)", "割合 (%)", true},
        TAgreementCase{"Zoom 100%", "ズーム 100% 表示", true},
        TAgreementCase{"Zoom 100%", "ズーム 100%", true}, TAgreementCase{"100%%", "100%", true},
        TAgreementCase{"No Results Loaded", "%s", true}, TAgreementCase{"%1 files", "%1 ファイル", true},
        TAgreementCase{"%1 files", "%s files", true}), // Qt's notation, never passed to FormatText
    TRowName());

// Global resource strings, each with a key and an English text; SetText replaces the translation
// that FormatText uses for them.
TResourceString rsTestLoaded{"test.rstestloaded", "Loaded: %s"};
TResourceString rsTestBroken{"test.rstestbroken", "Count: %d"};

// A translation that slipped past the checks where .po files are read and applied still never stops the
// program: the English text is formatted instead.
TEST(FormatRegisteredText, TranslationThatDoesNotFitTheArgumentsGivesTheEnglishText)
{
    const struct {
        const char* translation;
        const char* expected;
    } cases[] = {
        {"読み込み: %s", "読み込み: a.vxr"},
        {"%s %s", "Loaded: a.vxr"},
        {"%d", "Loaded: a.vxr"},
        {"%5", "Loaded: a.vxr"},
    };
    // "%s %s" lacks a second argument, "%d" gets text and "%5" has no conversion letter; each
    // would raise when formatted, so the English "Loaded: %s" is formatted instead.
    for (const auto& c : cases) {
        rsTestLoaded.SetText(c.translation);
        EXPECT_EQ(FormatText(rsTestLoaded, {"a.vxr"}), c.expected) << c.translation;
    }
    // Puts the English text back, so the global carries no test translation out of this test.
    rsTestLoaded.SetText(rsTestLoaded.English());
    // The program's own English text must fit: that is an error of the program, and it is raised.
    EXPECT_THROW(FormatText(rsTestBroken, {"a"}), EConvertError);
}

} // namespace
