// One start in Japanese: the per-user settings choose "jp", every unit's texts are translated from the
// shipped .po files before the main window is built, and the window, its boxes and Qt's own buttons
// then speak Japanese.
#include "tests/app/LanguageTestSupport.h"
#include "tests/app/MainWindowTestSupport.h"
#include "tests/support/PictureFileWriter.h"
#include "views/ZebLargeImageDisplay.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

// A picture that cannot be unpacked is told with the cause in Japanese too, not in zlib's words.
TEST_F(JapaneseStart, ADamagedPicturesBoxGivesItsCauseInJapanese)
{
    TFixtureResultsFile file = FixtureSet(1);
    TFixturePictureFile pictures;
    pictures.Width = 4;
    pictures.Height = 4;
    pictures.Entries.push_back(FixtureEntry(1, std::vector<uint8_t>(40, 9), true)); // no zlib stream
    file.Records[0].PictureRef = pictures.EntryPositions()[0];
    pictures.WriteTo(Folder.File("broken.vxp"));
    Window->LoadResultsIntoTab(Write("broken.vxr", file), 0);
    Window->FLargeImage->grab();
    QCoreApplication::processEvents();
    ASSERT_EQ(Prompter->ErrorTexts().size(), 1u);
    EXPECT_NE(
        Prompter->ErrorTexts()[0].find("を表示できません: 圧縮データが破損しています。"), std::string::npos)
        << Prompter->ErrorTexts()[0];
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

TEST_F(JapaneseStart, FileDialogPlacesListAndLabelsAreJapanese)
{
    // Qt's own file dialog, as the viewer's file dialogs show it.
    QFileDialog dialog(Window.get(), "", QString::fromStdString(Folder.Path().string()));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);

    const auto* places = dialog.findChild<QListView*>("sidebar");
    ASSERT_NE(places, nullptr);
    EXPECT_EQ(places->model()->index(0, 0).data().toString().toStdString(), "コンピューター");

    const auto* files = dialog.findChild<QTreeView*>("treeView");
    ASSERT_NE(files, nullptr);
    std::vector<std::string> columns;
    for (int column = 0; column < 4; ++column)
        columns.push_back(files->model()->headerData(column, Qt::Horizontal).toString().toStdString());
    EXPECT_EQ(columns, (std::vector<std::string>{"名前", "サイズ", "種類", "更新日時"}));
    const QFileIconProvider types;
    const QString folder = types.type(QFileInfo(QString::fromStdString(Folder.Path().string())));
    EXPECT_EQ(folder.toStdString(), "フォルダ");
    EXPECT_EQ(types.type(QFileInfo("/")).toStdString(), "ドライブ");
    // A folder's type shows whole in its column (with the text margins the list draws).
    const int margins = 2 * (files->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, files) + 1);
    EXPECT_LE(files->fontMetrics().horizontalAdvance(folder) + margins, files->header()->sectionSize(2));

    for (const auto& [name, text] : {std::pair{"lookInLabel", "場所:"},
             std::pair{"fileNameLabel", "ファイル名(&N):"}, std::pair{"fileTypeLabel", "ファイルの種類:"}})
        EXPECT_EQ(dialog.findChild<QLabel*>(name)->text().toStdString(), text) << name;
}

// Every menu of the window in Japanese, the menu bar, its menus and submenus and the pop-up menus: no
// two items of one menu share an access key, hidden items included (they keep their captions).
TEST_F(JapaneseStart, NoTwoItemsOfAMenuShareAnAccessKey)
{
    std::vector<QWidget*> menus{Window->menuBar()};
    for (QMenu* menu : Window->findChildren<QMenu*>())
        menus.push_back(menu);
    std::set<std::string> examined;
    int keys = 0;
    for (const QWidget* menu : menus) {
        examined.insert(menu->objectName().toStdString());
        std::map<QKeySequence, QString> owners;
        for (const QAction* item : menu->actions()) {
            // The access key as Qt reads it: the character after "&", in upper case.
            const QKeySequence key = QKeySequence::mnemonic(item->text());
            if (item->isSeparator() || key.isEmpty())
                continue;
            ++keys;
            const auto [owner, first] = owners.emplace(key, item->text());
            EXPECT_TRUE(first) << menu->objectName().toStdString() << ": " << item->text().toStdString()
                               << " and " << owner->second.toStdString() << " share "
                               << key.toString().toStdString();
        }
    }
    EXPECT_GT(keys, 0);
    for (const char* name : {"mnuMain", "mitmFile", "mitmSave", "mitmKZEBCert", "mitmView", "mitmMask",
             "mitmResults", "mitmTools", "mitmLanguage", "mitmKeyboardShortcuts", "MenuItem3", "pmnuGraph"})
        EXPECT_TRUE(examined.count(name)) << name;
}

} // namespace
