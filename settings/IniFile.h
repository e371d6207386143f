#pragma once
// One ini file, read whole when opened and replaced whole on every write, as the settings files expect:
// section and key names compare without regard to case; writing an empty value removes the key but keeps
// its section line (and creates no section); Booleans are written "1"/"0" and read True only when the
// value begins with "1"; a missing or empty value gives the default. Blanks around names and values are
// not part of them. A file that does not exist reads as empty.
//
// The file is kept as the bytes it was read as: a write changes, adds or removes only the lines of the
// key written, so sections, keys, comments, line endings and lines the program does not understand are
// written back as they were. A NUL byte ends the text of its own line (what follows it on that line is
// not read, but kept). Where a key occurs more than once in a section, the first is read and written,
// and removing the key removes them all. Memory taken stays within a few times the file's size.
//
// A file that cannot be read (no regular file, no permission, larger than MaxIniFileSize) is named once
// on standard error and never written: every write goes through an object that read the file first.
//
// A write never leaves the file cut short: the new file is written aside and renamed over the old one
// (ReplaceFile.h), so a crash, a full disk or a second program writing at the same time leaves the old
// file or the new one, whole. A symbolic link stays, and the file it points to is replaced.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// The largest settings file read. A real one holds a few hundred bytes and, at most, the hand-off list
// of the result files to open at start-up: three of them (one per tab), each name at most 4096 bytes. A
// file beyond this is no settings file of ours; even one of this size made of the shortest lines, read
// and written several times at every start, takes a small part of a second.
constexpr std::uint64_t MaxIniFileSize = 1u << 20;

// The file exists but cannot be read, or cannot be written. The message names the file, and says why
// where the program itself refused the write.
class EIniFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A write refused because the new file would be larger than MaxIniFileSize.
class EIniFileTooLarge : public EIniFileError {
public:
    using EIniFileError::EIniFileError;
};

class TIniFile {
public:
    // Reads the file when it exists; throws EIniFileError when it exists but cannot be read (see above).
    explicit TIniFile(std::string fileName);

    std::string ReadString(
        const std::string& section, const std::string& key, const std::string& defaultValue) const;
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;

    // Each replaces the whole file (creating it when missing); throws EIniFileError when that fails or
    // when the file exists but this process may not write it, and EIniFileTooLarge when the new file
    // would be larger than MaxIniFileSize; the file is then as it was. A value holding a line break or a
    // NUL byte cannot be one line of the file: it is not stored, and EIniFileError says so.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    // Replaces the file by the text it holds: a write that changes nothing, so that a file too near
    // MaxIniFileSize to take one more key can still be tested for whether it can be written at all.
    // Throws EIniFileError as the writes above do.
    void RewriteUnchanged();

private:
    std::string FFileName;
    // The file's bytes: its lines, each with its own line ending ("\n" or "\r\n"; the last may have none).
    std::string FText;

    // Replaces the file by Text; the object holds Text once the file does.
    void UpdateFile(std::string text);
};
