// Reading a .po file's text: a lexer for its comments, keywords and strings, and a parser for its entries.
#include "settings/PoReader.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

bool IsWordCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Strict UTF-8: no overlong forms, no UTF-16 surrogates, nothing above U+10FFFF (as msgfmt checks it).
bool IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t code = 0;
        std::uint32_t smallest = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, smallest = 0x10000;
        } else {
            return false;
        }
        if (text.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < smallest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}

enum class TTokenKind {
    End,
    Comment, // '#' to the end of the line
    Keyword, // msgctxt, msgid, msgid_plural, msgstr, msgstr[N]
    String,
    Unknown // anything else: a syntax error
};

struct TToken {
    TTokenKind Kind = TTokenKind::End;
    std::size_t Line = 1;
    bool Obsolete = false;         // on a line that "#~" opens
    bool Previous = false;         // on a line that "#|" (or "#~|") opens: a previous text of the entry
    std::string_view Text;         // Comment: what follows the '#'; Keyword, Unknown: as written
    int PluralIndex = -1;          // the N of msgstr[N]
    std::string Value;             // String: the decoded bytes
    std::optional<TPoFault> Fault; // String, Unknown: why it cannot be used
};

class TPoLexer {
public:
    explicit TPoLexer(std::string_view text)
    {
        JoinContinuedLines(text);
        Advance();
    }
    // FText may lie in the lexer itself.
    TPoLexer(const TPoLexer&) = delete;
    TPoLexer& operator=(const TPoLexer&) = delete;

    const TToken& Current() const { return FToken; }

    void Advance()
    {
        FToken.Fault.reset();
        FToken.Value.clear();
        FToken.Text = {};
        FToken.PluralIndex = -1;
        SkipSpace();
        SkipLineMarks();
        FToken.Line = Line();
        FToken.Obsolete = FObsoleteLine;
        FToken.Previous = FPreviousLine;
        if (FPos >= FText.size())
            FToken.Kind = TTokenKind::End;
        else if (FText[FPos] == '#')
            ReadComment();
        else if (FText[FPos] == '"')
            ReadString();
        else
            ReadWord();
    }

private:
    std::string_view FText;          // the text with its line joins taken out
    std::string FJoinedText;         // FText when the text has line joins
    std::vector<std::size_t> FJoins; // where in FText each line join was, in order
    std::size_t FPos = 0;
    std::size_t FLine = 1; // of FPos, counting the lines of FText
    bool FObsoleteLine = false;
    bool FPreviousLine = false;
    bool FPreviousLineGoesOn = false; // FPreviousLine holds for the next line too
    TToken FToken;

    // A backslash at the end of a line joins the next line to it wherever it stands, in a comment, a
    // keyword or a string or between them, as msgfmt reads a file: the text is read with these pairs taken
    // out, and their lines are counted where lines are named. A text without one is read where it lies.
    void JoinContinuedLines(std::string_view text)
    {
        constexpr std::string_view join = "\\\n";
        std::size_t at = text.find(join);
        if (at == std::string_view::npos) {
            FText = text;
            return;
        }
        FJoinedText.reserve(text.size());
        std::size_t from = 0;
        for (; at != std::string_view::npos; at = text.find(join, from)) {
            FJoinedText.append(text, from, at - from);
            FJoins.push_back(FJoinedText.size());
            from = at + join.size();
        }
        FJoinedText.append(text, from);
        FText = FJoinedText;
    }

    // The line of the file that FPos lies on.
    std::size_t Line() const { return Line(FPos); }

    // The line of the file that pos lies on, pos being on the line of FText that FPos lies on.
    std::size_t Line(std::size_t pos) const
    {
        if (FJoins.empty())
            return FLine;
        return FLine +
            static_cast<std::size_t>(std::upper_bound(FJoins.begin(), FJoins.end(), pos) - FJoins.begin());
    }

    // "#~" makes the rest of its line an obsolete entry's, "#|" a previous text's, and "#~|" both.
    void SkipLineMarks()
    {
        for (;;) {
            if (Next(0) == '#' && Next(1) == '~') {
                FObsoleteLine = true;
                FPos += 2;
                if (Next(0) == '|') {
                    FPreviousLine = true;
                    ++FPos;
                }
            } else if (Next(0) == '#' && Next(1) == '|') {
                FPreviousLine = true;
                FPos += 2;
            } else {
                return;
            }
            SkipSpace();
        }
    }

