// The ini file kept as its bytes: a key is found by reading its lines, a write splices the text around it.
#include "settings/IniFile.h"

#include "settings/RegularFile.h"
#include "settings/ReplaceFile.h"
#include "settings/ResourceStrings.h"
#include "settings/TextFormat.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <set>

namespace {

TResourceString rsFOpenError{"inifile.rsfopenerror", "Unable to open file \"%s\""};
TResourceString rsFCreateError{"inifile.rsfcreateerror", "Unable to create file \"%s\""};
TResourceString rsFileTooLarge{
    "inifile.rsfiletoolarge", "Unable to write file \"%s\": it would be larger than %d MB"};
TResourceString rsValueNotOneLine{"inifile.rsvaluenotoneline",
    "Unable to write file \"%s\": the value of \"%s\" holds a line break or a NUL byte"};

constexpr std::string_view Utf8Signature = "\xEF\xBB\xBF";

std::string_view LineEnding(std::string_view line)
{
    if (line.ends_with("\r\n"))
        return "\r\n";
    return line.ends_with('\n') ? "\n" : "";
}

// One line of the text: where it begins, its bytes with its line ending, and its text as the reader
// sees it: without its line ending, up to a NUL byte (what a crash while the file was written can
// leave), and without the UTF-8 signature the file may begin with.
struct TLine {
    std::size_t Offset;
    std::string_view Bytes;
    std::string_view Text;

