// The application font the layouts were drawn for: Liberation Sans at 9 points, Japanese texts in
// Noto Sans CJK JP, and the test programs running with it.
#include "views/ApplicationFont.h"

#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <set>
#include <string>

namespace {

// The faces Qt draws Text with in Font, one per run of glyphs.
std::set<std::string> FacesOf(const QString& Text, const QFont& Font)
{
    QTextLayout layout(Text, Font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    std::set<std::string> faces;
    for (const QGlyphRun& run : layout.glyphRuns())
        faces.insert(run.rawFont().familyName().toStdString());
    return faces;
}

TEST(ApplicationFont, IsLiberationSansAtNinePointsInTheTestsAsInTheProgram)
{
    EnsureQtApplication();
    const QFont font = QApplication::font();
    EXPECT_EQ(QFontInfo(font).family().toStdString(), "Liberation Sans");
    EXPECT_EQ(font.pointSize(), 9);
    EXPECT_EQ(font, ApplicationFont());
}

TEST(ApplicationFont, JapaneseTextsFallBackToNotoSansCjkJp)
{
    EnsureQtApplication();
    EXPECT_EQ(FacesOf(QString::fromUtf8("解析の概要"), ApplicationFont()),
        std::set<std::string>{"Noto Sans CJK JP"});
    EXPECT_EQ(FacesOf(QString::fromUtf8("Tab 解析"), ApplicationFont()),
        (std::set<std::string>{"Liberation Sans", "Noto Sans CJK JP"}));
}

} // namespace
