#pragma once
// The values the session file keeps between runs: the shortcut of every listed menu item, the main
// window's state and the folders of the open and save dialogs. Each is a property named by component
// and property name ("mitmOpen" "ShortCut", "frmMain" "WindowState", "dlgOpenFile" "InitialDir"), held
// here as plain values; reading and writing the file is the application's matter. Values read from a
// file are checked on their way in: an unusable key code stands for no shortcut, a minimised window
// state and properties of unknown components are left out.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class TWindowState : uint8_t {
    wsNormal,
    wsMinimized,
    wsMaximized,
    wsFullScreen
};

inline constexpr const char* ShortCutProperty = "ShortCut";
inline constexpr const char* WindowStateComponent = "frmMain";
inline constexpr const char* WindowStateProperty = "WindowState";
inline constexpr const char* OpenDialogComponent = "dlgOpenFile";
inline constexpr const char* SaveDialogComponent = "dlgSaveFile";
inline constexpr const char* InitialDirProperty = "InitialDir";

// One stored property as text.
struct TSessionProperty {
    std::string Component;
    std::string Name;
    std::string Value;
    bool operator==(const TSessionProperty&) const = default;
};

// The values of one session file; a value that is absent was not stored (restoring leaves it alone).
struct TSessionValues {
    std::map<std::string, uint16_t, std::less<>> ShortCuts; // menu item -> 16-bit shortcut code
    std::optional<TWindowState> WindowState;
    std::optional<std::string> OpenDialogInitialDir;
    std::optional<std::string> SaveDialogInitialDir;
    bool operator==(const TSessionValues&) const = default;
};

// The menu items whose ShortCut the session file keeps, in the order it writes them.
std::span<const char* const> SessionShortCutComponents();
bool IsSessionShortCutComponent(std::string_view Component);

// Takes one property read from a file into Values; a property the session does not keep is skipped.
void TakeSessionProperty(TSessionValues& Values, const TSessionProperty& Property);
// Every value of Values as a property, shortcuts first, in the order of SessionShortCutComponents.
std::vector<TSessionProperty> SessionProperties(const TSessionValues& Values);

// The factory keys of the menu table for every listed menu item (what the shipped defaults file holds).
TSessionValues FactorySessionValues();

std::string_view WindowStateName(TWindowState State);