    std::size_t End() const { return Offset + Bytes.size(); }
};

// The line of Length bytes at Offset, of which the first TextLength come before any NUL byte.
TLine LineAt(std::string_view text, std::size_t offset, std::size_t length, std::size_t textLength)
{
    std::string_view lineText = text.substr(offset, textLength);
    while (!lineText.empty() && (lineText.back() == '\n' || lineText.back() == '\r'))
        lineText.remove_suffix(1);
    if (offset == 0 && lineText.starts_with(Utf8Signature))
        lineText.remove_prefix(Utf8Signature.size());
    return {offset, text.substr(offset, length), lineText};
}

// Calls visit(line) for each line of text that is not empty, in order. A NUL byte is looked for once for
// the lines up to it, not on every line, so that a file of millions of short lines reads fast.
template <typename Visit> void ForEachLine(std::string_view text, Visit visit)
{
    std::size_t nul = text.find('\0');
    for (std::size_t offset = 0; offset < text.size();) {
        if (text[offset] == '\n') {
            ++offset;
            continue;
        }
        const std::size_t end = std::min(text.find('\n', offset), text.size() - 1) + 1;
        if (nul < offset)
            nul = text.find('\0', offset);
        visit(LineAt(text, offset, end - offset, std::min(nul, end) - offset));
        offset = end;
    }
}

// The last line of a text that is not empty.
TLine LastLine(std::string_view text)
{
    const std::size_t before = text.size() < 2 ? std::string_view::npos : text.rfind('\n', text.size() - 2);
    const std::size_t offset = before == std::string_view::npos ? 0 : before + 1;
    const std::size_t length = text.size() - offset;
    return LineAt(text, offset, length, std::min(text.substr(offset).find('\0'), length));
}

std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Section and key names compare without regard to case (ASCII letters only, as the names are).
bool SameName(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// "[name]": the section a header line opens.
std::optional<std::string_view> SectionName(std::string_view text)
{
    text = Trim(text);
    if (text.size() < 2 || text.front() != '[' || text.back() != ']')
        return std::nullopt;
    return Trim(text.substr(1, text.size() - 2));
}

struct TKeyLine {
    std::string_view Key;
    std::string_view Value;
};

// "key=value", unless the line is a comment (";" or "#" first) or has no key.
std::optional<TKeyLine> KeyLine(std::string_view text)
{
    text = Trim(text);
    if (text.empty() || text.front() == ';' || text.front() == '#')
        return std::nullopt;
    const auto equals = text.find('=');
    if (equals == std::string_view::npos || Trim(text.substr(0, equals)).empty())
        return std::nullopt;
    return TKeyLine{Trim(text.substr(0, equals)), Trim(text.substr(equals + 1))};
}

// Calls visit(line, key line) for each key line of every block headed by section, in file order, and
// returns the first such header line (nothing when the file has no such section).
template <typename Visit>
std::optional<TLine> VisitSection(std::string_view text, std::string_view section, Visit visit)
{
    std::optional<TLine> header;
    bool inSection = false;
    ForEachLine(text, [&](const TLine& line) {
        if (line.Text.empty())
            return; // an empty line opens no section and holds no key
        if (const auto name = SectionName(line.Text)) {
            inSection = SameName(*name, section);
            if (inSection && !header)
                header = line;
        } else if (inSection) {
            if (const auto keyLine = KeyLine(line.Text))
                visit(line, *keyLine);
        }
    });
    return header;
}

struct TFoundKey {
    TLine Line;
    TKeyLine Key;
};

// Where key stands in section, found in one pass.
struct TKeyPlace {
    std::optional<TFoundKey> First; // the first line of the key
    // The line after which a new key of the section goes: its last key line, else its first header
    // line; nothing when the file has no such section.
    std::optional<TLine> EndOfSection;
};

TKeyPlace FindKey(std::string_view text, std::string_view section, std::string_view key)
{
    TKeyPlace place;
    const std::optional<TLine> header =
        VisitSection(text, section, [&](const TLine& line, const TKeyLine& keyLine) {
            if (!place.First && SameName(keyLine.Key, key))
                place.First = TFoundKey{line, keyLine};
            place.EndOfSection = line;
        });
    if (!place.EndOfSection)
        place.EndOfSection = header;
    return place;
}

// The text with Removed bytes at Offset replaced by Inserted, built in one piece.
std::string Spliced(std::string_view text, std::size_t offset, std::size_t removed, std::string_view inserted)
{
    std::string result;
    result.reserve(text.size() - removed + inserted.size());
    result.append(text.substr(0, offset));
    result.append(inserted);
    result.append(text.substr(offset + removed));
    return result;
}

// The text without the lines of key in section.
std::string WithoutKey(std::string_view text, std::string_view section, std::string_view key)
{
    std::string kept;
    kept.reserve(text.size());
    std::size_t copied = 0;
    VisitSection(text, section, [&](const TLine& line, const TKeyLine& keyLine) {
        if (!SameName(keyLine.Key, key))
            return;
        kept.append(text.substr(copied, line.Offset - copied));
        copied = line.End();
    });
    kept.append(text.substr(copied));
    return kept;
}

// The text with a new key line after Line (a section's last key line, or its header line).
std::string InsertedAfterLine(std::string_view text, const TLine& line, const std::string& keyLine)
{
    // The new line ends as the one before it; the file's last line gets an ending first.
    const std::string_view ending = LineEnding(line.Bytes);
    const std::string inserted = ending.empty() ? "\n" + keyLine + "\n" : keyLine + std::string(ending);
    return Spliced(text, line.End(), 0, inserted);
}

// The text with a new section of one key line at its end.
std::string AppendedSection(std::string_view text, const std::string& section, const std::string& keyLine)
{
    std::string appended;
    if (!text.empty()) {
        const TLine last = LastLine(text);
        if (LineEnding(last.Bytes).empty())
            appended += '\n';
        // A blank line sets the new section apart from the one before.
        if (!Trim(last.Text).empty())
            appended += '\n';
    }
    appended += "[" + section + "]\n" + keyLine + "\n";
    return Spliced(text, text.size(), 0, appended);
}

// Names a settings file that cannot be read, once in a run: it is opened many times at every start.
void ReportUnreadableOnce(const std::string& fileName)
{
    static std::mutex lock;
    static std::set<std::string> reported;
    const std::lock_guard guard(lock);
    if (reported.insert(fileName).second)
        ReportFileNotUsed(fileName, UnreadableReason(MaxIniFileSize));
}

} // namespace

TIniFile::TIniFile(std::string fileName)
    : FFileName(std::move(fileName))
{
    TFileContent content = ReadRegularFile(FFileName, MaxIniFileSize);
    if (content.Outcome == TFileReadOutcome::frUnreadable) {
        ReportUnreadableOnce(FFileName);
        throw EIniFileError(FormatText(rsFOpenError, {FFileName}));
    }
    FText = std::move(content.Bytes);
}

std::string TIniFile::ReadString(
    const std::string& section, const std::string& key, const std::string& defaultValue) const
{
    const std::optional<TFoundKey> found = FindKey(FText, section, key).First;
    if (!found || found->Key.Value.empty())
        return defaultValue;
    return std::string(found->Key.Value);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const
{
    const std::string value = ReadString(section, key, "");
    return value.empty() ? defaultValue : value[0] == '1';
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    // A line break would end the value early and turn the rest into lines of their own.
    if (value.find_first_of(std::string_view("\n\r\0", 3)) != std::string::npos)
        throw EIniFileError(FormatText(rsValueNotOneLine, {FFileName, key}));
    if (value.empty()) {
        UpdateFile(WithoutKey(FText, section, key));
        return;
    }
    const TKeyPlace place = FindKey(FText, section, key);
    if (place.First) {
        // The key keeps its spelling and its line its ending.
        const TFoundKey& found = *place.First;
        const std::string line =
            std::string(found.Key.Key) + "=" + value + std::string(LineEnding(found.Line.Bytes));
        UpdateFile(Spliced(FText, found.Line.Offset, found.Line.Bytes.size(), line));
    } else if (place.EndOfSection) {
        UpdateFile(InsertedAfterLine(FText, *place.EndOfSection, key + "=" + value));
    } else {
        UpdateFile(AppendedSection(FText, section, key + "=" + value));
    }
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::RewriteUnchanged() { UpdateFile(FText); }

void TIniFile::UpdateFile(std::string text)
{
    // A file the program would not read back is not written.
    if (text.size() > MaxIniFileSize)
        throw EIniFileTooLarge(FormatText(rsFileTooLarge, {FFileName, MaxIniFileSize >> 20}));
    if (!ReplaceFileWhole(FFileName, text))
        throw EIniFileError(FormatText(rsFCreateError, {FFileName}));
    FText = std::move(text);
}
