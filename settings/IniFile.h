#pragma once
// One ini file, read whole when opened and replaced whole on every write, as the settings files expect:
// section and key names compare without regard to case; writing an empty value removes the key but keeps
// its section line (and creates no section); Booleans are written "1"/"0" and read True only when the
// value begins with "1"; a missing or empty value gives the default. Blanks around names and values are
// not part of them. A file that does not exist reads as empty.
//
// The file is kept as the lines it was read as: a write changes, adds or removes only the lines of the
// key written, so sections, keys, comments and lines the program does not understand are written back as
// they were. A NUL byte ends the text of its own line (what follows it on that line is not read, but
// kept). Where a key occurs more than once in a section, the first is read and written, and removing
// the key removes them all.
//
// A write never leaves the file cut short: the new file is written aside and renamed over the old one
// (ReplaceFile.h), so a crash, a full disk or a second program writing at the same time leaves the old
// file or the new one, whole. A symbolic link stays, and the file it points to is replaced.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The file exists but cannot be read, or cannot be written. The message names the file.
class EIniFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TIniFile {
public:
    // Reads the file when it exists; throws EIniFileError when it exists but cannot be read.
    explicit TIniFile(std::string fileName);

    std::string ReadString(
        const std::string& section, const std::string& key, const std::string& defaultValue) const;
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;

    // Each replaces the whole file (creating it when missing); throws EIniFileError when that fails, or
    // when the file exists but this process may not write it, and the file is then as it was. A
    // value holding a line break or a NUL byte cannot be one line of the file: it is not stored, and
    // EIniFileError is thrown.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

private:
    std::string FFileName;
    // The file's lines, each with its own line ending ("\n" or "\r\n"; the last may have none).
    std::vector<std::string> FLines;

    // The indexes of the lines of key in section, in file order.
    std::vector<std::size_t> KeyLines(std::string_view section, std::string_view key) const;
    // The index after which a new key of section goes (its last key, else its header), or FLines.size()
    // when the file has no such section.
    std::size_t EndOfSection(std::string_view section) const;
    void RemoveLines(const std::vector<std::size_t>& ascendingIndexes);
    void AppendLine(std::string text);
    void UpdateFile() const;
};
