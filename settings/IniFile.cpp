#include "settings/IniFile.h"

#include "settings/RegularFile.h"
#include "settings/ReplaceFile.h"
#include "settings/ResourceStrings.h"
#include "settings/TextFormat.h"

#include <optional>

namespace {

TResourceString rsFOpenError{"inifile.rsfopenerror", "Unable to open file \"%s\""};
TResourceString rsFCreateError{"inifile.rsfcreateerror", "Unable to create file \"%s\""};

constexpr std::string_view Utf8Signature = "\xEF\xBB\xBF";

std::string_view LineEnding(std::string_view line)
{
    if (line.ends_with("\r\n"))
        return "\r\n";
    return line.ends_with('\n') ? "\n" : "";
}

// A line as the reader sees it: without its line ending, up to a NUL byte (what a crash while the file
// was written can leave), and without the UTF-8 signature the file may begin with.
std::string_view LineText(std::string_view line, bool firstLine)
{
    line = line.substr(0, line.find('\0'));
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (firstLine && line.starts_with(Utf8Signature))
        line.remove_prefix(Utf8Signature.size());
    return line;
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

// Calls visit(index, key line) for each key line of every block headed by section, in file order, and
// returns the index of the first such header (lines.size() when the file has no such section).
template <typename Visit>
std::size_t VisitSection(const std::vector<std::string>& lines, std::string_view section, Visit visit)
{
    std::size_t header = lines.size();
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view text = LineText(lines[i], i == 0);
        if (const auto name = SectionName(text)) {
            inSection = SameName(*name, section);
            if (inSection && header == lines.size())
                header = i;
        } else if (inSection) {
            if (const auto keyLine = KeyLine(text))
                visit(i, *keyLine);
        }
    }
    return header;
}

std::vector<std::string> SplitLines(std::string_view data)
{
    std::vector<std::string> lines;
    while (!data.empty()) {
        const auto end = data.find('\n');
        const auto length = end == std::string_view::npos ? data.size() : end + 1;
        lines.emplace_back(data.substr(0, length));
        data.remove_prefix(length);
    }
    return lines;
}

} // namespace

TIniFile::TIniFile(std::string fileName)
    : FFileName(std::move(fileName))
{
    TFileContent content = ReadRegularFile(FFileName);
    if (content.Outcome == TFileReadOutcome::frUnreadable)
        throw EIniFileError(FormatText(rsFOpenError, {FFileName}));
    FLines = SplitLines(content.Bytes);
}

std::vector<std::size_t> TIniFile::KeyLines(std::string_view section, std::string_view key) const
{
    std::vector<std::size_t> found;
    VisitSection(FLines, section, [&](std::size_t index, const TKeyLine& line) {
        if (SameName(line.Key, key))
            found.push_back(index);
    });
    return found;
}

std::size_t TIniFile::EndOfSection(std::string_view section) const
{
    std::optional<std::size_t> lastKey;
    const std::size_t header =
        VisitSection(FLines, section, [&](std::size_t index, const TKeyLine&) { lastKey = index; });
    return lastKey.value_or(header);
}

std::string TIniFile::ReadString(
    const std::string& section, const std::string& key, const std::string& defaultValue) const
{
    const std::vector<std::size_t> keyLines = KeyLines(section, key);
    if (keyLines.empty())
        return defaultValue;
    const std::size_t index = keyLines.front();
    const std::string_view value = KeyLine(LineText(FLines[index], index == 0))->Value;
    return value.empty() ? defaultValue : std::string(value);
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
        throw EIniFileError(FormatText(rsFCreateError, {FFileName}));
    const std::vector<std::size_t> keyLines = KeyLines(section, key);
    if (value.empty()) {
        RemoveLines(keyLines);
    } else if (!keyLines.empty()) {
        const std::size_t index = keyLines.front();
        std::string& line = FLines[index];
        const std::string keyAsWritten(KeyLine(LineText(line, index == 0))->Key);
        line = keyAsWritten + "=" + value + std::string(LineEnding(line));
    } else if (const std::size_t last = EndOfSection(section); last != FLines.size()) {
        if (LineEnding(FLines[last]).empty())
            FLines[last] += '\n';
        FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(last) + 1,
            key + "=" + value + std::string(LineEnding(FLines[last])));
    } else {
        // A new section goes at the end, after a blank line that sets it apart from the one before.
        if (!FLines.empty() && !Trim(LineText(FLines.back(), FLines.size() == 1)).empty())
            AppendLine("");
        AppendLine("[" + section + "]");
        AppendLine(key + "=" + value);
    }
    UpdateFile();
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::RemoveLines(const std::vector<std::size_t>& ascendingIndexes)
{
    std::vector<std::string> kept;
    kept.reserve(FLines.size() - ascendingIndexes.size());
    auto removed = ascendingIndexes.begin();
    for (std::size_t i = 0; i < FLines.size(); ++i) {
        if (removed != ascendingIndexes.end() && *removed == i)
            ++removed;
        else
            kept.push_back(std::move(FLines[i]));
    }
    FLines = std::move(kept);
}

void TIniFile::AppendLine(std::string text)
{
    if (!FLines.empty() && LineEnding(FLines.back()).empty())
        FLines.back() += '\n';
    FLines.push_back(std::move(text) + "\n");
}

void TIniFile::UpdateFile() const
{
    std::string text;
    for (const std::string& line : FLines)
        text += line;
    if (!ReplaceFileWhole(FFileName, text))
        throw EIniFileError(FormatText(rsFCreateError, {FFileName}));
}
