#pragma once
// One ini file, read whole when opened and rewritten whole on every write, as the settings files expect:
// section and key names compare without regard to case; writing an empty value removes the key but keeps
// its section line (and creates no section); Booleans are written "1"/"0" and read True only when the
// value begins with "1"; a missing or empty value gives the default. Blanks around names and values are
// not part of them. A file that does not exist reads as empty.
#include <SimpleIni.h>

#include <stdexcept>
#include <string>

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

    // Each rewrites the whole file (creating it when missing); throws EIniFileError when that fails.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

private:
    std::string FFileName;
    CSimpleIniA FIni;

    void UpdateFile() const;
};
