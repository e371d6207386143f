#pragma once
// One GNU gettext .po translation file, read whole (PoReader). Each entry is found by its identifier (the
// "#:" reference, "unit.name", compared in lower case) or by its English text (the msgid).
//
// A translation file comes from outside (a translator's slip, a damaged or added file), so only what
// msgfmt --check would accept, and what fits the text it translates, is used; wherever a translation is
// not, the English text stands:
//  - A file that is not a regular file (RegularFile.h), is larger than MaxPoFileSize, begins with a
//    byte-order mark, has no header entry, whose header declares a charset other than UTF-8 (or none), or
//    an nplurals that is not a number above 0, is not used at all.
//  - An entry with a bad escape, invalid UTF-8 or a syntax error (PoReader.h) translates nothing.
//  - A fuzzy entry, an obsolete one and an empty translation translate nothing.
//  - Nor does a translation that msgfmt --check refuses: whose msgid, msgid_plural and msgstr do not all
//    begin, and all end, with a line end alike, or whose number of plural forms is not the one the
//    header declares (a header without both nplurals and plural allows none).
//  - A translation whose placeholders do not fit its English text (PlaceholdersAgree) translates
//    nothing; nor does it where it is applied to a program text whose English text differs from the
//    entry's msgid (an entry found by identifier may have been written for an older English text).
//  - Of entries with the same msgctxt and msgid (a repeat msgfmt refuses), and of entries with the same
//    identifier, the first one with a usable translation stands.
// Each refusal, of an entry or of the file, except of fuzzy, obsolete and empty entries that msgfmt
// accepts, and each repeated msgid is named once on standard error, where whoever installs the file can
// see it: the file, the line and the entry's identifier (else its msgid).
#include "settings/PoReader.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

// Identifiers compare in lower case (ASCII only: they are unit and text names).
std::string LowerCaseIdentifier(std::string identifier);

// Far above any real translation file, low enough that a huge file cannot exhaust memory.
constexpr std::uint64_t MaxPoFileSize = 64u << 20;

class TPoFile {
public:
    // A missing file, or one that is not used (see above), gives no entries.
    explicit TPoFile(const std::string& fileName);

    bool Loaded() const { return FLoaded; }

    // The translation of the program text with this identifier and English text: the entry with the
    // identifier, or failing that the one with the English text. Empty when there is no such entry or
    // it has no usable translation for that English text. Safe to call from several threads.
    std::string Translate(std::string_view identifier, std::string_view english) const;

private:
    struct TTranslation {
        std::string English; // the entry's msgid
        std::string Text;    // empty when the entry translates nothing
        std::size_t Line;
    };

    std::string FFileName;
    bool FLoaded = false;
    std::deque<TTranslation> FTranslations; // in file order; a deque, so that FByEnglish's keys stay put
    std::unordered_map<std::string, std::size_t> FByIdentifier;
    std::unordered_map<std::string_view, std::size_t> FByEnglish;
    // Identifiers whose translation was found not to fit the program's text: each is named once.
    mutable std::mutex FReportedLock;
    mutable std::unordered_set<std::string> FReported;

    // Keeps the entry for the lookups, with its translation when it may be used, else naming it.
    void Use(TPoEntry& entry, class TEntryRepeats& repeats, std::size_t pluralForms);
};

// The reading of a .po file shared by everyone who translates from it: each file is parsed once while
// the program runs (again only when it has changed since), however many units and translators use it.
std::shared_ptr<const TPoFile> SharedPoFile(const std::string& fileName);
