#include "settings/IniFile.h"

#include "settings/PascalFormat.h"
#include "settings/ResourceStrings.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

TResourceString rsFOpenError{"rtlconsts.sfopenerror", "Unable to open file \"%s\""};
TResourceString rsFCreateError{"rtlconsts.sfcreateerror", "Unable to create file \"%s\""};

struct TFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using TFilePtr = std::unique_ptr<std::FILE, TFileCloser>;

} // namespace

TIniFile::TIniFile(std::string fileName)
    : FFileName(std::move(fileName))
{
    FIni.SetSpaces(false);
    std::error_code ignored;
    if (!std::filesystem::exists(FFileName, ignored))
        return;

    const auto openError = [this] { return EIniFileError(PascalFormat(rsFOpenError.Text(), {FFileName})); };
    TFilePtr file(std::fopen(FFileName.c_str(), "rb"));
    if (!file)
        throw openError();
    std::string data;
    char buffer[8192];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        data.append(buffer, count);
    if (std::ferror(file.get()))
        throw openError();
    if (FIni.LoadData(data) < 0)
        throw openError();
}

std::string TIniFile::ReadString(
    const std::string& section, const std::string& key, const std::string& defaultValue) const
{
    const char* value = FIni.GetValue(section.c_str(), key.c_str(), nullptr);
    return value != nullptr && *value != '\0' ? std::string(value) : defaultValue;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const
{
    const std::string value = ReadString(section, key, "");
    return value.empty() ? defaultValue : value[0] == '1';
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    if (value.empty())
        FIni.Delete(section.c_str(), key.c_str(), false);
    else
        FIni.SetValue(section.c_str(), key.c_str(), value.c_str());
    UpdateFile();
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::UpdateFile() const
{
    std::string text;
    // A file that began with the UTF-8 signature keeps it.
    if (FIni.Save(text, FIni.IsUnicode()) < 0)
        throw EIniFileError(PascalFormat(rsFCreateError.Text(), {FFileName}));
    TFilePtr file(std::fopen(FFileName.c_str(), "wb"));
    bool written = file && std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    if (file)
        written = std::fclose(file.release()) == 0 && written;
    if (!written)
        throw EIniFileError(PascalFormat(rsFCreateError.Text(), {FFileName}));
}
