// The help page tells the truth about the program: every bold text on it is a text the program shows,
// every menu path it names ("Tools > Take Screenshot") leads through the command table to a menu item
// the started window shows (with a set of a custom standard open), and every key given in brackets after
// a command is that command's factory key.
#include "app/rules/MainCommandTable.h"
#include "results/files/ResultsFormat.h"
#include "settings/ResourceStrings.h"
#include "tests/app/MainWindowTestSupport.h"

#include <QAction>
#include <QKeySequence>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string HelpPage = std::string(KZEB_SOURCE_DIR) + "/app/data/index.html";

// A caption as the user reads it: without its accelerator marks.
std::string Shown(std::string Caption)
{
    std::erase(Caption, '&');
    return Caption;
}

std::string PlainText(std::string Html)
{
    for (const auto& [entity, text] : std::map<std::string, std::string>{{"&gt;", ">"}, {"&lt;", "<"}}) {
        for (size_t at = Html.find(entity); at != std::string::npos; at = Html.find(entity, at))
            Html.replace(at, entity.size(), text);
    }
    const size_t amp = Html.find("&amp;");
    return amp == std::string::npos ? Html : Html.replace(amp, 5, "&");
}

struct TBoldText {
    std::string Text;
    std::string Key; // the key in brackets right after it ("Ctrl+O"), or ""
};

// The page's bold texts, each with the key that follows it in brackets.
std::vector<TBoldText> BoldTexts()
{
    std::ifstream file(HelpPage);
    std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(page.empty()) << HelpPage;
    page = std::regex_replace(page, std::regex(R"(\s+)"), " ");
    static const std::regex bold(R"(<b>(.*?)</b>(?: \(((?:<kbd>[^<]*</kbd>\+?)+)\))?)");
    static const std::regex key(R"(<kbd>([^<]*)</kbd>)");
    std::vector<TBoldText> texts;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), bold); it != std::sregex_iterator(); ++it) {
        TBoldText text{PlainText((*it)[1]), ""};
        const std::string keys = (*it)[2];
        for (auto k = std::sregex_iterator(keys.begin(), keys.end(), key); k != std::sregex_iterator(); ++k)
            text.Key += (text.Key.empty() ? "" : "+") + (*k)[1].str();
        texts.push_back(text);
    }
    return texts;
}

std::vector<std::string> MenuPath(const std::string& Text)
{
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t end = Text.find(" > ", start);
        parts.push_back(Text.substr(start, end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 3;
    }
}

// Key names as the page writes them, in the form Qt's key texts use.
QKeySequence PageKey(std::string Key)
{
    for (const auto& [page, qt] :
        std::map<std::string, std::string>{{"Page Up", "PgUp"}, {"Page Down", "PgDown"}, {"Delete", "Del"}}) {
        if (const size_t at = Key.find(page); at != std::string::npos)
            Key.replace(at, page.size(), qt);
    }
    return QKeySequence(QString::fromStdString(Key));
}

class HelpPageTest : public TMainWindowTest, public ::testing::Test {
public:
    // The main-menu entry the path names, walking from a top-level menu through each submenu; nullptr
    // when a step is missing.
    static const TMenuEntry* Follow(const std::vector<std::string>& Path)
    {
        const TMenuEntry* found = nullptr;
        for (const std::string& caption : Path) {
            const char* parent = found ? found->Identifier : "";
            found = nullptr;
            for (const TMenuEntry& entry : MainMenuEntries())
                if (entry.Caption && Shown(entry.Caption->English()) == caption &&
                    std::string_view(entry.Parent) == parent)
                    found = &entry;
            if (!found)
                return nullptr;
        }
        return found;
    }
};

TEST_F(HelpPageTest, EveryBoldTextIsOneTheProgramShows)
{
    std::set<std::string> programTexts;
    for (const TResourceString* text : RegisteredResourceStrings())
        programTexts.insert(Shown(text->English()));
    const std::vector<TBoldText> texts = BoldTexts();
    ASSERT_GT(texts.size(), 20u);
    for (const TBoldText& text : texts) {
        if (MenuPath(text.Text).size() == 1) {
            EXPECT_TRUE(programTexts.contains(text.Text))
                << "\"" << text.Text << "\" is not a text of the program";
        }
    }
}

TEST_F(HelpPageTest, EveryMenuPathLeadsToAShownItemWithTheKeyTheLineGives)
{
    // A set of a custom standard, so that the items shown only with one are there too.
    TFixtureResultsFile custom = FixtureSet(10);
    custom.Header.HeaderFlags = ResultsHeaderFlag::CustomAnalysis;
    Window->OpenResultsFile(Write("custom.vxr", custom));
    ASSERT_NE(Window->CurrentController(), nullptr);
    int paths = 0;
    for (const TBoldText& text : BoldTexts()) {
        const std::vector<std::string> path = MenuPath(text.Text);
        if (path.size() == 1)
            continue;
        ++paths;
        const TMenuEntry* entry = Follow(path);
        ASSERT_NE(entry, nullptr) << "no menu item " << text.Text;
        const QAction* item = Window->MenuItem(entry->Identifier);
        ASSERT_NE(item, nullptr) << text.Text;
        EXPECT_TRUE(item->isVisible()) << text.Text << " is hidden";
        if (!text.Key.empty()) {
            EXPECT_EQ(PageKey(text.Key).toString().toStdString(), entry->FactoryKey)
                << text.Text << " (" << text.Key << ")";
        }
    }
    EXPECT_GT(paths, 20);
}

} // namespace
