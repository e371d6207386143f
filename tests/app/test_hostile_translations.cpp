// A translation file is outside input: an entry whose placeholders do not fit the arguments the program
// passes must neither stop the start nor keep a set from opening. The shipped Japanese file with one
// hostile entry goes through the real start-up; the set handed over after a broken one opens, and the
// English text stands for that entry.
#include "settings/TextFormat.h"
#include "tests/app/LanguageTestSupport.h"
#include "tests/app/MainWindowTestSupport.h"
#include "tests/support/FileText.h"
#include "tests/support/RowNames.h"

#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Where the program shows the entry's text in this journey.
enum class TShownIn {
    Nowhere,     // the settings' write test formats it and keeps it to itself
    StatusPanel, // the analysed-by line of the set that opens
    ErrorBox     // the box about the broken set
};

struct THostileEntry {
    const char* Identifier;
    const char* Translation;
    TShownIn ShownIn;
};

void PrintTo(const THostileEntry& c, std::ostream* out) { *out << c.Identifier << " " << c.Translation; }

// The shipped Japanese file with the translation of one entry replaced.
std::string JapaneseFileWith(const THostileEntry& c)
{
    std::string text = FileText(std::filesystem::path(KZEB_SOURCE_DIR) / "languages" / "KzebViewer.jp.po");
    const auto entry = text.find(std::string("#: ") + c.Identifier + "\n");
    const auto translation = text.find("\nmsgstr ", entry);
    if (entry == std::string::npos || translation == std::string::npos)
        throw std::runtime_error(std::string("no entry ") + c.Identifier);
    auto end = text.find("\n\n", translation + 1); // the entry's last line, or the file's
    if (end == std::string::npos)
        end = text.find_last_not_of('\n') + 1;
    text.replace(translation, end - translation, std::string("\nmsgstr \"") + c.Translation + "\"");
    return text;
}

const TResourceString& RegisteredText(const std::string& identifier)
{
    for (const TResourceString* text : RegisteredResourceStrings())
        if (text->Identifier() == identifier)
            return *text;
    throw std::runtime_error("not registered: " + identifier);
}

class HostileTranslations : public ::testing::TestWithParam<THostileEntry> {
protected:
    void TearDown() override { ForgetLanguage(); }
};

TEST_P(HostileTranslations, StartAndOpenInJapaneseWithTheEnglishTextForThatEntry)
{
    const THostileEntry& c = GetParam();
    TQtApplicationUser qt;
    TTempDirectory program;
    std::filesystem::create_directories(program.Path() / "languages");
    std::ofstream(program.Path() / "languages" / "KzebViewer.jp.po", std::ios::binary) << JapaneseFileWith(c);
    std::filesystem::copy_file(std::filesystem::path(KZEB_SOURCE_DIR) / "languages" / "lclstrconsts.jp.po",
        program.Path() / "languages" / "lclstrconsts.jp.po");
    TTempDirectory settings;
    ::setenv("XDG_CONFIG_HOME", settings.File("config").c_str(), 1);
    InitialiseLanguages();
    StoreLanguageChoice("jp");

    testing::internal::CaptureStderr();
    StartProgramTexts(program.Path().string());
    const std::string reported = testing::internal::GetCapturedStderr();
    const std::string named = std::string("\"") + c.Identifier + "\"";
    EXPECT_NE(reported.find(named), std::string::npos) << reported;
    EXPECT_EQ(reported.find(named, reported.find(named) + 1), std::string::npos)
        << "named twice: " << reported;
    const TResourceString& text = RegisteredText(c.Identifier);
    EXPECT_EQ(text.Text(), text.English());

    TMainWindowTest started;
    EXPECT_EQ(started.Window->Menu("mitmFile")->title().toStdString(), "ファイル(&F)");
    std::ofstream(started.Folder.File("broken.vxr"), std::ios::binary) << std::string(4096, 'x');
    const std::string good = started.Write("good.vxr", FixtureSet(10));
    started.HandOver(started.Folder.File("broken.vxr") + "\n" + good);
    started.Window->tmrOpenFileTimer();

    EXPECT_EQ(started.Window->Controller(0), nullptr);
    ASSERT_NE(started.Window->Controller(1), nullptr);
    EXPECT_EQ(started.Window->Controller(1)->FileName(), good);
    EXPECT_TRUE(started.Window->ProgressBar1->isHidden());
    EXPECT_TRUE(started.Window->btnCancelLoad->isHidden());
    ASSERT_EQ(started.Prompter->Boxes.size(), 1u);
    EXPECT_EQ(started.Prompter->Boxes[0].Kind, "error");
    const std::string boxText = started.Prompter->Boxes[0].Text;
    EXPECT_EQ(boxText.starts_with("Error loading file: "), c.ShownIn == TShownIn::ErrorBox) << boxText;
    started.Window->tabcResults->setCurrentIndex(1);
    started.Tick();
    const std::string licence = started.Window->StatusPanels[1]->text().toStdString();
    EXPECT_EQ(licence == "Analysed with Licence: Acme", c.ShownIn == TShownIn::StatusPanel) << licence;
}

INSTANTIATE_TEST_SUITE_P(Entries, HostileTranslations,
    ::testing::Values(
        THostileEntry{"inifile.rsfcreateerror", "ファイル %1 を作成できません", TShownIn::Nowhere},
        THostileEntry{"inifile.rsfcreateerror", "ファイル %d を作成できません", TShownIn::Nowhere},
        THostileEntry{"inifile.rsfcreateerror", "%s %s", TShownIn::Nowhere},
        THostileEntry{"inifile.rsfcreateerror", "%*s", TShownIn::Nowhere},
        THostileEntry{"main.rsanalysedwithlicence", "解析ライセンス: %d", TShownIn::StatusPanel},
        THostileEntry{"main.rsanalysedwithlicence", "%2000000000s", TShownIn::StatusPanel},
        THostileEntry{"main.rserrorloadingfile", "ファイルの読み込みエラー: %1", TShownIn::ErrorBox},
        THostileEntry{"main.rserrorloadingfile", "読み込みエラー: %1:s", TShownIn::ErrorBox},
        THostileEntry{"main.rserrorloadingfile", "ファイルの読み込みエラー", TShownIn::ErrorBox}),
    TRowName());

} // namespace
