// The small information dialogs: the custom-standard memo, the material description rows (also as the
// main window's command shows them) and the About box's fade-in and credits key sequence.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <map>

#include "app/forms/AboutForm.h"
#include "app/forms/CASValuesForm.h"
#include "app/forms/MaterialDescriptionForm.h"
#include "results/controller/ZebController.h"
#include "tests/app/MainWindowTestSupport.h"

namespace {

// Calling EnsureQtApplication while this namespace-scope constant is initialised creates the Qt
// application before any test builds a widget. The comma expression turns the call into a bool so
// it can initialise a constant.
const bool QtReady = (EnsureQtApplication(), true);

// One change made to a default header, paired with the memo lines that change should produce. Name
// labels a failing case.
struct TCustomCase {
    const char* Name;
    void (*Set)(TResultsFileHeader&);
    std::vector<std::string> Lines;
};

// Whether Edit shows its text from the first character, as the user sees it: rendered, it looks like an
// edit that holds only Beginning (a start of its text that fits) from its left edge to where Beginning's
// text ends.
testing::AssertionResult ShowsFromItsFirstCharacter(QLineEdit& Edit, const QString& Beginning)
{
    // The reference edit copies the real edit's parent, geometry, read-only and enabled state. It
    // must, because any of these changes how the frame and background are drawn, and then every
    // column would differ.
    QLineEdit reference(Edit.parentWidget());
    reference.setGeometry(Edit.geometry());
    reference.setReadOnly(Edit.isReadOnly());
    reference.setEnabled(Edit.isEnabled());
    reference.show();
    // This first grab, taken before any text is set, is the background. The loop below compares
    // against it to find which columns the text itself paints.
    const QImage empty = reference.grab().toImage();
    reference.setText(Beginning);
    const QImage expected = reference.grab().toImage();
    const QImage shown = Edit.grab().toImage();
    if (shown.size() != expected.size())
        return testing::AssertionFailure() << "the edits differ in size";
    int textEnd = 0; // the columns Beginning's text covers: up to the last one it changes
    // Every column is scanned and textEnd is left one past the rightmost column the text changed.
    // For example, if "ABC" changes columns 3 to 25, textEnd is 26.
    for (int x = 0; x < expected.width(); ++x)
        for (int y = 0; y < expected.height(); ++y)
            if (expected.pixel(x, y) != empty.pixel(x, y))
                textEnd = x + 1;
    // An empty Beginning, or one that paints nothing, would let the comparison below pass without
    // checking anything.
    if (textEnd == 0)
        return testing::AssertionFailure() << "\"" << Beginning.toStdString() << "\" shows nothing";
    // Only the columns up to textEnd must match. To the right of them the real edit may go on
    // showing the rest of a longer text, such as a title wider than the edit.
    for (int x = 0; x < textEnd; ++x)
        for (int y = 0; y < expected.height(); ++y)
            if (shown.pixel(x, y) != expected.pixel(x, y))
                return testing::AssertionFailure() << "the edit does not show \"" << Beginning.toStdString()
                                                   << "\" first (column " << x << " differs)";
    return testing::AssertionSuccess();
}

// The memo opens with this line whenever at least one value differs from the defaults. The "all
// defaults" case expects a single different line instead.
const std::string HeaderLine = "Custom Analysis Standard values for the \"Unknown\" standard, which is based "
                               "on the Ofcom (ITU) standard:";

} // namespace

TEST(CASValuesTest, MemoLinesFollowTheCustomValues)
{
    // The "flags after limits" case sets fields in a scrambled order, yet its lines come out in
    // one fixed order: the limits first, then the two ignore flags.
    const TCustomCase cases[] = {
        {"all defaults", [](TResultsFileHeader&) {}, {"All settings are set to defaults."}},
        {"red area only", [](TResultsFileHeader& h) { h.RedFlashAreaLimit = 0.25; },
            {HeaderLine, "", "Red Flash Area Limit: 0.25."}},
        {"flags after limits",
            [](TResultsFileHeader& h) {
                h.ExtendedIgnore = 1;
                h.SceneChangeIgnore = 1;
                h.SpatialPatternBarCountLimit = 7;
                h.LumTransitionLimit = 20;
                h.IRE20TransitionLimit = 3;
                h.LumFlashAreaLimit = 0.5;
                h.RedFlashTransitionLimit = 4;
                h.SpatialPatternAreaLimit = 40;
            },
            {HeaderLine, "", "20+ IRE Luminance Flash Limit: 20.", "10-20 IRE Luminance Flash Limit: 3.",
                "Luminance Flash Area Limit: 0.5.", "Red Transition Limit: 4.",
                "Spatial Pattern Area Limit: 40.", "Spatial Pattern Bar Count Limit: 7.",
                "Scene Changes are ignored.", "Extended Failures are ignored."}},
    };
    for (const TCustomCase& c : cases) {
        // A controller built this way has a default header, which the "all defaults" case
        // confirms, so each case starts from the same values.
        TZebController controller("", 0);
        c.Set(controller.Results().Header());
        EXPECT_EQ(CustomStandardLines(controller), c.Lines) << c.Name;
    }
}

