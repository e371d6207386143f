// The main window's menu tree, its captions (registered for translation with the Main unit) and keys.
#include "app/rules/MainCommandTable.h"

#include "app/rules/KeyCodes.h"

#include <array>

namespace {

// Short names keep the table's rows readable.
constexpr uint16_t Shift = scShift, Ctrl = scCtrl, Alt = scAlt;
namespace Vk = VirtualKey;

// Each caption is a translatable string whose key is "main." plus the component's identifier in
// lower case plus ".caption" (mitmOpen gives main.mitmopen.caption), paired with its English text.
// An ampersand marks the character after it as the item's access key, as the toolkit's menus read
// it. The strings have static storage at namespace scope, so the table's rows hold their
// addresses, and those pointers stay valid for the whole run.
TResourceString rsFile{"main.mitmfile.caption", "&File"};
TResourceString rsOpen{"main.mitmopen.caption", "&Open Results File..."};
TResourceString rsOpenSource{"main.mitmopensource.caption", "Open a New &Video Source..."};
TResourceString rsCalibrate{"main.mitmcalibrate.caption", "Ca&librate Analogue Source..."};
TResourceString rsSave{"main.mitmsave.caption", "Save Results"};
TResourceString rsSaveResultsAs{"main.mitmsaveresultsas.caption", "&Save Results As..."};
TResourceString rsSaveSelection{"main.mitmsaveselection.caption", "Save Selection As..."};
TResourceString rsSaveCSV{"main.mitmsavecsv.caption", "Save Results As CSV..."};
TResourceString rsCloseTab{"main.mitmclosetab.caption", "&Close Current Tab"};
TResourceString rsKZEBCert{"main.mitmkzebcert.caption", "KorvanZeb Certificate"};
TResourceString rsSaveCertificate{"main.mitmsavecertificate.caption", "&Save..."};
TResourceString rsPrint{"main.mitmprint.caption", "Print..."};
TResourceString rsPrintCertificate{"main.mitmprintcertificate.caption", "Preview..."};
TResourceString rsExit{"main.mitmexit.caption", "E&xit"};
TResourceString rsView{"main.mitmview.caption", "&View"};
TResourceString rsClipInformation{"main.mitmclipinformation.caption", "Material &Description..."};
TResourceString rsCASValues{"main.mitmcasvalues.caption", "Custom &Analysis Parameters..."};
TResourceString rsZoomIn{"main.mitmzoomin.caption", "Zoom &In"};
TResourceString rsZoomOut{"main.mitmzoomout.caption", "Zoom &Out"};
TResourceString rsResetZoom{"main.mitmresetzoom.caption", "&Reset Zoom"};
TResourceString rsDiagnostics{"main.mitmdiagnostics.caption", "Hide &Diagnostics"};
TResourceString rsCautions{"main.mitmcautions.caption", "Show &Caution Band"};
TResourceString rsDeckControls{"main.mitmdeckcontrols.caption", "Deck Controls"};
TResourceString rsRewind{"main.mitmrewind.caption", "Rewind"};
TResourceString rsPlay{"main.mitmplay.caption", "Play"};
TResourceString rsStop{"main.mitmstop.caption", "Stop"};
TResourceString rsFFwd{"main.mitmffwd.caption", "Fast Forward"};
TResourceString rsMask{"main.mitmmask.caption", "Frame &Mask"};
TResourceString rsNoMask{"main.mitmnomask.caption", "&No Mask"};
TResourceString rsLumMask{"main.mitmlummask.caption", "&Luminance Flash Mask"};
TResourceString rsRedMask{"main.mitmredmask.caption", "&Red Flash Mask"};
TResourceString rsSpatialMask{"main.mitmspatialmask.caption", "&Spatial Pattern Mask"};
TResourceString rsResults{"main.mitmresults.caption", "&Results"};
TResourceString rsAdvance{"main.mitmadvance.caption", "&Advance to Next Failure"};
TResourceString rsGoBack{"main.mitmgoback.caption", "Go &Back to Previous Failure"};
TResourceString rsNextCaution{"main.mitmnextcaution.caption", "Advance to &Next Caution"};
TResourceString rsPreviousCaution{"main.mitmpreviouscaution.caption", "Go Back to &Previous Caution"};
TResourceString rsResultsStart{"main.mitmresultsstart.caption", "Set Results Start"};
TResourceString rsResultsEnd{"main.mitmresultsend.caption", "Set Results End"};
TResourceString rsClearMarkers{"main.mitmclearmarkers.caption", "Clear Results Markers"};
TResourceString rsSetTimecode{"main.mitmsettimecode.caption", "Set Frame Timecodes from Current Frame..."};
TResourceString rsReplay{"main.mitmreplay.caption", "Start& Replay"};
TResourceString rsReplay1Sec{"main.mitmreplay1sec.caption", "&Replay One Second Before and After Cursor"};
TResourceString rsReplayRegion{"main.mitmreplayregion.caption", "Replay Marked Region of &Images"};
TResourceString rsTools{"main.mitmtools.caption", "&Tools"};
TResourceString rsLanguage{"main.mitmlanguage.caption", "&Language"};
TResourceString rsEnglish{"main.mitmenglish.caption", "&English"};
TResourceString rsJapanese{"main.mitmjapanese.caption", "&Japanese"};
TResourceString rsScreenshot{"main.mitmscreenshot.caption", "Take Screenshot"};
TResourceString rsViewScreenshots{"main.mitmviewscreenshots.caption", "View and Print Screenshots..."};
TResourceString rsSaveImage{"main.mitmsaveimage.caption", "Save Captured &Image..."};
TResourceString rsKeyboardShortcuts{"main.mitmkeyboardshortcuts.caption", "Keyboard Shortcuts"};
TResourceString rsRemap{"main.mitmremap.caption", "Modify..."};
TResourceString rsLoadDefaults{"main.mitmloaddefaults.caption", "Reload Defaults"};
TResourceString rsSettings{"main.mitmsettings.caption", "&Settings..."};
// The Help menu's identifier is MenuItem3, so its key is main.menuitem3.caption by the same
// lower-case rule rather than one built from its caption.
TResourceString rsHelp{"main.menuitem3.caption", "&Help"};
TResourceString rsOpenHelp{"main.mitmopenhelp.caption", "Open &Help"};
TResourceString rsAbout{"main.mitmabout.caption", "&About"};
// The pop-up captions repeat texts of the main menu but carry their own keys, built from the
// pop-up identifiers (pmSaveSelection gives main.pmsaveselection.caption), so each menu's text is
// looked up on its own.
TResourceString rsPmSaveSelection{"main.pmsaveselection.caption", "Save Selection As..."};
TResourceString rsPmSetResultsStart{"main.pmsetresultsstart.caption", "Set Results Start"};
TResourceString rsPmSetResultsEnd{"main.pmsetresultsend.caption", "Set Results End"};
TResourceString rsPmClearMarkers{"main.pmclearmarkers.caption", "Clear Results Markers"};

using K = TMenuEntryKind;

// One row per menu, item and separator in display order, each parent before its rows. The code is
// the modifier sum plus the virtual-key code, and a letter's upper-case character is its code:
// Ctrl + 'O' is 16384 + 79 = 16463, Ctrl + Alt + 'P' is 16384 + 32768 + 80 = 49232, and Ctrl +
// Vk::F4 is 16384 + 115 = 16499. The rows are brace-initialised aggregates, so a sum too large for
// the 16-bit field is a narrowing error at compile time. The key text and the code must name the
// same key, as "PgUp" does with Vk::Prior.
const std::array MainMenu{
    TMenuEntry{"mitmFile", "", K::TopMenu, &rsFile, "", 0, mefNone},
    TMenuEntry{"mitmOpen", "mitmFile", K::Item, &rsOpen, "Ctrl+O", Ctrl + 'O', mefNone},
    TMenuEntry{"mitmOpenSource", "mitmFile", K::Item, &rsOpenSource, "Ctrl+A", Ctrl + 'A', mefHidden},
    TMenuEntry{"mitmCalibrate", "mitmFile", K::Item, &rsCalibrate, "Ctrl+L", Ctrl + 'L', mefHidden},
    TMenuEntry{"MenuItem8", "mitmFile", K::Separator, nullptr, "", 0, mefNone},
    TMenuEntry{"mitmSave", "mitmFile", K::SubMenu, &rsSave, "", 0, mefNone},
    TMenuEntry{"mitmSaveResultsAs", "mitmSave", K::Item, &rsSaveResultsAs, "", 0, mefNone},
    TMenuEntry{"mitmSaveSelection", "mitmSave", K::Item, &rsSaveSelection, "", 0, mefNone},
    TMenuEntry{"mitmSaveCSV", "mitmSave", K::Item, &rsSaveCSV, "", 0, mefNone},
    TMenuEntry{"mitmCloseTab", "mitmFile", K::Item, &rsCloseTab, "Ctrl+F4", Ctrl + Vk::F4, mefHidden},
    TMenuEntry{"MenuItem9", "mitmFile", K::Separator, nullptr, "", 0, mefNone},
    TMenuEntry{"mitmKZEBCert", "mitmFile", K::SubMenu, &rsKZEBCert, "", 0, mefNone},
    TMenuEntry{
        "mitmSaveCertificate", "mitmKZEBCert", K::Item, &rsSaveCertificate, "Ctrl+S", Ctrl + 'S', mefNone},
    TMenuEntry{"mitmPrint", "mitmKZEBCert", K::Item, &rsPrint, "Ctrl+P", Ctrl + 'P', mefNone},
    TMenuEntry{"mitmPrintCertificate", "mitmKZEBCert", K::Item, &rsPrintCertificate, "Ctrl+Alt+P",
        Ctrl + Alt + 'P', mefNone},
    TMenuEntry{"MenuItem7", "mitmFile", K::Separator, nullptr, "", 0, mefNone},
    TMenuEntry{"mitmExit", "mitmFile", K::Item, &rsExit, "Alt+F4", Alt + Vk::F4, mefNone},
    TMenuEntry{"mitmView", "", K::TopMenu, &rsView, "", 0, mefNone},
    TMenuEntry{"mitmClipInformation", "mitmView", K::Item, &rsClipInformation, "Ctrl+M", Ctrl + 'M', mefNone},
    TMenuEntry{"mitmCASValues", "mitmView", K::Item, &rsCASValues, "", 0, mefHidden},
    TMenuEntry{"MenuItem1", "mitmView", K::Separator, nullptr, "", 0, mefNone},
    TMenuEntry{"mitmZoomIn", "mitmView", K::Item, &rsZoomIn, "F1", Vk::F1, mefNone},
    TMenuEntry{"mitmZoomOut", "mitmView", K::Item, &rsZoomOut, "F2", Vk::F2, mefNone},
    TMenuEntry{"mitmResetZoom", "mitmView", K::Item, &rsResetZoom, "Shift+F2", Shift + Vk::F2, mefNone},
    TMenuEntry{"MenuItem2", "mitmView", K::Separator, nullptr, "", 0, mefNone},
    TMenuEntry{"mitmDiagnostics", "mitmView", K::Item, &rsDiagnostics, "F5", Vk::F5, mefNone},
    TMenuEntry{"mitmCautions", "mitmView", K::Item, &rsCautions, "Ctrl+U", Ctrl + 'U', mefNone},
    TMenuEntry{"mitmDeckControls", "", K::TopMenu, &rsDeckControls, "", 0, mefRemoved},
    TMenuEntry{"mitmRewind", "mitmDeckControls", K::Item, &rsRewind, "Alt+R", Alt + 'R', mefRemoved},
    TMenuEntry{"mitmPlay", "mitmDeckControls", K::Item, &rsPlay, "Alt+P", Alt + 'P', mefRemoved},
    TMenuEntry{"mitmStop", "mitmDeckControls", K::Item, &rsStop, "Alt+S", Alt + 'S', mefRemoved},
    TMenuEntry{"mitmFFwd", "mitmDeckControls", K::Item, &rsFFwd, "Alt+F", Alt + 'F', mefRemoved},
    TMenuEntry{"mitmMask", "", K::TopMenu, &rsMask, "", 0, mefNone},
    TMenuEntry{"mitmNoMask", "mitmMask", K::Item, &rsNoMask, "", 0, mefRadio | mefChecked},
    TMenuEntry{"MenuItem13", "mitmMask", K::Separator, nullptr, "", 0, mefNone},
    TMenuEntry{"mitmLumMask", "mitmMask", K::Item, &rsLumMask, "", 0, mefRadio},
    TMenuEntry{"mitmRedMask", "mitmMask", K::Item, &rsRedMask, "", 0, mefRadio},
    TMenuEntry{"mitmSpatialMask", "mitmMask", K::Item, &rsSpatialMask, "", 0, mefRadio},
    TMenuEntry{"mitmResults", "", K::TopMenu, &rsResults, "", 0, mefNone},
    TMenuEntry{"mitmAdvance", "mitmResults", K::Item, &rsAdvance, "Ctrl+Right", Ctrl + Vk::Right, mefNone},
    TMenuEntry{"mitmGoBack", "mitmResults", K::Item, &rsGoBack, "Ctrl+Left", Ctrl + Vk::Left, mefNone},
    TMenuEntry{
        "mitmNextCaution", "mitmResults", K::Item, &rsNextCaution, "Shift+Right", Shift + Vk::Right, mefNone},
    TMenuEntry{"mitmPreviousCaution", "mitmResults", K::Item, &rsPreviousCaution, "Shift+Left",
        Shift + Vk::Left, mefNone},
    TMenuEntry{"MenuItem5", "mitmResults", K::Separator, nullptr, "", 0, mefNone},
    TMenuEntry{"mitmResultsStart", "mitmResults", K::Item, &rsResultsStart, "PgUp", Vk::Prior, mefNone},
    TMenuEntry{"mitmResultsEnd", "mitmResults", K::Item, &rsResultsEnd, "PgDown", Vk::Next, mefNone},
    TMenuEntry{"mitmClearMarkers", "mitmResults", K::Item, &rsClearMarkers, "Del", Vk::Delete, mefNone},
    TMenuEntry{"MenuItem10", "mitmResults", K::Separator, nullptr, "", 0, mefNone},
    TMenuEntry{"mitmSetTimecode", "mitmResults", K::Item, &rsSetTimecode, "", 0, mefNone},
    TMenuEntry{"MenuItem15", "mitmResults", K::Separator, nullptr, "", 0, mefNone},
    TMenuEntry{"mitmReplay", "mitmResults", K::Item, &rsReplay, "Space", Vk::Space, mefNone},
    TMenuEntry{"mitmReplay1Sec", "mitmResults", K::Item, &rsReplay1Sec, "Ctrl+R", Ctrl + 'R', mefNone},
    TMenuEntry{"mitmReplayRegion", "mitmResults", K::Item, &rsReplayRegion, "Ctrl+I", Ctrl + 'I', mefNone},
    TMenuEntry{"mitmTools", "", K::TopMenu, &rsTools, "", 0, mefNone},
    TMenuEntry{"mitmLanguage", "mitmTools", K::SubMenu, &rsLanguage, "", 0, mefNone},
    TMenuEntry{"mitmEnglish", "mitmLanguage", K::Item, &rsEnglish, "", 0, mefNone},
    TMenuEntry{"mitmJapanese", "mitmLanguage", K::Item, &rsJapanese, "", 0, mefNone},
    TMenuEntry{"MenuItem12", "mitmTools", K::Separator, nullptr, "", 0, mefNone},
    TMenuEntry{"mitmScreenshot", "mitmTools", K::Item, &rsScreenshot, "F12", Vk::F12, mefNone},
    TMenuEntry{"mitmViewScreenshots", "mitmTools", K::Item, &rsViewScreenshots, "", 0, mefRemoved},
    TMenuEntry{"mitmSaveImage", "mitmTools", K::Item, &rsSaveImage, "", 0, mefNone},
    TMenuEntry{"MenuItem6", "mitmTools", K::Separator, nullptr, "", 0, mefNone},
    TMenuEntry{"mitmKeyboardShortcuts", "mitmTools", K::SubMenu, &rsKeyboardShortcuts, "", 0, mefNone},
    TMenuEntry{"mitmRemap", "mitmKeyboardShortcuts", K::Item, &rsRemap, "", 0, mefNone},
    TMenuEntry{"mitmLoadDefaults", "mitmKeyboardShortcuts", K::Item, &rsLoadDefaults, "", 0, mefNone},
    TMenuEntry{"mitmSettings", "mitmTools", K::Item, &rsSettings, "", 0, mefNone},
    TMenuEntry{"MenuItem3", "", K::TopMenu, &rsHelp, "", 0, mefNone},
    TMenuEntry{"mitmOpenHelp", "MenuItem3", K::Item, &rsOpenHelp, "", 0, mefNone},
    TMenuEntry{"MenuItem4", "MenuItem3", K::Separator, nullptr, "", 0, mefNone},
    TMenuEntry{"mitmAbout", "MenuItem3", K::Item, &rsAbout, "", 0, mefNone},
};

// Every pop-up row names pmnuGraph as its parent, which is no row of either table, so the pop-up
// itself has no entry. None of its items has a factory shortcut: each code is 0 and each key text
// is empty. Its identifiers, MenuItem14 included, are not used in the main menu, so a single
// lookup over both tables finds each row without ambiguity.
const std::array GraphPopup{
    TMenuEntry{"pmSaveSelection", "pmnuGraph", K::Item, &rsPmSaveSelection, "", 0, mefNone},
    TMenuEntry{"MenuItem14", "pmnuGraph", K::Separator, nullptr, "", 0, mefNone},
    TMenuEntry{"pmSetResultsStart", "pmnuGraph", K::Item, &rsPmSetResultsStart, "", 0, mefNone},
    TMenuEntry{"pmSetResultsEnd", "pmnuGraph", K::Item, &rsPmSetResultsEnd, "", 0, mefNone},
    TMenuEntry{"pmClearMarkers", "pmnuGraph", K::Item, &rsPmClearMarkers, "", 0, mefNone},
};

} // namespace

