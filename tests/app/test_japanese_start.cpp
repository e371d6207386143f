// One start in Japanese: the per-user settings choose "jp", every unit's texts are translated from the
// shipped .po files before the main window is built, and the window, its boxes and Qt's own buttons
// then speak Japanese.
#include "settings/IniFile.h"
#include "settings/Languages.h"
#include "settings/ResourceStrings.h"
#include "settings/qt/PoTranslator.h"
#include "tests/app/MainWindowTestSupport.h"

#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The units whose texts are registered (the part of each identifier before its point).
std::set<std::string> RegisteredUnits()
{
    std::set<std::string> units;
    for (const TResourceString* text : RegisteredResourceStrings())
        units.insert(text->Identifier().substr(0, text->Identifier().find('.')));
    return units;
}

// Chooses Japanese in a private settings folder and translates every unit's texts, as the program does
// at start before its window exists.
struct TJapaneseLanguage : TQtApplicationUser {
    TTempDirectory Settings;

    TJapaneseLanguage()
    {
        ::setenv("XDG_CONFIG_HOME", Settings.File("config").c_str(), 1);
        OverrideProgramDirectory(KZEB_SOURCE_DIR);
        Language.clear();
        InstallPoTranslation();
        InitialiseLanguages();
        TIniFile ini(PerUserSettingsFileName());
        ini.WriteString("INTERNATIONALISATION", "Language", "jp");
        ini.WriteString("INTERNATIONALISATION", "FallbackLanguage", "jp");
        for (const std::string& unit : RegisteredUnits())
            TranslateUnit("KzebViewer", unit);
    }
};

// The language comes first: the window is built from texts that are already Japanese.
class JapaneseStart : public TJapaneseLanguage, public TMainWindowTest, public ::testing::Test { };

QString U(const char* text) { return QString::fromUtf8(text); }

TEST_F(JapaneseStart, MenusStatusAndBoxesAreJapanese)
{
    EXPECT_EQ(Language, "jp");
    EXPECT_EQ(Window->Menu("mitmFile")->title(), U("ファイル(&F)"));
    EXPECT_EQ(Window->Menu("mitmView")->title(), U("表示(&V)"));
    EXPECT_EQ(Window->StatusPanels[0]->text(), U("結果が読み込まれていません"));

    HandOver(Folder.File("gone.vxr"));
    Window->tmrOpenFileTimer();
    ASSERT_EQ(Prompter->Boxes.size(), 1u);
    EXPECT_EQ(Prompter->Boxes[0].Kind, "error");
    EXPECT_EQ(Prompter->Boxes[0].Title, "エラー");
    EXPECT_EQ(Prompter->Boxes[0].Text, "結果ファイルの読み込み中にエラーが発生しました。");
}

TEST_F(JapaneseStart, QtButtonsComeFromTheToolkitFileOnly)
{
    QMessageBox question(QMessageBox::Question, "", "", QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(question.button(QMessageBox::Yes)->text(), U("はい(&Y)"));
    EXPECT_EQ(question.button(QMessageBox::No)->text(), U("いいえ(&N)"));
    QMessageBox error(QMessageBox::Critical, "", "", QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(error.button(QMessageBox::Cancel)->text(), U("キャンセル"));

    // A form text missing from the program's file stays English, although the toolkit's file has it.
    EXPECT_EQ(QCoreApplication::translate("TfrmMain", "&Yes"), "&Yes");
}

} // namespace
