#pragma once
// Reads the text of a GNU gettext .po file into its entries, as written, with what msgfmt would refuse in
// each. It only reads: which entries a translation may use is decided by TPoFile.
//
// Accepted as msgfmt accepts it: comments ("#:" references, "#," flags separated by commas or blanks, any
// other), "#|" previous texts just before the msgctxt or msgid they belong to, "#~" obsolete entries,
// keywords and strings anywhere on their lines (a keyword's string may follow on a later line), LF or CRLF
// line ends, the escapes \a \b \f \n \r \t \v \\ \" , octal (one to three digits) and hexadecimal (\x and one
// or more digits) escapes of one byte, and a backslash at the end of a line wherever it stands (in a comment,
// a keyword or a string), which joins the next line to it (a comment ending in one takes in the next line).
// Refused, for that entry only: any other escape, an escape above one byte (\777, \x100), a zero byte or the
// context separator (byte 4) in a text, a text that is not valid UTF-8 (msgfmt lets the first two, and
// escaped bytes that are not UTF-8, through, but they would cut a text short or show as garbage), a string
// not valid UTF-8 as written (a character split by a line join, or completed by escaped bytes), a string
// not closed on its line, an entry with some lines opened by "#~" and some not, and any syntax error.
// Anything out of place between an entry's last string and the next entry belongs to that entry. Anything
// out of place before a msgid, or a fault in a msgctxt or previous text, refuses the entry as msgfmt reads
// it: everything from the entry's first comment up to the next msgid is that msgid's entry, its comments and
// flags included. Reading resumes at the next entry's first comment or keyword.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The first thing in an entry that msgfmt would refuse.
struct TPoFault {
    std::size_t Line = 0; // counted from 1
    std::string What;     // "invalid escape sequence \q", "unterminated string", ...
};

struct TPoEntry {
    std::size_t Line = 0;               // the line of its msgid keyword; 0 when it went wrong before one
    std::optional<std::string> Context; // msgctxt
    std::string English;                // msgid
    std::optional<std::string> EnglishPlural; // msgid_plural
    std::vector<std::string> Translations;    // msgstr, or msgstr[0], msgstr[1], ...
    std::vector<std::string> References;      // the "#:" names as written, without line numbers
    bool Fuzzy = false;                       // "#, fuzzy"
    bool Obsolete = false;                    // written after "#~", every line of it
    std::optional<TPoFault> Fault;            // set: the texts above may be incomplete or wrong
};

// Reads the entries of a .po file's text in file order, the header and obsolete entries included, and
// hands each to onEntry (which may move from it) until onEntry returns false.
using TPoEntryHandler = std::function<bool(TPoEntry& entry)>;
void ReadPoEntries(std::string_view text, const TPoEntryHandler& onEntry);

// The header, which declares the file's charset: the first entry that is not obsolete and has an empty
// msgid and no msgctxt. Nothing when there is none.
std::optional<TPoEntry> ReadPoHeader(std::string_view text);
bool IsPoHeader(const TPoEntry& entry);

// The charset the header's Content-Type declares ("UTF-8"); empty when it declares none.
std::string DeclaredCharset(const TPoEntry& header);

// The number of plural forms the header declares ("Plural-Forms: nplurals=2; plural=(n != 1);"), read as
// msgfmt reads it: 0 when it declares no nplurals or no plural expression; nothing when its nplurals is
// not a number above 0, for which msgfmt refuses the file. Above MaxPluralCount it is MaxPluralCount,
// more forms than any file can hold.
constexpr std::size_t MaxPluralCount = 1u << 30;
std::optional<std::size_t> DeclaredPluralCount(const TPoEntry& header);