    // The byte `ahead` places on, or 0 past the end (only compared with printable characters).
    char Next(std::size_t ahead) const { return FPos + ahead < FText.size() ? FText[FPos + ahead] : '\0'; }

    void Fault(std::string what) { FaultAt(FPos, std::move(what)); }

    void FaultAt(std::size_t pos, std::string what)
    {
        if (!FToken.Fault)
            FToken.Fault = TPoFault{Line(pos), std::move(what)};
    }

    void SkipSpace()
    {
        for (; FPos < FText.size() && IsSpace(FText[FPos]); ++FPos) {
            if (FText[FPos] == '\n') {
                ++FLine;
                FObsoleteLine = false;
                FPreviousLine = std::exchange(FPreviousLineGoesOn, false);
            }
        }
    }

    void ReadComment()
    {
        // msgfmt takes a comment's line end with it, so that on a previous text's line the next line is
        // read as a previous text's too.
        FPreviousLineGoesOn = FPreviousLine;
        const std::size_t start = FPos + 1;
        FPos = std::min(FText.find('\n', start), FText.size());
        FToken.Kind = TTokenKind::Comment;
        FToken.Text = FText.substr(start, FPos - start);
    }

    void ReadWord()
    {
        const std::size_t start = FPos;
        while (FPos < FText.size() && IsWordCharacter(FText[FPos]))
            ++FPos;
        if (FPos == start) { // no word at all: the bytes up to the next space, string or comment
            while (FPos < FText.size() && !IsSpace(FText[FPos]) && FText[FPos] != '"' && FText[FPos] != '#')
                ++FPos;
        }
        FToken.Text = FText.substr(start, FPos - start);
        FToken.Kind = TTokenKind::Keyword;
        if (FToken.Text == "msgstr" && !FPreviousLine) // a previous text has no msgstr
            ReadPluralIndex();
        else if (FToken.Text != "msgctxt" && FToken.Text != "msgid" && FToken.Text != "msgid_plural")
            Unknown();
    }

    void Unknown()
    {
        FToken.Kind = TTokenKind::Unknown;
        Fault("syntax error");
    }

    // "[N]" after msgstr, spaces allowed before it.
    void ReadPluralIndex()
    {
        std::size_t at = FPos;
        while (at < FText.size() && (FText[at] == ' ' || FText[at] == '\t'))
            ++at;
        if (at >= FText.size() || FText[at] != '[')
            return;
        const std::size_t digits = ++at;
        int index = 0;
        for (; at < FText.size() && FText[at] >= '0' && FText[at] <= '9'; ++at)
            index = std::min(index * 10 + (FText[at] - '0'), 1000000);
        FPos = at;
        if (at == digits || at >= FText.size() || FText[at] != ']')
            return Unknown();
        FPos = at + 1;
        FToken.PluralIndex = index;
    }

    void ReadString()
    {
        FToken.Kind = TTokenKind::String;
        const std::size_t start = ++FPos; // past the opening quote
        for (;;) {
            const std::size_t stop = std::min(FText.find_first_of("\"\\\n", FPos), FText.size());
            FToken.Value.append(FText, FPos, stop - FPos);
            FPos = stop;
            if (FPos >= FText.size() || FText[FPos] == '\n') { // the newline is left for SkipSpace to count
                Fault("unterminated string");
                break;
            }
            if (FText[FPos] == '"') {
                ++FPos;
                break;
            }
            ReadEscape();
        }
        CheckWrittenUtf8(start, FPos);
        const std::string_view value = FToken.Value;
        if (value.find('\0') != std::string_view::npos)
            Fault("zero byte in a text");
        if (value.find('\4') != std::string_view::npos)
            Fault("context separator (byte 4) in a text");
        if (!IsValidUtf8(value))
            Fault("invalid UTF-8");
    }

