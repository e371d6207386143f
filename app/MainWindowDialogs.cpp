// TfrmMain: the commands that open dialogs (save, material description, custom standard, shortcuts,
// about, language) and the session file.
#include "app/MainWindow.h"

#include <QAction>
#include <QApplication>

#include <algorithm>

#include "app/DataFiles.h"
#include "app/MainTexts.h"
#include "app/SessionFile.h"
#include "app/SessionFileKeys.h"
#include "app/forms/AboutForm.h"
#include "app/forms/CASValuesForm.h"
#include "app/forms/KeyboardShortcutsForm.h"
#include "app/forms/MaterialDescriptionForm.h"
#include "app/forms/SaveResultsForm.h"
#include "settings/Languages.h"

namespace {

// The Language menu's choice: stored for the next start. Its box goes through the window's prompter,
// like every other box of the window, and the hook in place before is put back afterwards.
void ChooseLanguage(TPrompter& Prompter, const std::string& Code)
{
    struct TRestoreHook {
        TInformationHook Previous;
        ~TRestoreHook() { SetLanguageInformationHook(std::move(Previous)); }
    } restore{SetLanguageInformationHook(
        [&Prompter](const std::string& Text) { Prompter.InformationBox(rsApplicationTitle, Text); })};
    SetLanguage(Code, Code);
}

} // namespace

// Every stream of the set is saved whole, however many frames the current one holds.
void TfrmMain::mitmSaveResultsAsClick() { SaveCurrentSet(0, SaveToStreamEnd); }

// The current tab's marked section, for every stream of the set as far as its frames go. Without an
// end mark, each stream is saved to its own end; without marks, the whole set is saved.
void TfrmMain::mitmSaveSelectionClick()
{
    const TZebController* controller = CurrentController();
    const int64_t first = controller ? controller->GetMarkedStart() : 0;
    const int64_t last =
        controller && controller->HasMarkedEnd() ? controller->GetMarkedEnd() : SaveToStreamEnd;
    SaveCurrentSet(first, last);
}

void TfrmMain::SaveCurrentSet(int64_t First, int64_t Last)
{
    if (!CurrentController()) {
        FPrompter->InformationBox(rsApplicationTitle, rsThereAreNoResultsCurrentl);
        return;
    }
    // The commands are disabled while a stream is still being written; this covers any other way in.
    if (!SavingAllowed())
        return;
    RunBorrowingDialog(
        [&] { ShowSaveResults(this, *FPrompter, CurrentSetStreams(), First, Last, SaveResultsInitialDir); });
}

bool TfrmMain::SavingAllowed() const
{
    const std::vector<TZebController*> streams = CurrentSetStreams();
    return !streams.empty() && std::none_of(streams.begin(), streams.end(), [](const TZebController* Stream) {
        return Stream && Stream->Condition() != TStreamCondition::Finished;
    });
}

void TfrmMain::RunBorrowingDialog(const std::function<void()>& Run)
{
    ++FBorrowingDialogs;
    struct TReturned {
        int& Dialogs;
        ~TReturned() { --Dialogs; }
    } returned{FBorrowingDialogs};
    Run();
}

void TfrmMain::mitmClipInformationClick()
{
    TZebController* controller = CurrentController();
    if (!controller)
        return;
    TfrmMaterialDescription dialog(this);
    dialog.ShowTexts(*controller);
    RunBorrowingDialog([&] { FPrompter->ExecDialog(dialog); });
}

void TfrmMain::mitmCASValuesClick()
{
    TZebController* controller = CurrentController();
    if (!controller)
        return;
    TfrmCASValues dialog(this);
    dialog.SetController(controller);
    RunBorrowingDialog([&] { FPrompter->ExecDialog(dialog); });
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
    ApplySessionValues(*defaults);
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

void TfrmMain::mitmEnglishClick() { ChooseLanguage(*FPrompter, "en"); }
void TfrmMain::mitmJapaneseClick() { ChooseLanguage(*FPrompter, "jp"); }

// A missing or damaged session file leaves the factory keys; closing the window writes a sound one.
void TfrmMain::RestoreSession()
{
    if (XMLPropStorageFileName.empty())
        return;
    if (const std::optional<TSessionValues> values = ReadSessionFile(XMLPropStorageFileName))
        ApplySessionValues(*values);
}

void TfrmMain::SaveSession()
{
    if (!XMLPropStorageFileName.empty())
        WriteSessionFile(XMLPropStorageFileName, CollectSessionValues());
}

TSessionValues TfrmMain::CollectSessionValues() const
{
    TSessionValues values;
    for (const char* component : SessionShortCutComponents())
        if (const QAction* item = MenuItem(component))
            values.ShortCuts[component] = ShortCutOfKeySequence(item->shortcut());
    const Qt::WindowStates state = windowState();
    values.WindowState = state.testFlag(Qt::WindowMinimized) ? TWindowState::wsMinimized
        : state.testFlag(Qt::WindowFullScreen)               ? TWindowState::wsFullScreen
        : state.testFlag(Qt::WindowMaximized)                ? TWindowState::wsMaximized
                                                             : TWindowState::wsNormal;
    values.OpenDialogInitialDir = dlgOpenFile.InitialDir;
    values.SaveDialogInitialDir = dlgSaveFile.InitialDir;
    return values;
}

void TfrmMain::ApplySessionValues(const TSessionValues& Values)
{
    for (const auto& [component, shortCut] : Values.ShortCuts)
        if (QAction* item = MenuItem(component))
            item->setShortcut(KeySequenceOfShortCut(shortCut));
    if (Values.WindowState) {
        switch (*Values.WindowState) {
        case TWindowState::wsMaximized:
            setWindowState(Qt::WindowMaximized);
            break;
        case TWindowState::wsFullScreen:
            setWindowState(Qt::WindowFullScreen);
            break;
        case TWindowState::wsNormal:
            setWindowState(Qt::WindowNoState);
            break;
        case TWindowState::wsMinimized: // never restored: the window could not be found
            break;
        }
    }
    if (Values.OpenDialogInitialDir)
        dlgOpenFile.InitialDir = *Values.OpenDialogInitialDir;
    if (Values.SaveDialogInitialDir)
        dlgSaveFile.InitialDir = *Values.SaveDialogInitialDir;
}
