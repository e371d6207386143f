#pragma once
// A .po file as GNU's own libgettextpo reads it and checks it as msgfmt --check does: the independent
// reference that the tests hold the program's reader and the shipped translation files against. Tests that
// include this link libgettextpo.
#include <gettext-po.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct TGettextEntry {
    std::optional<std::string> Context;
    std::string English;
    std::string Translation; // msgstr, or msgstr[0]
    std::vector<std::string> References;
    bool Fuzzy = false;
    bool Obsolete = false;
};

struct TGettextFile {
    bool Read = false;
    std::vector<TGettextEntry> Entries; // in file order, the header and obsolete entries included
    std::vector<std::string> Errors;    // "file:line: text", of reading and of msgfmt's checks; no warnings
};

namespace GettextPoDetail {

// libgettextpo reports through plain functions: they append to the errors of the file being read.
inline std::vector<std::string>*& CurrentErrors()
{
    thread_local std::vector<std::string>* errors = nullptr;
    return errors;
}

inline void RecordError(
    int severity, po_message_t, const char* fileName, std::size_t line, std::size_t, int, const char* text)
{
    if (severity != PO_SEVERITY_WARNING)
        CurrentErrors()->push_back(
            std::string(fileName ? fileName : "") + ":" + std::to_string(line) + ": " + text);
}

inline void RecordError2(int severity, po_message_t, const char* fileName, std::size_t line,
    std::size_t column, int multiline, const char* text, po_message_t, const char*, std::size_t, std::size_t,
    int, const char*)
{
    RecordError(severity, nullptr, fileName, line, column, multiline, text);
}

} // namespace GettextPoDetail

// The file's entries, and what libgettextpo said of it.
inline TGettextFile ReadWithGettext(const std::string& fileName)
{
    static const po_xerror_handler handler{GettextPoDetail::RecordError, GettextPoDetail::RecordError2};
    TGettextFile result;
    GettextPoDetail::CurrentErrors() = &result.Errors;
    po_file_t file = po_file_read(fileName.c_str(), &handler);
    if (file != nullptr)
        po_file_check_all(file, &handler); // msgfmt --check's checks of every entry and the header
    GettextPoDetail::CurrentErrors() = nullptr;
    if (file == nullptr)
        return result;
    result.Read = true;
    po_message_iterator_t messages = po_message_iterator(file, nullptr);
    while (po_message_t message = po_next_message(messages)) {
        TGettextEntry& entry = result.Entries.emplace_back();
        if (const char* context = po_message_msgctxt(message))
            entry.Context = context;
        entry.English = po_message_msgid(message);
        entry.Translation = po_message_msgstr(message);
        entry.Fuzzy = po_message_is_fuzzy(message) != 0;
        entry.Obsolete = po_message_is_obsolete(message) != 0;
        for (int i = 0; po_filepos_t reference = po_message_filepos(message, i); ++i)
            entry.References.emplace_back(po_filepos_file(reference));
    }
    po_message_iterator_free(messages);
    po_file_free(file);
    return result;
}
