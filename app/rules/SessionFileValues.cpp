// The session file's values: which properties it keeps, and how each is checked when read.
#include "app/rules/SessionFileValues.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "app/rules/KeyCodes.h"
#include "app/rules/MainCommandTable.h"

namespace {

// The count 55 must equal the number of names listed: a shorter list would leave null entries that
// the lookups compare against. The order here is the order SessionProperties writes and
// FactorySessionValues fills.
constexpr std::array<const char*, 55> ShortCutComponents{
    "mitmAbout",
    "mitmAdvance",
    "mitmCalibrate",
    "mitmCASValues",
    "mitmCautions",
    "mitmClearMarkers",
    "mitmClipInformation",
    "mitmCloseTab",
    "mitmDeckControls",
    "mitmDiagnostics",
    "mitmEnglish",
    "mitmExit",
    "mitmFFwd",
    "mitmFile",
    "mitmGoBack",
    "mitmJapanese",
    "mitmKeyboardShortcuts",
    "mitmLanguage",
    "mitmLoadDefaults",
    "mitmLumMask",
    "mitmMask",
    "mitmNextCaution",
    "mitmNoMask",
    "mitmOpen",
    "mitmOpenHelp",
    "mitmOpenSource",
    "mitmPlay",
    "mitmPreviousCaution",
    "mitmPrint",
    "mitmPrintCertificate",
    "mitmRedMask",
    "mitmRemap",
    "mitmReplay",
    "mitmReplay1Sec",
    "mitmReplayRegion",
    "mitmResetZoom",
    "mitmResults",
    "mitmResultsEnd",
    "mitmResultsStart",
    "mitmRewind",
    "mitmSaveCertificate",
    "mitmSaveCSV",
    "mitmSaveImage",
    "mitmSaveResultsAs",
    "mitmSaveSelection",
    "mitmScreenshot",
    "mitmSetTimecode",
    "mitmSettings",
    "mitmSpatialMask",
    "mitmStop",
    "mitmTools",
    "mitmView",
    "mitmViewScreenshots",
    "mitmZoomIn",
    "mitmZoomOut",
};

// Indexed by the TWindowState value, so the names must stay in the enum's order: wsNormal is 0,
// wsFullScreen 3.
constexpr std::array<std::string_view, 4> WindowStateNames{
    "wsNormal", "wsMinimized", "wsMaximized", "wsFullScreen"};

// A stored key code; anything that is not a code a menu item can carry stands for no shortcut.
uint16_t ShortCutOfText(std::string_view Text)
{
    unsigned value = 0;
    // from_chars reads plain decimal digits only: "16463" parses, while "", "-5", " 5" and "12a"
    // fail or stop early and give scNone, and "70000" is over 0xffff. A number too large for
    // unsigned returns an error and gives scNone too.
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    if (error != std::errc() || end != Text.data() + Text.size() || value > 0xffff)
        return scNone;
    return IsUsableShortCut(uint16_t(value)) ? uint16_t(value) : scNone;
}

} // namespace

// The span views the static array, so it stays valid for the whole run.
std::span<const char* const> SessionShortCutComponents() { return ShortCutComponents; }

bool IsSessionShortCutComponent(std::string_view Component)
{
    // A linear search over the 55 names; an empty or unlisted component gives false.
    return std::any_of(ShortCutComponents.begin(), ShortCutComponents.end(),
        [Component](const char* name) { return Component == name; });
}

std::string_view WindowStateName(TWindowState State) { return WindowStateNames.at(size_t(State)); }

void TakeSessionProperty(TSessionValues& Values, const TSessionProperty& Property)
{
    const std::string_view component = Property.Component, name = Property.Name;
    if (name == ShortCutProperty && IsSessionShortCutComponent(component)) {
        // The map key is the component's own text; a later ShortCut property for the same
        // component overwrites an earlier one.
        Values.ShortCuts[Property.Component] = ShortCutOfText(Property.Value);
    } else if (component == WindowStateComponent && name == WindowStateProperty) {
        // An unknown state name leaves WindowState as it was.
        const auto found = std::find(WindowStateNames.begin(), WindowStateNames.end(), Property.Value);
        // A window that would start minimised could not be found by its user.
        if (found != WindowStateNames.end() &&
            TWindowState(found - WindowStateNames.begin()) != TWindowState::wsMinimized)
            Values.WindowState = TWindowState(found - WindowStateNames.begin());
    } else if (name == InitialDirProperty && component == OpenDialogComponent) {
        // Folders are taken as stored, without any check.
        Values.OpenDialogInitialDir = Property.Value;
    } else if (name == InitialDirProperty && component == SaveDialogComponent) {
        Values.SaveDialogInitialDir = Property.Value;
    }
}

std::vector<TSessionProperty> SessionProperties(const TSessionValues& Values)
{
    std::vector<TSessionProperty> properties;
    // Only listed components present in the map are written, in list order; any other map key is
    // never written. The code goes out as decimal text, which ShortCutOfText reads back.
    for (const char* component : ShortCutComponents) {
        const auto found = Values.ShortCuts.find(std::string_view(component));
        if (found != Values.ShortCuts.end())
            properties.push_back({component, ShortCutProperty, std::to_string(found->second)});
    }
    // An absent optional writes no property, so restoring leaves that value alone.
    if (Values.WindowState)
        properties.push_back(
            {WindowStateComponent, WindowStateProperty, std::string(WindowStateName(*Values.WindowState))});
    if (Values.OpenDialogInitialDir)
        properties.push_back({OpenDialogComponent, InitialDirProperty, *Values.OpenDialogInitialDir});
    if (Values.SaveDialogInitialDir)
        properties.push_back({SaveDialogComponent, InitialDirProperty, *Values.SaveDialogInitialDir});
    return properties;
}

TSessionValues FactorySessionValues()
{
    TSessionValues values;
    for (const char* component : ShortCutComponents) {
        const TMenuEntry* entry = FindMenuEntry(component);
        // Every listed component gets a value, scNone where the menu table has no entry for it.
        values.ShortCuts[component] = entry ? entry->FactoryCode : scNone;
    }
    return values;
}