    // msgfmt reads a file's characters before it takes out line joins and escapes: the text as written from
    // `from` to `to` must be valid UTF-8 in each of its pieces between line joins, so that neither a join
    // nor an escape's byte may complete a character.
    void CheckWrittenUtf8(std::size_t from, std::size_t to)
    {
        auto join = std::upper_bound(FJoins.begin(), FJoins.end(), from);
        for (std::size_t start = from;; ++join) {
            const std::size_t end = join != FJoins.end() && *join < to ? *join : to;
            if (!IsValidUtf8(FText.substr(start, end - start)))
                return FaultAt(start, "invalid UTF-8");
            if (end == to)
                return;
            start = end;
        }
    }

    // One escape, from its backslash; its byte goes to the token's value.
    void ReadEscape()
    {
        const std::size_t start = FPos++;
        if (FPos >= FText.size())
            return; // the string is unterminated, which ReadString reports
        const char c = FText[FPos++];
        unsigned value = 0;
        switch (c) {
        case '\n': // the backslash after this one joined a line to it: no escape, and an unclosed string
            --FPos;
            return InvalidEscape("\\\n");
        case 'a':
            value = '\a';
            break;
        case 'b':
            value = '\b';
            break;
        case 'f':
            value = '\f';
            break;
        case 'n':
            value = '\n';
            break;
        case 'r':
            value = '\r';
            break;
        case 't':
            value = '\t';
            break;
        case 'v':
            value = '\v';
            break;
        case '\\':
        case '"':
            value = static_cast<unsigned char>(c);
            break;
        case 'x': {
            const std::size_t digits = FPos;
            for (; FPos < FText.size() && HexDigitValue(FText[FPos]) >= 0; ++FPos)
                value = std::min(value * 16 + static_cast<unsigned>(HexDigitValue(FText[FPos])), 0x100u);
            if (FPos == digits)
                value = 0x100; // "\x" without a digit
            break;
        }
        default:
            if (!IsOctalDigit(c)) {
                value = 0x100;
                break;
            }
            value = static_cast<unsigned>(c - '0');
            for (int more = 0; more < 2 && FPos < FText.size() && IsOctalDigit(FText[FPos]); ++more)
                value = value * 8 + static_cast<unsigned>(FText[FPos++] - '0');
            break;
        }
        if (value > 0xFF)
            return InvalidEscape(FText.substr(start, FPos - start));
        FToken.Value += static_cast<char>(value);
    }

    void InvalidEscape(std::string_view written)
    {
        // Named as written when that is printable ASCII; a stray byte is not repeated onto the terminal.
        const bool printable =
            written.find_first_not_of(" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                                      "abcdefghijklmnopqrstuvwxyz{|}~") == std::string_view::npos;
        Fault(printable ? "invalid escape sequence " + std::string(written) : "invalid escape sequence");
    }
};

// The word of text at or after pos, words being separated by the characters for which separates is true;
// empty at the end of the text. pos moves past it.
std::string_view NextWord(std::string_view text, std::size_t& pos, bool (*separates)(char))
{
    while (pos < text.size() && separates(text[pos]))
        ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && !separates(text[pos]))
        ++pos;
    return text.substr(start, pos - start);
}

// Adds the names of a "#:" comment: "unit.name", or "file:line" whose line number is left out.
void AddReferences(std::string_view text, std::vector<std::string>& references)
{
    std::size_t pos = 0;
    for (std::string_view name = NextWord(text, pos, IsSpace); !name.empty();
         name = NextWord(text, pos, IsSpace)) {
        const auto colon = name.rfind(':');
        if (colon != std::string_view::npos && AllDigits(name.substr(colon + 1)))
            name = name.substr(0, colon); // a lone ":12" is the line of the name before it
        if (!name.empty())
            references.emplace_back(name);
    }
}

bool SeparatesFlags(char c) { return c == ',' || IsSpace(c); }

// Whether a "#," comment holds the flag: flags are separated by commas, blanks or both ("fuzzy c-format").
bool HasFlag(std::string_view text, std::string_view flag)
{
    std::size_t pos = 0;
    for (std::string_view word = NextWord(text, pos, SeparatesFlags); !word.empty();
         word = NextWord(text, pos, SeparatesFlags)) {
        if (word == flag)
            return true;
    }
    return false;
}

class TPoParser {
public:
    explicit TPoParser(std::string_view text)
        : FLexer(text)
    {
    }

