// The real file dialog the prompter runs, built from the settings the File > Open command hands it:
// it offers only the names the program will open.
#include "tests/app/MainWindowTestSupport.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTreeView>

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

class FileDialog : public TMainWindowTest, public ::testing::Test {
protected:
    // The names the dialog's file list shows once the file system model has read it.
    std::set<std::string> OfferedNames(const TFileDialogSettings& Settings)
    {
        const std::unique_ptr<QFileDialog> dialog = NewFileDialog(nullptr, Settings);
        const auto* list = dialog->findChild<QTreeView*>("treeView");
        EXPECT_NE(list, nullptr);
        if (!list)
            return {};
        auto* model = qobject_cast<QFileSystemModel*>(list->model());
        EXPECT_NE(model, nullptr);
        if (!model)
            return {};
        // The model reads the folder on its own thread; the wait only guards against a hang.
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        const QString path = QString::fromStdString(Settings.InitialDir);
        while (!loaded.contains(QVariantList{path}))
            if (!loaded.wait(60000)) {
                ADD_FAILURE() << "the folder was never read";
                return {};
            }
        std::set<std::string> names;
        const QModelIndex folder = list->rootIndex();
        EXPECT_EQ(model->filePath(folder), path);
        for (int row = 0; row < model->rowCount(folder); ++row)
            names.insert(model->fileName(model->index(row, 0, folder)).toStdString());
        return names;
    }
};

TEST_F(FileDialog, OpenDialogOffersOnlyExtensionsInTheProgramsCase)
{
    // A folder of its own: the test's configuration folders would show as subfolders.
    const std::filesystem::path sets = Folder.Path() / "sets";
    std::filesystem::create_directory(sets);
    for (const char* name : {"a.vxr", "UPPER.VXR", "Mixed.Vxr"})
        std::ofstream(sets / name) << "x";
    Window->OpenResults(); // the scripted prompter answers Cancel
    ASSERT_EQ(Prompter->Dialogs.size(), 1u);
    TFileDialogSettings settings = Prompter->Dialogs[0];
    settings.InitialDir = sets.string();
    EXPECT_EQ(OfferedNames(settings), (std::set<std::string>{"a.vxr"}));
}

} // namespace
