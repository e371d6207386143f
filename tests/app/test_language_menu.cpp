// Tools > Language: each item stores its language for the next start and says so in the language just
// chosen; a missing translation file and a settings file that cannot be written are reported instead;
// and the next start comes up in the stored language. Driven through the real main window's menu.
#include "tests/app/LanguageTestSupport.h"
#include "tests/app/MainWindowTestSupport.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace {

const std::string RestartInEnglish =
    "The application will need to be restarted for the language change to take effect.";
const std::string RestartInJapanese =
    "言語の変更を有効にするには、アプリケーションを再起動する必要があります。";

// Sets an environment variable for the life of the object.
class TEnvironmentVariable {
public:
    TEnvironmentVariable(const char* Name, const char* Value)
        : FName(Name)
    {
        if (const char* old = std::getenv(Name))
            FOld = old;
        ::setenv(Name, Value, 1);
    }
    ~TEnvironmentVariable()
    {
        if (FOld)
            ::setenv(FName, FOld->c_str(), 1);
        else
            ::unsetenv(FName);
    }

private:
    const char* FName;
    std::optional<std::string> FOld;
};

// The program started in English; the window's settings folder is where the menu stores the choice.
class LanguageMenu : public TProgramLanguage, public TMainWindowTest, public ::testing::Test {
public:
    LanguageMenu()
        : TProgramLanguage("en")
    {
    }

    void Choose(const char* Item)
    {
        Prompter->Boxes.clear();
        Window->MenuItem(Item)->trigger();
    }

    // The one box the last choice showed: an information box with the application's title.
    std::string Told() const
    {
        EXPECT_EQ(Prompter->Boxes.size(), 1u);
        if (Prompter->Boxes.empty())
            return "";
        EXPECT_EQ(Prompter->Boxes[0].Kind, "information");
        EXPECT_EQ(Prompter->Boxes[0].Title, "KorvanZeb Viewer");
        return Prompter->Boxes[0].Text;
    }

    // Closes the window and starts the program again from its stored choice.
    std::unique_ptr<TfrmMain> Restart(const std::string& ProgramDirectory = KZEB_SOURCE_DIR)
    {
        Window.reset();
        StartProgramTexts(ProgramDirectory);
        auto restarted = std::make_unique<TfrmMain>();
        restarted->SetPrompter(std::make_unique<TFakePrompter>());
        restarted->InitialiseViewer();
        for (QTimer* timer : {restarted->tmrMain, restarted->tmrOpenFile, restarted->tmrReplay})
            timer->stop();
        return restarted;
    }
};

TEST_F(LanguageMenu, EachItemStoresItsLanguageAndTellsOfTheRestartInThatLanguage)
{
    Choose("mitmJapanese");
    EXPECT_EQ(Told(), RestartInJapanese);
    EXPECT_EQ(StoredLanguageChoice(), std::make_pair(std::string("jp"), std::string("jp")));
    // The window keeps its language until the next start.
    EXPECT_EQ(Window->Menu("mitmFile")->title().toStdString(), "&File");

    Choose("mitmEnglish");
    EXPECT_EQ(Told(), RestartInEnglish);
    EXPECT_EQ(StoredLanguageChoice(), std::make_pair(std::string("en"), std::string("en")));
}

TEST_F(LanguageMenu, NextStartComesUpInTheLanguageChosen)
{
    Choose("mitmJapanese");
    const std::unique_ptr<TfrmMain> restarted = Restart();
    EXPECT_EQ(Language, "jp");
    EXPECT_EQ(restarted->Menu("mitmFile")->title().toStdString(), "ファイル(&F)");
    EXPECT_EQ(restarted->MenuItem("mitmEnglish")->text().toStdString(), "English(&E)");
    EXPECT_EQ(restarted->StatusPanels[0]->text().toStdString(), "結果が読み込まれていません");
}

TEST_F(LanguageMenu, MissingEnglishFileIsNamedAndTheNextStartUsesTheBuiltInTexts)
{
    // An installation whose languages folder holds the Japanese files only.
    const std::filesystem::path program = Folder.File("program");
    std::filesystem::create_directories(program / "languages");
    for (const char* file : {"KzebViewer.jp.po", "lclstrconsts.jp.po"})
        std::filesystem::copy_file(
            std::filesystem::path(KZEB_SOURCE_DIR) / "languages" / file, program / "languages" / file);
    StoreLanguageChoice("jp");
    const std::unique_ptr<TfrmMain> japanese = Restart(program.string());
    auto* prompter = static_cast<TFakePrompter*>(&japanese->Prompter());

    japanese->MenuItem("mitmEnglish")->trigger();
    ASSERT_EQ(prompter->Boxes.size(), 1u);
    // Told in the language still in use, naming the file that is missing.
    EXPECT_EQ(prompter->Boxes[0].Text,
        "翻訳ファイル (KzebViewer.en.po) が見つかりません。"
        "アプリケーションを再インストールすると解決する場合があります。");
    EXPECT_EQ(StoredLanguageChoice(), std::make_pair(std::string("en"), std::string("en")));

    const std::unique_ptr<TfrmMain> english = Restart(program.string());
    EXPECT_EQ(Language, "en");
    EXPECT_EQ(english->Menu("mitmFile")->title().toStdString(), "&File");
}

TEST_F(LanguageMenu, UnwritableSettingsFileKeepsTheLanguageAndSaysWhy)
{
    // A folder where the settings file should be: neither read nor written, even by root. The language
    // then comes from the environment, whose English file exists, so the start would stay English.
    std::filesystem::create_directories(PerUserSettingsFileName());
    const TEnvironmentVariable language("LC_ALL", "en_GB.UTF-8");

    Choose("mitmJapanese");
    EXPECT_EQ(Told(),
        "The language choice could not be stored: the settings file " + PerUserSettingsFileName() +
            " cannot be written.");
    EXPECT_EQ(Language, "en_GB.UTF-8");
    EXPECT_EQ(FallbackLanguage, "en");
    EXPECT_TRUE(std::filesystem::is_directory(PerUserSettingsFileName()));
}

} // namespace
