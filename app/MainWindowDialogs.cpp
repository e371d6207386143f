// TfrmMain: the commands that open dialogs (save, material description, custom standard, shortcuts,
// about, language) and the session file.
#include "app/MainWindow.h"

#include <QApplication>

#include <algorithm>

#include "app/DataFiles.h"
#include "app/MainTexts.h"
#include "app/SessionFile.h"
#include "app/forms/AboutForm.h"
#include "app/forms/CASValuesForm.h"
#include "app/forms/KeyboardShortcutsForm.h"
#include "app/forms/MaterialDescriptionForm.h"
#include "app/forms/SaveResultsForm.h"

// Every stream of the set is saved whole, however many frames the current one holds.
void TfrmMain::mitmSaveResultsAsClick() { ShowSaveResults(*this, 0, SaveToStreamEnd); }

// The current tab's marked section, for every stream of the set as far as its frames go. Without an
// end mark, each stream is saved to its own end; without marks, the whole set is saved.
void TfrmMain::mitmSaveSelectionClick()
{
    const TZebController* controller = CurrentController();
    const int64_t first = controller ? controller->GetMarkedStart() : 0;
    const int64_t last =
        controller && controller->HasMarkedEnd() ? controller->GetMarkedEnd() : SaveToStreamEnd;
    ShowSaveResults(*this, first, last);
}

bool TfrmMain::SavingAllowed() const
{
    const std::vector<TZebController*> streams = CurrentSetStreams();
    return !streams.empty() && std::none_of(streams.begin(), streams.end(), [](const TZebController* Stream) {
        return Stream && (Stream->State() == zebsAnalysing || Stream->State() == zebsError);
    });
}

void TfrmMain::mitmClipInformationClick()
{
    TZebController* controller = CurrentController();
    if (!controller)
        return;
    TfrmMaterialDescription dialog(this);
    dialog.ShowTexts(*controller);
    FPrompter->ExecDialog(dialog);
}

void TfrmMain::mitmCASValuesClick()
{
    TZebController* controller = CurrentController();
    if (!controller)
        return;
    TfrmCASValues dialog(this);
    dialog.SetController(controller);
    FPrompter->ExecDialog(dialog);
}

// Captured keys take effect at once; the dialog has no cancel.
void TfrmMain::mitmRemapClick()
{
    TfrmKeyboardShortcuts dialog(this);
    dialog.SetMenu(mnuMain);
    FPrompter->ExecDialog(dialog);
    SaveSession();
}

// The defaults are read completely before any key changes, so a damaged file costs no keys.
void TfrmMain::mitmLoadDefaultsClick()
{
    const std::string fileName = FindDataFile(DefaultsFileName);
    const std::optional<TSessionValues> defaults =
        fileName.empty() ? std::nullopt : ReadSessionFile(fileName);
    if (!defaults) {
        ShowError(rsDefaultKeysNotLoaded);
        return;
    }
    ClearMenuShortcuts(*mnuMain);
    ApplySessionValues(*this, *defaults);
    SaveSession();
}
void TfrmMain::mitmAboutClick()
{
    TAboutForm dialog(
        this, [this](const std::string& Credits) { FPrompter->InformationBox(rsApplicationTitle, Credits); });
    // Pending paints and the like, but no input that could start another command meanwhile.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FPrompter->ExecDialog(dialog);
}

void TfrmMain::mitmEnglishClick() { }
void TfrmMain::mitmJapaneseClick() { }

// A missing or damaged session file leaves the factory keys; closing the window writes a sound one.
void TfrmMain::RestoreSession()
{
    if (XMLPropStorageFileName.empty())
        return;
    if (const std::optional<TSessionValues> values = ReadSessionFile(XMLPropStorageFileName))
        ApplySessionValues(*this, *values);
}

void TfrmMain::SaveSession()
{
    if (!XMLPropStorageFileName.empty())
        WriteSessionFile(XMLPropStorageFileName, CollectSessionValues(*this));
}
