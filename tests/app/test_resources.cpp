// The pictures the program ships as resources are there once the program has started: every file named
// by every resource file of the source tree, and the About box's product picture on screen.
#include "tests/app/MainWindowTestSupport.h"

#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The resource paths (":/prefix/alias-or-file") that the .qrc files under Folder provide.
std::vector<QString> ShippedResourcePaths(const QString& Folder)
{
    std::vector<QString> paths;
    // Looks for .qrc files in every subfolder of Folder.
    QDirIterator files(Folder, {"*.qrc"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        QXmlStreamReader xml(&file);
        // The prefix is reset for each file. Each qresource element then sets it for the file
        // elements that follow it.
        QString prefix;
        while (!xml.atEnd()) {
            // Only opening tags carry the prefix, alias and file name, so every other token is
            // skipped.
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"qresource") {
                prefix = xml.attributes().value("prefix").toString();
            } else if (xml.name() == u"file") {
                const QString alias = xml.attributes().value("alias").toString();
                // readElementText reads up to the closing tag. Trimming drops the whitespace
                // around the name.
                const QString name = xml.readElementText().trimmed();
                // An alias takes the place of the file name: prefix "/icons" with alias "x.png"
                // gives ":/icons/x.png".
                paths.push_back(":" + prefix + "/" + (alias.isEmpty() ? name : alias));
            }
        }
        EXPECT_FALSE(xml.hasError()) << file.fileName().toStdString() << ": "
                                     << xml.errorString().toStdString();
    }
    return paths;
}

class ResourcesTest : public TMainWindowTest, public ::testing::Test { };

TEST_F(ResourcesTest, EveryShippedResourceIsThereAfterStart)
{
    std::vector<QString> paths;
    for (const char* folder : {"/app", "/views"})
        for (const QString& path : ShippedResourcePaths(QString(KZEB_SOURCE_DIR) + folder))
            paths.push_back(path);
    // More than 20 paths shows the source folders were found and read, not skipped.
    ASSERT_GT(paths.size(), 20u);
    for (const QString& path : paths) {
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        // Existing is not enough: the resource must also decode as an image.
        EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
    }
}

TEST_F(ResourcesTest, AboutBoxShowsTheProductPicture)
{
    QPixmap picture;
    QRect place;
    // Runs when the About box is shown. It copies the label's picture and place, then accepts so
    // the box closes and the trigger returns.
    Prompter->OnDialog = [&](QDialog& Dialog) {
        if (const auto* image3 = Dialog.findChild<QLabel*>("Image3")) {
            picture = image3->pixmap();
            place = image3->geometry();
        }
        return int(QDialog::Accepted);
    };
    Window->MenuItem("mitmAbout")->trigger();
    ASSERT_EQ(Prompter->DialogsShown.size(), 1u);
    EXPECT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(400, 131));
    EXPECT_EQ(place, QRect(8, 8, 400, 131));
}

} // namespace
