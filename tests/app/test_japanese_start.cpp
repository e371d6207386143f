// One start in Japanese: the per-user settings choose "jp", every unit's texts are translated from the
// shipped .po files before the main window is built, and the window, its boxes and Qt's own buttons
// then speak Japanese.
#include "tests/app/LanguageTestSupport.h"
#include "tests/app/MainWindowTestSupport.h"

#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>

namespace {

// The language comes first: the window is built from texts that are already Japanese.
class JapaneseStart : public TProgramLanguage, public TMainWindowTest, public ::testing::Test {
public:
    JapaneseStart()
        : TProgramLanguage("jp")
    {
    }
};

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
