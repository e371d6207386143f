#pragma once
// One GNU gettext .po translation file, read whole. Each entry is found by its identifier (the "#:"
// reference, "unit.name", compared in lower case) or by its English text (the msgid). A fuzzy entry
// translates nothing, like an empty msgstr; obsolete entries and the header are left out.
//
// A translation file comes from outside (a translator's slip, a damaged or added file): an entry whose
// placeholders do not agree with its English text's (PlaceholdersAgree) translates nothing either, so
// the English text stands, and it is named once on standard error, where whoever installs the file
// can see it.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

// Identifiers compare in lower case (ASCII only: they are unit and text names).
std::string LowerCaseIdentifier(std::string identifier);

class TPoFile {
public:
    // A file that cannot be opened gives no entries; a damaged one gives the entries the parser could
    // recover.
    explicit TPoFile(const std::string& fileName);

    bool Loaded() const { return FLoaded; }

    // The translation of a text: the entry with the identifier, or failing that the one with the
    // English text. Empty when there is no such entry or its translation is empty.
    std::string Translate(std::string_view identifier, std::string_view english) const;

private:
    bool FLoaded = false;
    std::unordered_map<std::string, std::string> FByIdentifier;
    std::unordered_map<std::string, std::string> FByEnglish;
};

// The reading of a .po file shared by everyone who translates from it: each file is parsed once while
// the program runs (again only when it has changed since), however many units and translators use it.
std::shared_ptr<const TPoFile> SharedPoFile(const std::string& fileName);
