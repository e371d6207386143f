// Which entries of a .po file may translate, and the lookup of a program text's translation among them.
#include "settings/PoFile.h"

#include "settings/RegularFile.h"
#include "settings/TextFormat.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

namespace {

void ReportEntry(
    const std::string& fileName, std::size_t line, std::string_view name, std::string_view reason)
{
    if (name.empty())
        std::fprintf(stderr, "%s:%zu: an entry is not used: %.*s\n", fileName.c_str(), line,
            static_cast<int>(reason.size()), reason.data());
    else
        std::fprintf(stderr, "%s:%zu: the translation of \"%.*s\" is not used: %.*s\n", fileName.c_str(),
            line, static_cast<int>(name.size()), name.data(), static_cast<int>(reason.size()), reason.data());
}

void ReportRepeatedEntry(
    const std::string& fileName, std::size_t line, std::string_view name, std::size_t first)
{
    std::fprintf(stderr,
        "%s:%zu: \"%.*s\" repeats the English text of line %zu: the first usable entry stands\n",
        fileName.c_str(), line, static_cast<int>(name.size()), name.data(), first);
}

// Why a file cannot be used, from its first bytes and its header; empty when it can.
std::string FileProblem(std::string_view text, const std::optional<TPoEntry>& header)
{
    if (text.starts_with("\xef\xbb\xbf"))
        return "it begins with a UTF-8 byte-order mark, which msgfmt does not read";
    if (!header)
        return "it has no header entry (msgid \"\") declaring charset=UTF-8";
    if (header->Fault)
        return "its header entry (line " + std::to_string(header->Fault->Line) +
            ") cannot be read: " + header->Fault->What;
    const std::string charset = DeclaredCharset(*header);
    if (charset.empty())
        return "its header declares no charset; only UTF-8 is read";
    if (LowerCaseIdentifier(charset) != "utf-8")
        return "its header declares the charset \"" + charset + "\"; only UTF-8 is read";
    if (!DeclaredPluralCount(*header))
        return "its header's nplurals is not a number above 0";
    return "";
}

bool BeginsWithLineEnd(std::string_view text) { return text.starts_with('\n'); }
bool EndsWithLineEnd(std::string_view text) { return text.ends_with('\n'); }

// Whether the msgid_plural and every msgstr has the line end (at the beginning, or at the end) exactly
// when the msgid has.
bool LineEndsAgree(const TPoEntry& entry, bool (*hasLineEnd)(std::string_view))
{
    const bool expected = hasLineEnd(entry.English);
    if (entry.EnglishPlural && hasLineEnd(*entry.EnglishPlural) != expected)
        return false;
    return std::all_of(entry.Translations.begin(), entry.Translations.end(),
        [&](const std::string& translation) { return hasLineEnd(translation) == expected; });
}

// Why the translation of an entry that was read without a fault, is not fuzzy and has a translation, is
// not used: what msgfmt --check refuses in it, or a translation that does not fit its English text. Empty
// when it is used. pluralForms: the number of plural forms the header declares, 0 for none.
std::string TranslationProblem(const TPoEntry& entry, std::size_t pluralForms)
{
    if (!LineEndsAgree(entry, BeginsWithLineEnd))
        return "its msgid and msgstr do not both begin with \"\\n\"";
    if (!LineEndsAgree(entry, EndsWithLineEnd))
        return "its msgid and msgstr do not both end with \"\\n\"";
    if (entry.EnglishPlural && pluralForms == 0)
        return "it has plural forms, but the header declares no nplurals and plural";
    if (entry.EnglishPlural && entry.Translations.size() != pluralForms)
        return "the header declares " + std::to_string(pluralForms) + " plural forms; it has " +
            std::to_string(entry.Translations.size());
    if (!PlaceholdersAgree(entry.English, entry.Translations.front()))
        return "its placeholders do not fit the English text";
    return "";
}

// An entry is named by its first identifier, else by its English text.
std::string_view EntryName(const TPoEntry& entry, std::string_view english)
{
    return entry.References.empty() ? english : std::string_view(entry.References.front());
}

} // namespace

// Entries with the same msgctxt and msgid repeat each other: the line of the first of each read so far.
class TEntryRepeats {
public:
    // The line of an earlier entry with this msgctxt and msgid; nothing (and this one is noted) when there
    // is none. english must outlive this object.
    std::optional<std::size_t> Repeated(
        const std::optional<std::string>& context, std::string_view english, std::size_t line)
    {
        return context ? Noted(FWithContext, *context + '\4' + std::string(english), line)
                       : Noted(FWithoutContext, english, line);
    }

private:
    template <typename TKey>
    static std::optional<std::size_t> Noted(
        std::unordered_map<TKey, std::size_t>& lines, TKey key, std::size_t line)
    {
        const auto [first, isFirst] = lines.emplace(std::move(key), line);
        return isFirst ? std::nullopt : std::optional<std::size_t>(first->second);
    }

