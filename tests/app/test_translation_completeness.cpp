// The Japanese translation is complete: every text the started program registers has a finished entry
// in languages/KzebViewer.jp.po that keeps its Format placeholders and its accelerator, and the file
// holds no entry for a text that no longer exists; every entry of the Qt texts file (lclstrconsts.jp.po)
// is finished too.
#include "settings/PoFile.h"
#include "settings/ResourceStrings.h"
#include "tests/app/MainWindowTestSupport.h"
#include "tests/support/FileText.h"
#include "tests/support/GettextPoFile.h"

#include <QApplication>

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string JapaneseFile = std::string(KZEB_SOURCE_DIR) + "/languages/KzebViewer.jp.po";
const std::string JapaneseToolkitFile = std::string(KZEB_SOURCE_DIR) + "/languages/lclstrconsts.jp.po";

// The placeholders of a text, sorted (a translation may reorder them): Format's (%s, %d, %.2f, %0:s, %%)
// in our texts, Qt's (%1) in the toolkit's.
std::vector<std::string> Placeholders(const std::string& text)
{
    static const std::regex placeholder(
        R"(%(%|[0-9*]*:?-?[0-9*]*(\.[0-9*]+)?[dDuUeEfFgGnNmMpPsSxX]|[0-9]+))");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator();
         ++it)
        found.push_back(it->str());
    std::sort(found.begin(), found.end());
    return found;
}

// How many accelerator marks a caption carries ("&&" is a literal ampersand).
std::size_t Accelerators(const std::string& text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (i + 1 < text.size() && text[i + 1] == '&')
            ++i;
        else
            ++count;
    }
    return count;
}

// Why an entry cannot stand for its English text; empty when it can.
std::string EntryProblem(const TGettextEntry& entry, const std::string& english)
{
    if (entry.English != english)
        return "the entry's msgid is \"" + entry.English + "\"";
    if (entry.Translation.empty() || entry.Fuzzy)
        return "not translated";
    if (Placeholders(entry.Translation) != Placeholders(english))
        return "placeholders differ";
    if (Accelerators(entry.Translation) != Accelerators(english))
        return "accelerators differ";
    return "";
}

class TranslationCompleteness : public TMainWindowTest, public ::testing::Test {
protected:
    // Every entry of a .po file except the header and obsolete ones, with its "#:" references in lower
    // case (as the program compares identifiers), as GNU's own reader reads them.
    static std::vector<TGettextEntry> Read(const std::string& fileName)
    {
        TGettextFile file = ReadWithGettext(fileName);
        EXPECT_TRUE(file.Errors.empty()) << ::testing::PrintToString(file.Errors);
        std::vector<TGettextEntry> entries;
        for (TGettextEntry& entry : file.Entries) {
            if (entry.English.empty() || entry.Obsolete)
                continue;
            for (std::string& reference : entry.References)
                reference = LowerCaseIdentifier(std::move(reference));
            entries.push_back(std::move(entry));
        }
        EXPECT_FALSE(entries.empty()) << fileName;
        return entries;
    }

    const std::vector<TGettextEntry> Entries = Read(JapaneseFile);
};

TEST_F(TranslationCompleteness, EveryRegisteredTextHasAFinishedJapaneseEntry)
{
    std::map<std::string, const TGettextEntry*> byIdentifier;
    for (const TGettextEntry& entry : Entries)
        for (const std::string& identifier : entry.References)
            byIdentifier.emplace(identifier, &entry);
    ASSERT_FALSE(RegisteredResourceStrings().empty());
    std::string problems;
    for (const TResourceString* text : RegisteredResourceStrings()) {
        const auto found = byIdentifier.find(text->Identifier());
        const std::string problem =
            found == byIdentifier.end() ? "no entry" : EntryProblem(*found->second, text->English());
        if (!problem.empty())
            problems += "\n  " + text->Identifier() + " \"" + text->English() + "\": " + problem;
    }
    EXPECT_TRUE(problems.empty()) << JapaneseFile << ":" << problems;
}

TEST_F(TranslationCompleteness, EveryEntryNamesARegisteredText)
{
    std::set<std::string> registered;
    for (const TResourceString* text : RegisteredResourceStrings())
        registered.insert(text->Identifier());
    std::string stale;
    for (const TGettextEntry& entry : Entries)
        for (const std::string& identifier : entry.References)
            if (!registered.contains(identifier))
                stale += "\n  " + identifier + " \"" + entry.English + "\"";
    EXPECT_TRUE(stale.empty()) << JapaneseFile
                               << " holds entries for texts the program no longer has:" << stale;
}

TEST_F(TranslationCompleteness, EveryEntryOfTheToolkitFileIsFinished)
{
    std::string problems;
    for (const TGettextEntry& entry : Read(JapaneseToolkitFile))
        if (const std::string problem = EntryProblem(entry, entry.English); !problem.empty())
            problems += "\n  \"" + entry.English + "\": " + problem;
    EXPECT_TRUE(problems.empty()) << JapaneseToolkitFile << ":" << problems;
}

// The contents of the Qt library that holds Symbol.
std::string LibraryHolding(const void* Symbol)
{
    Dl_info info{};
    if (dladdr(Symbol, &info) == 0 || info.dli_fname == nullptr)
        return "";
    return FileText(info.dli_fname);
}

TEST_F(TranslationCompleteness, TheToolkitFileHoldsOnlyQtsOwnTexts)
{
    // Qt's texts are C strings in its libraries: each English text ends with a zero byte there.
    const std::string qt = LibraryHolding(&QCoreApplication::staticMetaObject) +
        LibraryHolding(&QGuiApplication::staticMetaObject) + LibraryHolding(&QApplication::staticMetaObject);
    ASSERT_GT(qt.size(), 1000000u);
    std::string foreign;
    for (const TGettextEntry& entry : Read(JapaneseToolkitFile))
        if (qt.find(entry.English + '\0') == std::string::npos)
            foreign += "\n  \"" + entry.English + "\"";
    EXPECT_TRUE(foreign.empty()) << JapaneseToolkitFile << " holds texts that are not Qt's:" << foreign;
}

} // namespace
