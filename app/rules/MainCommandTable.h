#pragma once
// The main window's menu tree as one table: every menu, item and separator with its identifier (the
// component name the session file stores), caption text, factory shortcut and that shortcut's 16-bit
// code (key code in the low byte, plus 8192 Shift, 16384 Ctrl, 32768 Alt; 0 = none). It feeds the menus,
// the shortcut editor, the session file and the factory defaults.
#include <cstdint>
#include <span>
#include <string_view>

#include "settings/ResourceStrings.h"

enum class TMenuEntryKind : uint8_t {
    TopMenu, // a top-level menu of the menu bar
    SubMenu, // an item that opens a submenu
    Item,    // a command
    Separator,
};

// How an entry starts before the window's start-up adjusts it.
enum TMenuEntryFlag : uint8_t {
    mefNone = 0,
    mefHidden = 1,  // exists but is not shown
    mefRemoved = 4, // destroyed by the window's start-up: never appears
    mefChecked = 8, // shows a check mark
    mefRadio = 16,  // one of the mask radio items
};

struct TMenuEntry {
    const char* Identifier;
    const char* Parent; // identifier of the menu it belongs to; "" for a top-level menu
    TMenuEntryKind Kind;
    const TResourceString* Caption; // nullptr for a separator
    const char* FactoryKey;         // portable key text ("Ctrl+O"); "" for none
    uint16_t FactoryCode;           // the same key as a 16-bit shortcut code
    uint8_t Flags;
};

// The main menu in display order (a parent always comes before its entries).
std::span<const TMenuEntry> MainMenuEntries();
// The graph's pop-up menu in display order (Parent "pmnuGraph").
std::span<const TMenuEntry> GraphPopupEntries();
// The entry of the main menu or the pop-up menu with this identifier; nullptr when there is none.
const TMenuEntry* FindMenuEntry(std::string_view Identifier);