    std::unordered_map<std::string_view, std::size_t> FWithoutContext;
    std::unordered_map<std::string, std::size_t> FWithContext; // msgctxt, byte 4, msgid
};

std::string LowerCaseIdentifier(std::string identifier)
{
    std::transform(identifier.begin(), identifier.end(), identifier.begin(),
        [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return identifier;
}

TPoFile::TPoFile(const std::string& fileName)
    : FFileName(fileName)
{
    const TFileContent content = ReadRegularFile(fileName, MaxPoFileSize);
    if (content.Outcome == TFileReadOutcome::frMissing)
        return;
    if (content.Outcome == TFileReadOutcome::frUnreadable) {
        ReportFileNotUsed(fileName, UnreadableReason(MaxPoFileSize));
        return;
    }
    const std::optional<TPoEntry> header = ReadPoHeader(content.Bytes);
    if (const std::string problem = FileProblem(content.Bytes, header); !problem.empty()) {
        ReportFileNotUsed(fileName, problem);
        return;
    }
    FLoaded = true;
    const std::size_t pluralForms = DeclaredPluralCount(*header).value_or(0);
    TEntryRepeats repeats;
    ReadPoEntries(content.Bytes, [&](TPoEntry& entry) {
        Use(entry, repeats, pluralForms);
        return true;
    });
}

void TPoFile::Use(TPoEntry& entry, TEntryRepeats& repeats, std::size_t pluralForms)
{
    if (entry.Obsolete || (entry.English.empty() && !entry.Fault)) {
        // Never used; an empty msgid is the header's. What msgfmt refuses in an obsolete entry is named.
        if (entry.Fault)
            ReportEntry(FFileName, entry.Fault->Line, EntryName(entry, entry.English), entry.Fault->What);
        return;
    }
    const std::string problem = entry.Fault || entry.Fuzzy || entry.Translations.front().empty()
        ? std::string()
        : TranslationProblem(entry, pluralForms);
    const std::size_t index = FTranslations.size();
    TTranslation& added = FTranslations.emplace_back(TTranslation{std::move(entry.English), {}, entry.Line});
    const std::string_view name = EntryName(entry, added.English);
    if (entry.Fault) {
        ReportEntry(FFileName, entry.Fault->Line, name, entry.Fault->What);
    } else {
        if (const auto first = repeats.Repeated(entry.Context, added.English, entry.Line))
            ReportRepeatedEntry(FFileName, entry.Line, name, *first);
        if (!problem.empty())
            ReportEntry(FFileName, entry.Line, name, problem);
        else if (!entry.Fuzzy)
            added.Text = std::move(entry.Translations.front());
    }

    // The first entry of a key stands, unless it translates nothing and this one does.
    const auto keep = [&](auto& map, auto key) {
        const auto [kept, inserted] = map.emplace(std::move(key), index);
        if (!inserted && FTranslations[kept->second].Text.empty() && !added.Text.empty())
            kept->second = index;
    };
    if (!added.English.empty())
        keep(FByEnglish, std::string_view(added.English));
    for (std::string& reference : entry.References)
        keep(FByIdentifier, LowerCaseIdentifier(std::move(reference)));
}

std::string TPoFile::Translate(std::string_view identifier, std::string_view english) const
{
    const std::string key = LowerCaseIdentifier(std::string(identifier));
    if (const auto found = FByIdentifier.find(key); found != FByIdentifier.end()) {
        // An entry found by identifier may have been written for another English text than the
        // program's: its translation must fit the program's text.
        const TTranslation& translation = FTranslations[found->second];
        if (translation.Text.empty() || translation.English == english ||
            PlaceholdersAgree(english, translation.Text))
            return translation.Text;
        const std::lock_guard lock(FReportedLock);
        if (FReported.insert(key).second)
            ReportEntry(FFileName, translation.Line, identifier,
                "its placeholders do not fit the program's English text \"" + std::string(english) + "\"");
        return {};
    }
    const auto found = FByEnglish.find(english);
    return found != FByEnglish.end() ? FTranslations[found->second].Text : std::string();
}

std::shared_ptr<const TPoFile> SharedPoFile(const std::string& fileName)
{
    // A file is known by where it lies and by what its status says of its content, so that a file
    // replaced while the program runs is read anew.
    struct stat status { };
    if (stat(fileName.c_str(), &status) != 0)
        return std::make_shared<const TPoFile>(fileName);
    using TVersion = std::tuple<dev_t, ino_t, off_t, long, long>;
    const TVersion version{
        status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
    static std::map<std::string, std::pair<TVersion, std::shared_ptr<const TPoFile>>> parsed;
    auto& [parsedVersion, file] = parsed[fileName];
    if (!file || parsedVersion != version) {
        file = std::make_shared<const TPoFile>(fileName);
        parsedVersion = version;
    }
    return file;
}
