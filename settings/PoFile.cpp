#include "settings/PoFile.h"

#include "settings/TextFormat.h"

#include <gettext-po.h>
#include <sys/stat.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <map>
#include <tuple>

namespace {

// libgettextpo reports a fatal error through a handler that must not return; it jumps back to the
// read, so the parser is never unwound by a C++ exception. Only the GUI thread reads .po files, but
// the jump target is per thread so that a reader on another thread could never jump into this one.
thread_local std::jmp_buf* FatalErrorTarget = nullptr;

void OnError(int severity, po_message_t, const char*, std::size_t, std::size_t, int, const char*)
{
    if (severity == PO_SEVERITY_FATAL_ERROR && FatalErrorTarget != nullptr)
        std::longjmp(*FatalErrorTarget, 1);
}

void OnError2(int severity, po_message_t, const char*, std::size_t, std::size_t, int, const char*,
    po_message_t, const char*, std::size_t, std::size_t, int, const char*)
{
    OnError(severity, nullptr, nullptr, 0, 0, 0, nullptr);
}

const po_xerror_handler ErrorHandler{OnError, OnError2};

// Kept apart from anything with a destructor: the fatal-error jump lands here.
po_file_t ReadPoFile(const char* fileName)
{
    std::jmp_buf target;
    FatalErrorTarget = &target;
    po_file_t volatile file = nullptr;
    if (setjmp(target) == 0)
        file = po_file_read(fileName, &ErrorHandler);
    FatalErrorTarget = nullptr;
    return file;
}

std::string Found(
    const std::unordered_map<std::string, std::string>& map, const std::string& key, bool& found)
{
    const auto entry = map.find(key);
    found = entry != map.end();
    return found ? entry->second : std::string();
}

// The entry's identifier for a message: its first reference, else its English text.
std::string EntryName(po_message_t message)
{
    const po_filepos_t reference = po_message_filepos(message, 0);
    return reference != nullptr ? po_filepos_file(reference) : po_message_msgid(message);
}

void ReportUnusedEntry(const std::string& fileName, po_message_t message)
{
    std::fprintf(stderr,
        "%s: the translation of \"%s\" is not used: its placeholders do not fit the English text\n",
        fileName.c_str(), EntryName(message).c_str());
}

} // namespace

std::string LowerCaseIdentifier(std::string identifier)
{
    std::transform(identifier.begin(), identifier.end(), identifier.begin(),
        [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return identifier;
}

TPoFile::TPoFile(const std::string& fileName)
{
    po_file_t file = ReadPoFile(fileName.c_str());
    if (file == nullptr)
        return;
    FLoaded = true;
    for (const char* const* domain = po_file_domains(file); *domain != nullptr; ++domain) {
        po_message_iterator_t messages = po_message_iterator(file, *domain);
        while (po_message_t message = po_next_message(messages)) {
            const std::string english = po_message_msgid(message);
            if (english.empty() || po_message_is_obsolete(message))
                continue;
            std::string translation =
                po_message_is_fuzzy(message) ? std::string() : po_message_msgstr(message);
            if (!translation.empty() && !PlaceholdersAgree(english, translation)) {
                ReportUnusedEntry(fileName, message);
                translation.clear();
            }
            FByEnglish.emplace(english, translation);
            for (int i = 0; po_filepos_t reference = po_message_filepos(message, i); ++i)
                FByIdentifier.emplace(LowerCaseIdentifier(po_filepos_file(reference)), translation);
        }
        po_message_iterator_free(messages);
    }
    po_file_free(file);
}

std::string TPoFile::Translate(std::string_view identifier, std::string_view english) const
{
    bool found = false;
    std::string translation = Found(FByIdentifier, LowerCaseIdentifier(std::string(identifier)), found);
    if (!found)
        translation = Found(FByEnglish, std::string(english), found);
    return translation;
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