TEST(CASValuesTest, DialogShowsTheAnalysisNameAndTheLines)
{
    TZebController controller("", 0);
    controller.Results().Header().RedFlashAreaLimit = 0.25;
    TfrmCASValues dialog(nullptr);
    // Until a controller is set, the title is the form's own name. SetController replaces it with
    // the analysis name.
    EXPECT_EQ(dialog.windowTitle(), "frmCASValues");
    dialog.SetController(&controller);
    EXPECT_EQ(dialog.windowTitle().toStdString(), controller.GetAnalysisName());
    // The lines are joined with line feeds, so the empty second line shows as a blank line between
    // the header and the value.
    EXPECT_EQ(dialog.Memo()->toPlainText().toStdString(), HeaderLine + "\n\nRed Flash Area Limit: 0.25.");
}

TEST(CASValuesTest, MemoTextAreaHasTheButtonFaceColour)
{
    TZebController controller("", 0);
    TfrmCASValues dialog(nullptr);
    dialog.SetController(&controller);
    const QImage shown = dialog.grab().toImage();
    // Below the memo's only line, inside its text area.
    const QWidget* textArea = dialog.Memo()->viewport();
    // The point is halfway across the text area and 10 pixels above its bottom. That lies below
    // the memo's single line, so only the background is sampled there.
    const QPoint inside = textArea->mapTo(&dialog, QPoint(textArea->width() / 2, textArea->height() - 10));
    const QColor buttonFace = dialog.palette().color(QPalette::Button);
    ASSERT_NE(buttonFace, dialog.palette().color(QPalette::Base)); // the check can tell them apart
    // The grabbed image is in device pixels, so the logical point is scaled. At a ratio of 2, the
    // point (50, 80) becomes pixel (100, 160).
    EXPECT_EQ(shown.pixelColor(inside * shown.devicePixelRatio()), buttonFace);
}

TEST(MaterialDescriptionTest, ShowsTheFiveTextsWholeAndReadOnly)
{
    TZebController controller("", 0);
    // A 127-character title checks that a long text reaches the edit whole rather than cut short.
    const std::string longText(127, 'x');
    controller.SetMaterialTitle(longText);
    controller.SetMaterialSubtitle("Subtitle");
    controller.SetMaterialTape("tape.mxf");
    controller.SetMaterialAssetNumber("A-1");
    TfrmMaterialDescription dialog(nullptr);
    dialog.ShowTexts(controller);
    // Row 2 is expected empty because nothing sets that text. This also shows the rows keep a
    // fixed order whether or not a text is present.
    const std::string expected[5] = {longText, "Subtitle", "", "tape.mxf", "A-1"};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(dialog.Edit(row)->text().toStdString(), expected[row]) << row;
        EXPECT_TRUE(dialog.Edit(row)->isReadOnly());
        // Each edit must be both read-only and disabled.
        EXPECT_FALSE(dialog.Edit(row)->isEnabled());
    }
}

// The fixture supplies a real main window, a temporary folder and the scripted prompter to each
// test.
class MaterialDescriptionWindowTest : public TMainWindowTest, public testing::Test { };

// The texts as a header can hold them: wider than the edit, or a short text padded to the field's
// 128 bytes with blanks or NUL bytes (no line feed ends it).
TEST_F(MaterialDescriptionWindowTest, EveryEditShowsItsTextFromTheFirstCharacter)
{
    TFixtureResultsFile set = FixtureSet(10);
    set.Header.ID_Title = "Title starts here, and goes on for a while until it ends HERE";
    // A text padded with NUL bytes or blanks must still be shown from its start, not scrolled
    // towards its end.
    set.Header.ID_Extra = "ABC" + std::string(125, '\0');
    set.Header.ID_Tape = "TAPE" + std::string(124, ' ');
    set.Header.ID_AssetNumber = "ABC" + std::string(125, ' ');
    Window->show();
    Prompter->FileAnswers.push_back(Write("described.vxr", set));
    // OpenResults takes the path from FileAnswers, so no file dialog is shown.
    Window->OpenResults();
    ASSERT_NE(Window->CurrentController(), nullptr);

    const std::pair<int, QString> rows[] = {{0, "Title starts here,"}, {2, "ABC"}, {3, "TAPE"}, {4, "ABC"}};
    // The prompter calls this in place of running the dialog modally. Returning Accepted stands
    // for the user closing it with OK.
    Prompter->OnDialog = [&rows](QDialog& Dialog) {
        auto& description = dynamic_cast<TfrmMaterialDescription&>(Dialog);
        // The dialog must be shown before the edits are grabbed, or they have no laid-out geometry
        // to render.
        description.show();
        for (const auto& [row, beginning] : rows)
            EXPECT_TRUE(ShowsFromItsFirstCharacter(*description.Edit(row), beginning)) << "row " << row;
        return int(QDialog::Accepted);
    };
    Window->MenuItem("mitmClipInformation")->trigger();
    EXPECT_EQ(Prompter->DialogsShown, std::vector<std::string>{"Material Description"});
}

