// The Qt translators over .po files: which texts each answers, and the lookup order once installed.
#include "settings/IniFile.h"
#include "settings/Languages.h"
#include "settings/Settings.h"
#include "settings/qt/PoTranslator.h"

#include "../settings/SettingsTestEnvironment.h"

#include <QCoreApplication>
#include <QString>

#include <gtest/gtest.h>

namespace {

class PoTranslatorTest : public SettingsTestEnvironment {
protected:
    static void SetUpTestSuite()
    {
        // QCoreApplication keeps a reference to argc and the argv pointers, so both must live as
        // long as the application; hence static storage.
        static int argc = 1;
        static char name[] = "test_po_translator";
        static char* argv[] = {name, nullptr};
        // Only one QCoreApplication may exist; the static local is built on the first suite set-up
        // that finds none and lives until the program ends.
        if (QCoreApplication::instance() == nullptr)
            static QCoreApplication application(argc, argv);
    }

    void SetUp() override
    {
        SettingsTestEnvironment::SetUp();
        // Languages are initialised before the translation is installed, which the order here
        // keeps.
        InitialiseLanguages();
        InstallPoTranslation();
        SetLanguageInformationHook(nullptr); // no modal box in a test
    }

    // Goes through QCoreApplication::translate, so the answer comes from whatever translators
    // LoadTranslation has installed, in their lookup order.
    static QString Tr(const char* context, const char* text)
    {
        return QCoreApplication::translate(context, text);
    }
    static QString U(const char* text) { return QString::fromUtf8(text); }

    // Writes both keys to the per-user settings file, each through its own TIniFile, before
    // LoadTranslation reads them.
    void ChooseLanguage(const char* language, const char* fallback) const
    {
        TIniFile(PerUserSettingsFileName()).WriteString("INTERNATIONALISATION", "Language", language);
        TIniFile(PerUserSettingsFileName()).WriteString("INTERNATIONALISATION", "FallbackLanguage", fallback);
    }
};

// "Q", "Qt" and "Quick" are rejected although they start with Q, so the check is more than a
// prefix test; a null context is also rejected.
TEST(QtContextTest, OnlyQtClassNamesAreQtContexts)
{
    for (const char* context :
        {"QPlatformTheme", "QFileDialog", "QMessageBox", "QDialogButtonBox", "QFileSystemModel"})
        EXPECT_TRUE(IsQtContext(context)) << context;
    for (const char* context : {"TfrmMain", "Q", "Qt", "Quick", "", "main"})
        EXPECT_FALSE(IsQtContext(context)) << context;
    EXPECT_FALSE(IsQtContext(nullptr));
}

TEST_F(PoTranslatorTest, EachTranslatorAnswersOnlyItsOwnKindOfText)
{
    WriteText(FRoot / "texts.po",
        PoText({{"tfrmmain.mitmfile.caption", "&File", "ファイル(&F)"},
            {"tfrmmain.mitmview.caption", "&View", ""}, {"qplatformtheme", "&Yes", "はい(&Y)"}}));
    const TPoTranslator forms((FRoot / "texts.po").string(), TPoTranslator::tsForms);
    const TPoTranslator toolkit((FRoot / "texts.po").string(), TPoTranslator::tsToolkit);
    EXPECT_FALSE(forms.isEmpty());

    EXPECT_EQ(forms.translate("TfrmMain", "&File"), U("ファイル(&F)"));
    // The forms translator matches by English text and not by context, so any non-Qt context gets
    // the entry.
    EXPECT_EQ(forms.translate("AnyOther", "&File"), U("ファイル(&F)"));
    EXPECT_TRUE(forms.translate("QPlatformTheme", "&Yes").isNull());
    EXPECT_TRUE(forms.translate("TfrmMain", "&View").isNull()); // empty translation: Qt keeps English
    EXPECT_TRUE(forms.translate("TfrmMain", "Unknown").isNull());
    EXPECT_TRUE(forms.translate("TfrmMain", "").isNull());

    EXPECT_EQ(toolkit.translate("QPlatformTheme", "&Yes"), U("はい(&Y)"));
    // The toolkit translator answers a Qt context even for an entry stored under a form's key; a
    // null QString tells Qt that no translation exists.
    EXPECT_EQ(toolkit.translate("QMessageBox", "&File"), U("ファイル(&F)"));
    EXPECT_TRUE(toolkit.translate("TfrmMain", "&File").isNull());

    EXPECT_TRUE(TPoTranslator((FRoot / "missing.po").string()).isEmpty());
}

TEST_F(PoTranslatorTest, LoadTranslationKeepsTheLookupOrder)
{
    WriteText(LanguageFile("KzebViewer.jp.po"), PoText({{"tfrmmain.caption", "Viewer", "ビューア"}}));
    WriteText(LanguageFile("KzebViewer.ja.po"),
        PoText({{"tfrmmain.caption", "Viewer", "fallback"}, {"x.y", "Only fallback", "FB"}}));
    WriteText(LanguageFile("lclstrconsts.ja.po"),
        PoText({{"qplatformtheme", "&Yes", "はい-ja"}, {"qplatformtheme", "&No", "いいえ-ja"}}));
    WriteText(LanguageFile("lclstrconsts.jp.po"),
        PoText({{"qplatformtheme", "&Yes", "はい"}, {"qfiledialog", "Only toolkit", "TK"}}));
    ChooseLanguage("jp", "ja");

    ASSERT_TRUE(LoadTranslation("KzebViewer"));
    const struct {
        const char* Context;
        const char* English;
        const char* Expected;
    } cases[] = {
        {"TfrmMain", "Viewer", "ビューア"},
        {"TfrmMain", "Only fallback", "Only fallback"}, // forms use the language's file only
        {"TfrmMain", "Only toolkit", "Only toolkit"},   // and never fall through to the toolkit's file
        {"QPlatformTheme", "&Yes", "はい"},             // the toolkit's language file wins
        {"QPlatformTheme", "&No", "いいえ-ja"},         // and its fallback fills the gaps
        {"QPlatformTheme", "Viewer", "Viewer"},         // Qt's texts come from the toolkit's files only
        {"QFileDialog", "Only toolkit", "TK"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tr(c.Context, c.English), U(c.Expected)) << c.Context << " " << c.English;

    // A second load replaces the translators instead of adding to them.
    std::filesystem::remove(LanguageFile("KzebViewer.jp.po"));
    // With the language's forms file removed, the fallback language's forms file answers "Viewer".
    ASSERT_TRUE(LoadTranslation("KzebViewer"));
    EXPECT_EQ(Tr("TfrmMain", "Viewer"), "fallback");
}

} // namespace
