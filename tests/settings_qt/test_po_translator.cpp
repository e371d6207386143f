#include "settings/Languages.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/qt/PoTranslator.h"

#include "../settings/SettingsTestEnvironment.h"

#include <QCoreApplication>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace {

class PoTranslatorTest : public SettingsTestEnvironment {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_po_translator";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) static QCoreApplication application(argc, argv);
    }

    void SetUp() override
    {
        SettingsTestEnvironment::SetUp();
        InitialiseLanguages();
        InstallPoTranslation();
        SetLanguageInformationHook(nullptr); // no modal box in a test
    }

    static QString Tr(const char* context, const char* text) { return QCoreApplication::translate(context, text); }
};

TEST_F(PoTranslatorTest, AnswersByEnglishTextInAnyContext)
{
    WriteText(FRoot / "forms.po", PoText({{"tfrmmain.mitmfile.caption", "&File", "ファイル(&F)"},
                                          {"tfrmmain.mitmview.caption", "&View", ""}}));
    const TPoTranslator translator((FRoot / "forms.po").string());
    EXPECT_FALSE(translator.isEmpty());
    EXPECT_EQ(translator.translate("TfrmMain", "&File"), QString::fromUtf8("ファイル(&F)"));
    EXPECT_EQ(translator.translate("AnyOther", "&File"), QString::fromUtf8("ファイル(&F)"));
    EXPECT_TRUE(translator.translate("TfrmMain", "&View").isNull()); // empty translation: Qt keeps English
    EXPECT_TRUE(translator.translate("TfrmMain", "Unknown").isNull());
    EXPECT_TRUE(translator.translate("TfrmMain", "").isNull());
    EXPECT_TRUE(TPoTranslator((FRoot / "missing.po").string()).isEmpty());
}

TEST_F(PoTranslatorTest, LoadTranslationInstallsFormAndToolkitTranslators)
{
    WriteText(LanguageFile("KzebViewer.jp.po"), PoText({{"tfrmmain.caption", "Viewer", "ビューア"}}));
    WriteText(LanguageFile("KzebViewer.ja.po"), PoText({{"tfrmmain.caption", "Viewer", "fallback"}, {"x.y", "Only fallback", "FB"}}));
    WriteText(LanguageFile("lclstrconsts.ja.po"), PoText({{"lclstrconsts.rsmbyes", "&Yes", "はい-ja"}, {"lclstrconsts.rsmbno", "&No", "いいえ-ja"}}));
    WriteText(LanguageFile("lclstrconsts.jp.po"), PoText({{"lclstrconsts.rsmbyes", "&Yes", "はい"}}));
    TIniFile(PerUserSettingsFileName()).WriteString("INTERNATIONALISATION", "Language", "jp");
    TIniFile(PerUserSettingsFileName()).WriteString("INTERNATIONALISATION", "FallbackLanguage", "ja");

    ASSERT_TRUE(LoadTranslation("KzebViewer"));
    EXPECT_EQ(Tr("TfrmMain", "Viewer"), QString::fromUtf8("ビューア"));
    EXPECT_EQ(Tr("TfrmMain", "Only fallback"), "Only fallback"); // forms use the language's file only
    EXPECT_EQ(Tr("QPlatformTheme", "&Yes"), QString::fromUtf8("はい"));
    EXPECT_EQ(Tr("QPlatformTheme", "&No"), QString::fromUtf8("いいえ-ja"));

    // A second load replaces the translators instead of adding to them.
    std::filesystem::remove(LanguageFile("KzebViewer.jp.po"));
    ASSERT_TRUE(LoadTranslation("KzebViewer"));
    EXPECT_EQ(Tr("TfrmMain", "Viewer"), "fallback");
}

} // namespace