TEST(MaterialDescriptionTest, EscapeCancels)
{
    TfrmMaterialDescription dialog(nullptr);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(AboutTest, FadeInReachesOpaqueAfter37TicksAndStopsOnThe38th)
{
    TAboutForm dialog(nullptr, [](const std::string&) {});
    EXPECT_EQ(dialog.windowOpacity(), 0.0);
    // The timer is started only so the check at the end can see it stop. The ticks themselves are
    // driven by direct calls, so the test never waits.
    dialog.BlendTimer()->start();
    // The window grows more opaque with every tick: the first tick gives 7 of 255, the 36th 252 of 255
    // (the last whole step that fits), and the 37th the rest of the way.
    const std::map<int, double> Known = {{1, 7 / 255.0}, {36, 252 / 255.0}, {37, 1.0}};
    double before = dialog.windowOpacity();
    for (int tick = 1; tick <= 37; ++tick) {
        dialog.tmrBlendTimer();
        EXPECT_GT(dialog.windowOpacity(), before) << tick;
        before = dialog.windowOpacity();
        if (const auto known = Known.find(tick); known != Known.end()) {
            EXPECT_DOUBLE_EQ(dialog.windowOpacity(), known->second) << tick;
        }
    }
    // After 37 ticks the window is already opaque, but the timer is still running. It stops only
    // on the next tick.
    EXPECT_TRUE(dialog.BlendTimer()->isActive());
    dialog.tmrBlendTimer();
    EXPECT_FALSE(dialog.BlendTimer()->isActive());
    EXPECT_EQ(dialog.windowOpacity(), 1.0);
}

TEST(AboutTest, KeySequenceShowsTheCredits)
{
    struct TCase {
        const char* Keys;
        int Credits;
        int IndexAfter;
    };
    // The index is the position of the next letter expected, counting from 1. "HOLLYBRAN" stops at
    // 10, and a complete sequence fires the credits and returns the index to 1. A wrong key that
    // is itself an "H" counts as a fresh first letter, so "HH" ends at 2 and "HOLLHOLLYBRANK"
    // still completes. "HOLLXBRANK" resets on the X, and none of the letters after it is an "H",
    // so nothing completes.
    const TCase cases[] = {
        {"HOLLYBRANK", 1, 1},
        {"HOLLYBRANKHOLLYBRANK", 2, 1},
        {"HOLLXBRANK", 0, 1},
        {"HOLLHOLLYBRANK", 1, 1},
        {"HOLLYBRAN", 0, 10},
        {"HH", 0, 2},
    };
    for (const TCase& c : cases) {
        int credits = 0;
        TAboutForm dialog(nullptr, [&credits](const std::string& Text) {
            EXPECT_FALSE(Text.empty());
            ++credits;
        });
        // The characters are passed as key codes. Qt's codes for the upper-case letters A to Z
        // equal their ASCII values.
        for (const char* key = c.Keys; *key; ++key)
            dialog.FormKeyDown(*key);
        EXPECT_EQ(credits, c.Credits) << c.Keys;
        EXPECT_EQ(dialog.AboutKeyIndex(), c.IndexAfter) << c.Keys;
    }
}

TEST(AboutTest, NonLetterKeysBreakTheSequenceThroughTheKeyPreview)
{
    int credits = 0;
    TAboutForm dialog(nullptr, [&credits](const std::string&) { ++credits; });
    dialog.show();
    // The keys go to the dialog through real key events, so this checks the form sees them before
    // its child widgets do.
    QTest::keyClicks(&dialog, "HOLLY");
    EXPECT_EQ(dialog.AboutKeyIndex(), 6);
    QTest::keyClick(&dialog, Qt::Key_Left);
    // A non-letter key sets the index back to 1 instead of being ignored. The whole sequence typed
    // afterwards then completes once.
    EXPECT_EQ(dialog.AboutKeyIndex(), 1);
    QTest::keyClicks(&dialog, "HOLLYBRANK");
    EXPECT_EQ(credits, 1);
}
