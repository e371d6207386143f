// Every form as the user sees it, in English and in Japanese, measured with the fonts its widgets
// actually have: each caption fits its control, no group box component sits on its group's caption,
// and no text, picture, frame or group frame is drawn over another control's.
#include "app/forms/AboutForm.h"
#include "app/forms/CASValuesForm.h"
#include "app/forms/KeyboardShortcutsForm.h"
#include "app/forms/MaterialDescriptionForm.h"
#include "app/forms/SaveResultsForm.h"
#include "tests/app/FormLayoutChecks.h"
#include "tests/app/LanguageTestSupport.h"
#include "tests/app/MainWindowTestSupport.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

namespace {

using TLayoutCase = std::tuple<std::string /* language */, std::string /* form */>;

// The language is loaded before the main window is built, as at a program start.
struct TCaseLanguage : TProgramLanguage {
    TCaseLanguage()
        : TProgramLanguage(std::get<0>(::testing::TestWithParam<TLayoutCase>::GetParam()))
    {
    }
};

class FormLayout : public TCaseLanguage,
                   public TMainWindowTest,
                   public ::testing::TestWithParam<TLayoutCase> {
public:
    TZebController Controller{"", 0};
    std::unique_ptr<QWidget> Dialog;

    // The form of this case, shown (so that its layout and style are applied).
    QWidget* ShownForm()
    {
        const std::string& form = std::get<1>(GetParam());
        if (form == "MainWindow") {
            Window->show();
            return Window.get();
        }
        if (form == "About")
            Dialog = std::make_unique<TAboutForm>(Window.get(), [](const std::string&) {});
        else if (form == "SaveResults")
            Dialog = std::make_unique<TfrmSaveResults>(Window.get(), *Prompter);
        else if (form == "MaterialDescription")
            Dialog = std::make_unique<TfrmMaterialDescription>(Window.get());
        else if (form == "CASValues") {
            auto values = std::make_unique<TfrmCASValues>(Window.get());
            values->SetController(&Controller);
            Dialog = std::move(values);
        } else if (form == "KeyboardShortcuts") {
            auto shortcuts = std::make_unique<TfrmKeyboardShortcuts>(Window.get());
            shortcuts->SetMenu(Window->mnuMain);
            Dialog = std::move(shortcuts);
        }
        Dialog->show();
        return Dialog.get();
    }
};

void ExpectNone(const std::vector<std::string>& Problems)
{
    std::string text;
    for (const std::string& problem : Problems)
        text += "\n  " + problem;
    EXPECT_TRUE(Problems.empty()) << text;
}

TEST_P(FormLayout, CaptionsFitTheirControls)
{
    QWidget* form = ShownForm();
    ExpectNone(LayoutChecks::CaptionsThatDoNotFit(form));
    if (auto* shortcuts = qobject_cast<TfrmKeyboardShortcuts*>(form)) {
        ExpectNone(LayoutChecks::TreeLinesThatDoNotFit(shortcuts->tvMenu));
    }
}

TEST_P(FormLayout, GroupComponentsStayOffTheCaption)
{
    ExpectNone(LayoutChecks::ComponentsOnGroupCaptions(ShownForm()));
}

TEST_P(FormLayout, NothingIsDrawnOverAnotherControl)
{
    ExpectNone(LayoutChecks::OverlappingParts(ShownForm()));
}

INSTANTIATE_TEST_SUITE_P(EveryForm, FormLayout,
    ::testing::Combine(::testing::Values("en", "jp"),
        ::testing::Values(
            "MainWindow", "About", "SaveResults", "KeyboardShortcuts", "CASValues", "MaterialDescription")),
    [](const ::testing::TestParamInfo<TLayoutCase>& Info) {
        return std::get<1>(Info.param) + "_" + std::get<0>(Info.param);
    });

} // namespace