// The span views the namespace-scope array, which has static storage, so it stays valid for the
// whole run. It covers every row, including those flagged hidden or removed and the mask radio
// items (the first is mefRadio | mefChecked, 16 + 8 = 24), so callers read Flags to decide what
// each row becomes.
std::span<const TMenuEntry> MainMenuEntries() { return MainMenu; }

// The same for the pop-up table: five rows, one of them a separator, and no shortcut codes.
std::span<const TMenuEntry> GraphPopupEntries() { return GraphPopup; }

// A linear search over both tables, main menu first, comparing whole identifiers case-sensitively,
// so "mitmfile" finds nothing although "mitmFile" does. Each identifier appears only once across
// the two tables, so the search order never changes the result. An empty identifier matches no
// row, because only Parent is ever empty.
const TMenuEntry* FindMenuEntry(std::string_view Identifier)
{
    // The braces build a list of two spans, each only a pointer and a length; the returned entry
    // points into the static array, never into this temporary list.
    for (auto entries : {MainMenuEntries(), GraphPopupEntries()})
        for (const TMenuEntry& entry : entries)
            if (Identifier == entry.Identifier)
                return &entry;
    // Reached for any name that is not a row's identifier, including parent names that have no row
    // such as pmnuGraph, so callers must check for nullptr.
    return nullptr;
}