    // Hands every entry to onEntry until it returns false.
    void Read(const TPoEntryHandler& onEntry)
    {
        for (;;) {
            TPoEntry entry;
            ReadComments(entry);
            if (Current().Kind == TTokenKind::End)
                return; // comments after the last entry belong to none
            if (!ReadBody(entry)) {
                while (!StartsEntry())
                    FLexer.Advance();
            }
            if (!onEntry(entry))
                return;
        }
    }

private:
    TPoLexer FLexer;

    const TToken& Current() const { return FLexer.Current(); }

    bool IsKeyword(std::string_view word) const
    {
        return Current().Kind == TTokenKind::Keyword && !Current().Previous && Current().Text == word;
    }

    bool IsPreviousKeyword(std::string_view word) const
    {
        return Current().Kind == TTokenKind::Keyword && Current().Previous && Current().Text == word;
    }

    // What may stand before an entry's msgid: anything on a previous text's line ("#|"), whether it is
    // right there or not, and a msgctxt.
    bool BeforeMsgid() const
    {
        return (Current().Previous && Current().Kind != TTokenKind::End) || IsKeyword("msgctxt");
    }

    bool StartsEntry() const
    {
        return Current().Kind == TTokenKind::End || Current().Kind == TTokenKind::Comment || BeforeMsgid() ||
            IsKeyword("msgid");
    }

    // Records the entry's first fault: the current token's own, else `what` at its line. Returns false.
    bool Fail(TPoEntry& entry, const char* what) const
    {
        return Current().Fault ? FailAt(entry, Current().Fault->Line, Current().Fault->What)
                               : FailAt(entry, Current().Line, what);
    }

    static bool FailAt(TPoEntry& entry, std::size_t line, std::string what)
    {
        if (!entry.Fault)
            entry.Fault = TPoFault{line, std::move(what)};
        return false;
    }

    void ReadComments(TPoEntry& entry)
    {
        for (; Current().Kind == TTokenKind::Comment; FLexer.Advance()) {
            const std::string_view text = Current().Text;
            if (text.starts_with(':'))
                AddReferences(text.substr(1), entry.References);
            else if (text.starts_with(',') && HasFlag(text.substr(1), "fuzzy"))
                entry.Fuzzy = true;
        }
    }

    // [previous texts] [msgctxt] msgid [msgid_plural] and its msgstr, or its msgstr[0], msgstr[1], ...;
    // false on a fault that leaves the next entry's start to be found.
    bool ReadBody(TPoEntry& entry)
    {
        entry.Obsolete = Current().Obsolete;
        if (!ReadUpToMsgid(entry))
            return false;
        entry.Line = Current().Line;
        if (!ReadStrings(entry, entry.English))
            return false;
        if (IsKeyword("msgid_plural")) {
            if (!ReadStrings(entry, entry.EnglishPlural.emplace()))
                return false;
            while (IsKeyword("msgstr") && Current().PluralIndex >= 0) {
                if (static_cast<std::size_t>(Current().PluralIndex) != entry.Translations.size())
                    return Fail(entry, "plural form has wrong index");
                if (!ReadStrings(entry, entry.Translations.emplace_back()))
                    return false;
            }
            if (entry.Translations.empty())
                return FailAt(entry, entry.Line, "missing msgstr[0]");
        } else {
            if (!IsKeyword("msgstr") || Current().PluralIndex >= 0)
                return FailAt(entry, entry.Line, "missing msgstr");
            if (!ReadStrings(entry, entry.Translations.emplace_back()))
                return false;
        }
        // The entry ends where the next one starts: anything else is out of place.
        return StartsEntry() || Fail(entry, "syntax error");
    }

    // The texts before the msgid, up to it: previous texts and a context, in this order. Anything else
    // there, or a fault in these texts, refuses the entry as msgfmt reads it: everything up to the next
    // msgid, comments and flags included, so that no part of it is used without the rest (a flag "fuzzy"
    // before the fault holds for the msgid after it). False when no msgid follows.
    bool ReadUpToMsgid(TPoEntry& entry)
    {
        if (ReadPreviousAndContext(entry) && IsKeyword("msgid"))
            return true;
        Fail(entry, "syntax error");
        while (!IsKeyword("msgid")) {
            if (Current().Kind == TTokenKind::End)
                return false;
            if (Current().Kind == TTokenKind::Comment)
                ReadComments(entry);
            else
                FLexer.Advance();
        }
        return true;
    }

