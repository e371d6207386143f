// The custom-standard dialog: its memo lines, in the order the analysis lists its limits.
#include "app/forms/CASValuesForm.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdio>

#include "app/forms/FormAnchors.h"
#include "results/controller/ZebController.h"
#include "settings/ResourceStrings.h"
#include "settings/TextFormat.h"

namespace {

// Each limit text below takes one value in place of its %s; the standard header takes four, which
// are passed as a quote mark, the analysis name, a quote mark and the standard name, so the
// analysis name shows in quotes.
TResourceString rs20IreLuminanceFlashLimit{
    "casvalues.rs20ireluminanceflashl", "20+ IRE Luminance Flash Limit: %s."};
TResourceString rs1020IreLuminanceFlashLimit{
    "casvalues.rs1020ireluminanceflas", "10-20 IRE Luminance Flash Limit: %s."};
TResourceString rsLuminanceFlashAreaLimit{
    "casvalues.rsluminanceflashareali", "Luminance Flash Area Limit: %s."};
TResourceString rsRedTransitionLimit{"casvalues.rsredtransitionlimit", "Red Transition Limit: %s."};
TResourceString rsRedFlashAreaLimit{"casvalues.rsredflasharealimit", "Red Flash Area Limit: %s."};
TResourceString rsSpatialPatternAreaLimit{
    "casvalues.rsspatialpatternareali", "Spatial Pattern Area Limit: %s."};
TResourceString rsSpatialPatternBarCountLimit{
    "casvalues.rsspatialpatternbarcou", "Spatial Pattern Bar Count Limit: %s."};
TResourceString rsSceneChangesAreIgnored{"casvalues.rsscenechangesareignor", "Scene Changes are ignored."};
TResourceString rsExtendedFailuresAreIgnored{
    "casvalues.rsextendedfailuresarei", "Extended Failures are ignored."};
TResourceString rsCustomAnalysisStandard{"casvalues.rscustomanalysisstanda",
    "Custom Analysis Standard values for the %s%s%s standard, which is based on the %s standard:"};
TResourceString rsAllSettingsAreSetToDefaults{
    "casvalues.rsallsettingsaresettod", "All settings are set to defaults."};
TResourceString rsFormCaption{"casvalues.tfrmcasvalues.caption", "frmCASValues"};
TResourceString rsOk{"casvalues.btnok.caption", "OK"};

// A number in the shortest general form, without trailing zeros ("0.25", "3").
std::string GeneralFloat(double Value)
{
    // Fifteen significant digits in %g form drop trailing zeros and keep binary noise out: 0.1
    // prints as "0.1" and not as "0.1000000000000000055", and 3.0 prints as "3". Even the longest
    // exponent form fits easily in 32 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", Value);
    return text;
}

} // namespace

std::vector<std::string> CustomStandardLines(const TZebController& Controller)
{
    const TResultsFileHeader& h = Controller.Results().Header();
    std::vector<std::string> lines;
    // A value of 0 means the analysis kept the base standard's default, so it gives no line.
    // std::to_string promotes the byte to an int, so 5 prints as "5" and not as a control
    // character.
    const auto addByte = [&lines](const TResourceString& Text, uint8_t Value) {
        if (Value != 0)
            lines.push_back(FormatText(Text, {std::to_string(Value)}));
    };
    // The float limits are skipped only when they are exactly 0.0, the same "not customised" rule
    // as the byte limits.
    const auto addFloat = [&lines](const TResourceString& Text, double Value) {
        if (Value != 0.0)
            lines.push_back(FormatText(Text, {GeneralFloat(Value)}));
    };
    // The calls run in the memo's display order, so reordering them reorders the lines the user
    // sees.
    addByte(rs20IreLuminanceFlashLimit, h.LumTransitionLimit);
    addByte(rs1020IreLuminanceFlashLimit, h.IRE20TransitionLimit);
    addFloat(rsLuminanceFlashAreaLimit, h.LumFlashAreaLimit);
    addByte(rsRedTransitionLimit, h.RedFlashTransitionLimit);
    addFloat(rsRedFlashAreaLimit, h.RedFlashAreaLimit);
    addFloat(rsSpatialPatternAreaLimit, h.SpatialPatternAreaLimit);
    addByte(rsSpatialPatternBarCountLimit, h.SpatialPatternBarCountLimit);
    if (h.SceneChangeIgnore != 0)
        lines.push_back(rsSceneChangesAreIgnored);
    if (h.ExtendedIgnore != 0)
        lines.push_back(rsExtendedFailuresAreIgnored);
    // When nothing was customised, the single defaults line stands alone, with no standard header
    // and no blank line.
    if (lines.empty())
        return {rsAllSettingsAreSetToDefaults};
    // The blank line goes in first and the header is then put in front of it, so the result reads:
    // header, blank line, limit lines. With two custom values that makes four lines.
    lines.insert(lines.begin(), "");
    lines.insert(lines.begin(),
        FormatText(rsCustomAnalysisStandard,
            {"\"", Controller.GetAnalysisName(), "\"", Controller.GetStandardName()}));
    return lines;
}

TfrmCASValues::TfrmCASValues(QWidget* Owner)
    : QDialog(Owner)
{
    setWindowTitle(QString::fromStdString(rsFormCaption));
    resize(407, 300);
    auto* anchors = new TFormAnchors(this);
    FMemo = new QPlainTextEdit(this);
    FMemo->setGeometry(8, 8, 389, 248);
    FMemo->setReadOnly(true);
    // The memo's text area is its viewport, which paints its own background.
    FMemo->viewport()->setBackgroundRole(QPalette::Button);
    // The memo stretches with the dialog on all four sides, while OK follows the bottom-right
    // corner.
    anchors->Anchor(FMemo, AnchorsAll);
    FOk = new QPushButton(QString::fromStdString(rsOk), this);
    FOk->setGeometry(306, 264, 91, 30);
    anchors->Anchor(FOk, AnchorsRightBottom);
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
}

// The memo is cleared before the null check, so passing nullptr leaves it empty and keeps whatever
// caption the dialog had before.
void TfrmCASValues::SetController(TZebController* Controller)
{
    FController = Controller;
    FMemo->clear();
    if (!Controller)
        return;
    setWindowTitle(QString::fromStdString(Controller->GetAnalysisName()));
    QStringList lines;
    for (const std::string& line : CustomStandardLines(*Controller))
        lines << QString::fromStdString(line);
    // Lines are joined with '\n' into one text, so an empty string in the list shows as a blank
    // line.
    FMemo->setPlainText(lines.join('\n'));
}

void TfrmCASValues::keyPressEvent(QKeyEvent* Event)
{
    // Escape closes the dialog here; every other key gets QDialog's usual handling, such as Enter
    // pressing the default button.
    if (Event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(Event);
}
