// A translation file is outside input. An entry whose placeholders do not fit the arguments the program
// passes, or that msgfmt would refuse (a bad escape, invalid UTF-8, a fuzzy entry repeating a finished
// one), must neither stop the start nor keep a set from opening, nor show on screen: the shipped Japanese
// file with one hostile entry goes through the real start-up; the set handed over after a broken one
// opens, and the English text stands for that entry (the finished entry, for a fuzzy one before it). A
// translation that is harmless where its text is shown (a literal "%" in a caption that is never
// formatted) is used.
#include "app/AppVersion.h"
#include "app/forms/AboutForm.h"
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

#include <algorithm>
#include <fstream>

namespace {

// Where the program shows the entry's text in this journey.
enum class TShownIn {
    Nowhere,     // the settings' write test formats it and keeps it to itself
    StatusPanel, // the analysed-by line of the set that opens
    ErrorBox,    // the box about the broken set
    WindowTitle, // the main window's title
    AboutTitle,  // the About box's title
    AboutText    // a label of the About box
};

// How the entry of the shipped file is changed.
enum class TChange {
    Translation,     // its msgstr becomes Text, written into the file as it stands (escapes and all)
    FuzzyEntryBefore // a fuzzy entry with the same msgid and the translation Text comes first
};

struct THostileEntry {
    const char* Identifier;
    TChange Change;
    const char* Text;
    TShownIn ShownIn;
    const char* Used = nullptr; // the text the program takes for the entry; nullptr: the English text
    bool Named = true;          // the entry is named on standard error, once
};

void PrintTo(const THostileEntry& c, std::ostream* out) { *out << c.Identifier << " " << c.Text; }

// The shipped Japanese file with the entry of one identifier changed.
std::string JapaneseFileWith(const THostileEntry& c)
{
    std::string text = FileText(std::filesystem::path(KZEB_SOURCE_DIR) / "languages" / "KzebViewer.jp.po");
    const auto entry = text.find(std::string("#: ") + c.Identifier + "\n");
    const auto english = text.find("\nmsgid ", entry);
    const auto translation = text.find("\nmsgstr ", entry);
    if (entry == std::string::npos || translation == std::string::npos)
        throw std::runtime_error(std::string("no entry ") + c.Identifier);
    if (c.Change == TChange::FuzzyEntryBefore) {
        const std::string msgid = text.substr(english + 1, translation - english - 1);
        text.insert(entry, "#, fuzzy\n" + msgid + "\nmsgstr \"" + c.Text + "\"\n\n");
        return text;
    }
    auto end = text.find("\n\n", translation + 1); // the entry's last line, or the file's
    if (end == std::string::npos)
        end = text.find_last_not_of('\n') + 1;
    text.replace(translation, end - translation, std::string("\nmsgstr \"") + c.Text + "\"");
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

TEST_P(HostileTranslations, StartAndOpenInJapaneseShowingOnlyWhatTheEntryMayShow)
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
    const TResourceString& text = RegisteredText(c.Identifier);
    const std::string named = std::string("\"") + c.Identifier + "\"";
    const std::string shown = c.Used != nullptr ? c.Used : text.English();
    EXPECT_EQ(text.Text(), shown);
    const auto firstNamed = reported.find(named);
    EXPECT_EQ(firstNamed != std::string::npos, c.Named) << reported;
    if (firstNamed != std::string::npos) {
        EXPECT_EQ(reported.find(named, firstNamed + 1), std::string::npos) << "named twice: " << reported;
    }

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

    const TAboutForm about(started.Window.get(), [](const std::string&) {});
    switch (c.ShownIn) {
    case TShownIn::WindowTitle:
        EXPECT_EQ(started.Window->windowTitle().toStdString(), shown + " " + AppVersionText());
        break;
    case TShownIn::AboutTitle:
        EXPECT_EQ(about.windowTitle().toStdString(), shown);
        break;
    case TShownIn::AboutText: {
        const auto labels = about.findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&shown](const QLabel* label) {
            return label->text().toStdString() == shown;
        })) << shown;
        break;
    }
    default:
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, HostileTranslations,
    ::testing::Values(THostileEntry{"inifile.rsfcreateerror", TChange::Translation,
                          "ファイル %1 を作成できません", TShownIn::Nowhere},
        THostileEntry{"inifile.rsfcreateerror", TChange::Translation, "ファイル %d を作成できません",
            TShownIn::Nowhere},
        THostileEntry{"inifile.rsfcreateerror", TChange::Translation, "%s %s", TShownIn::Nowhere},
        THostileEntry{"inifile.rsfcreateerror", TChange::Translation, "%*s", TShownIn::Nowhere},
        THostileEntry{
            "main.rsanalysedwithlicence", TChange::Translation, "解析ライセンス: %d", TShownIn::StatusPanel},
        THostileEntry{
            "main.rsanalysedwithlicence", TChange::Translation, "%2000000000s", TShownIn::StatusPanel},
        THostileEntry{"main.rserrorloadingfile", TChange::Translation, "ファイルの読み込みエラー: %1",
            TShownIn::ErrorBox},
        THostileEntry{
            "main.rserrorloadingfile", TChange::Translation, "読み込みエラー: %1:s", TShownIn::ErrorBox},
        THostileEntry{
            "main.rserrorloadingfile", TChange::Translation, "ファイルの読み込みエラー", TShownIn::ErrorBox},
        // What msgfmt refuses: the fuzzy entry does not stand in for the finished one after it, which is
        // named for repeating its msgid; bad escapes and invalid UTF-8 give no garbage on screen.
        THostileEntry{"main.rsapplicationtitle", TChange::FuzzyEntryBefore, "FUZZY Viewer",
            TShownIn::WindowTitle, "KorvanZeb Viewer"},
        THostileEntry{
            "about.taboutform.caption", TChange::Translation, "バージョン\\q情報", TShownIn::AboutTitle},
        THostileEntry{
            "about.taboutform.caption", TChange::Translation, "\\x\\777\\u12", TShownIn::AboutTitle},
        THostileEntry{
            "main.rsapplicationtitle", TChange::Translation, "KorvanZeb \xff Viewer", TShownIn::WindowTitle},
        // A caption is only shown, never formatted: a literal "%" in it is harmless.
        THostileEntry{"about.label1.caption", TChange::Translation, "光過敏性ハザード解析結果ビューア (100%)",
            TShownIn::AboutText, "光過敏性ハザード解析結果ビューア (100%)", false}),
    TRowName());

} // namespace