    // [previous texts] [msgctxt]; false on a fault in them.
    bool ReadPreviousAndContext(TPoEntry& entry)
    {
        if ((IsPreviousKeyword("msgctxt") || IsPreviousKeyword("msgid")) && !ReadPrevious(entry))
            return false;
        return !IsKeyword("msgctxt") || ReadStrings(entry, entry.Context.emplace());
    }

    // The previous texts of "#|" lines: [msgctxt] msgid [msgid_plural], each with its strings. They are
    // only checked: the program has no use for them. False on a fault in them.
    bool ReadPrevious(TPoEntry& entry)
    {
        std::string unused;
        if (IsPreviousKeyword("msgctxt") && !ReadStrings(entry, unused))
            return false;
        if (!IsPreviousKeyword("msgid"))
            return Fail(entry, "syntax error");
        return ReadStrings(entry, unused) &&
            (!IsPreviousKeyword("msgid_plural") || ReadStrings(entry, unused));
    }

    // The strings after the current keyword, joined into text, on lines of the keyword's kind (a previous
    // text's or not). Reading goes past the keyword whatever follows it.
    bool ReadStrings(TPoEntry& entry, std::string& text)
    {
        const bool previous = Current().Previous;
        const std::size_t keywordLine = Current().Line;
        const bool obsoleteAsTheEntry = CheckObsolete(entry);
        FLexer.Advance();
        if (!obsoleteAsTheEntry)
            return false;
        if (Current().Kind != TTokenKind::String)
            return FailAt(entry, keywordLine, "syntax error");
        do {
            if (Current().Previous != previous)
                return Fail(entry, "syntax error");
            if (!CheckObsolete(entry))
                return false;
            if (Current().Fault)
                return Fail(entry, "syntax error");
            text += Current().Value;
            FLexer.Advance();
        } while (Current().Kind == TTokenKind::String);
        return true;
    }

    // Every keyword and string of an entry is on a "#~" line, or none is. An entry with some on such lines
    // and some not is not an obsolete entry but one gone wrong, named as any other.
    bool CheckObsolete(TPoEntry& entry)
    {
        if (Current().Obsolete == entry.Obsolete)
            return true;
        entry.Obsolete = false;
        return Fail(entry, "inconsistent use of #~");
    }
};

} // namespace

void ReadPoEntries(std::string_view text, const TPoEntryHandler& onEntry) { TPoParser(text).Read(onEntry); }

std::optional<TPoEntry> ReadPoHeader(std::string_view text)
{
    std::optional<TPoEntry> header;
    ReadPoEntries(text, [&header](TPoEntry& entry) {
        if (IsPoHeader(entry))
            header = std::move(entry);
        return !header;
    });
    return header;
}

bool IsPoHeader(const TPoEntry& entry)
{
    return entry.Line != 0 && !entry.Obsolete && !entry.Context && entry.English.empty();
}

std::string DeclaredCharset(const TPoEntry& header)
{
    if (header.Translations.empty())
        return "";
    const std::string_view text = header.Translations.front();
    const auto at = text.find("charset=");
    if (at == std::string_view::npos)
        return "";
    const std::string_view value = text.substr(at + 8);
    return std::string(value.substr(0, value.find_first_of(" \t\n;")));
}

std::optional<std::size_t> DeclaredPluralCount(const TPoEntry& header)
{
    if (header.Translations.empty())
        return 0;
    const std::string_view text = header.Translations.front();
    const auto at = text.find("nplurals=");
    if (at == std::string_view::npos || text.find("plural=") == std::string_view::npos)
        return 0;
    std::size_t pos = at + 9;
    while (pos < text.size() && IsSpace(text[pos]))
        ++pos;
    const std::size_t digits = pos;
    std::size_t count = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        count = std::min<std::size_t>(count * 10 + static_cast<std::size_t>(text[pos] - '0'), MaxPluralCount);
    if (pos == digits || count == 0)
        return std::nullopt;
    return count;
}
