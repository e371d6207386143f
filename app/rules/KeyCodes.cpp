// Virtual-key codes of the toolkit's keys and the 16-bit shortcut codes built from them.
#include "app/rules/KeyCodes.h"

#include <array>

namespace {

// One entry of the tables below, which map a toolkit key value to a one-byte virtual-key code;
// lookups scan a table in order, so an entry's position decides which one wins.
struct TKeyPair {
    uint32_t Key;
    uint8_t Code;
};

// Keys with their own code. Where two keys share a code, the first one is the key the code stands for.
constexpr std::array NamedKeys{
    TKeyPair{QtKey::Space, VirtualKey::Space},
    TKeyPair{QtKey::Escape, VirtualKey::Escape},
    TKeyPair{QtKey::Tab, VirtualKey::Tab},
    TKeyPair{QtKey::Backtab, VirtualKey::Tab},
    TKeyPair{QtKey::Backspace, VirtualKey::Back},
    TKeyPair{QtKey::Return, VirtualKey::Return},
    TKeyPair{QtKey::Enter, VirtualKey::Return},
    TKeyPair{QtKey::Insert, 45},
    TKeyPair{QtKey::Delete, VirtualKey::Delete},
    TKeyPair{QtKey::Pause, 19},
    TKeyPair{QtKey::Print, 44},
    TKeyPair{QtKey::SysReq, 44},
    TKeyPair{QtKey::Clear, 12},
    TKeyPair{QtKey::Home, 36},
    TKeyPair{QtKey::End, 35},
    TKeyPair{QtKey::Left, VirtualKey::Left},
    TKeyPair{QtKey::Up, 38},
    TKeyPair{QtKey::Right, VirtualKey::Right},
    TKeyPair{QtKey::Down, 40},
    TKeyPair{QtKey::PageUp, VirtualKey::Prior},
    TKeyPair{QtKey::PageDown, VirtualKey::Next},
    TKeyPair{QtKey::Shift, VirtualKey::Shift},
    TKeyPair{QtKey::Control, VirtualKey::Control},
    TKeyPair{QtKey::Alt, VirtualKey::Menu},
    TKeyPair{QtKey::AltGr, VirtualKey::Menu},
    TKeyPair{QtKey::Meta, VirtualKey::LWin},
    TKeyPair{QtKey::SuperL, VirtualKey::LWin},
    TKeyPair{QtKey::SuperR, VirtualKey::RWin},
    TKeyPair{QtKey::MenuKey, 93},
    TKeyPair{QtKey::CapsLock, 20},
    TKeyPair{QtKey::NumLock, 144},
    TKeyPair{QtKey::ScrollLock, 145},
    // The punctuation keys of a US keyboard, unshifted.
    TKeyPair{';', 186},
    TKeyPair{'=', 187},
    TKeyPair{',', 188},
    TKeyPair{'-', 189},
    TKeyPair{'.', 190},
    TKeyPair{'/', 191},
    TKeyPair{'`', 192},
    TKeyPair{'[', 219},
    TKeyPair{'\\', 220},
    TKeyPair{']', 221},
    TKeyPair{'\'', 222},
};

// The symbols typed with Shift on a US keyboard, each with the code of the key it lies on.
constexpr std::array ShiftedSymbols{
    TKeyPair{')', '0'},
    TKeyPair{'!', '1'},
    TKeyPair{'@', '2'},
    TKeyPair{'#', '3'},
    TKeyPair{'$', '4'},
    TKeyPair{'%', '5'},
    TKeyPair{'^', '6'},
    TKeyPair{'&', '7'},
    TKeyPair{'*', '8'},
    TKeyPair{'(', '9'},
    TKeyPair{':', 186},
    TKeyPair{'+', 187},
    TKeyPair{'<', 188},
    TKeyPair{'_', 189},
    TKeyPair{'>', 190},
    TKeyPair{'?', 191},
    TKeyPair{'~', 192},
    TKeyPair{'{', 219},
    TKeyPair{'|', 220},
    TKeyPair{'}', 221},
    TKeyPair{'"', 222},
};

// The keypad's operators (its digits are Numpad0 + digit); other keypad keys share the main keys' codes.
constexpr std::array KeypadOperators{
    TKeyPair{'*', 106},
    TKeyPair{'+', 107},
    TKeyPair{',', 108},
    TKeyPair{'-', 109},
    TKeyPair{'.', 110},
    TKeyPair{'/', 111},
};

// Returns the code of the first pair whose key matches, or nullopt when none does; a table is
// searched alone, so '*' gives 106 in KeypadOperators but '8' in ShiftedSymbols.
template <size_t N> std::optional<uint8_t> CodeIn(const std::array<TKeyPair, N>& Pairs, uint32_t Key)
{
    for (const TKeyPair& pair : Pairs)
        if (pair.Key == Key)
            return pair.Code;
    return std::nullopt;
}

// The reverse lookup also takes the first match, so where NamedKeys lists two keys with one code,
// the earlier key comes back: Tab rather than Backtab, Return rather than Enter, Alt rather than
// AltGr, Print rather than SysReq.
template <size_t N> std::optional<uint32_t> KeyIn(const std::array<TKeyPair, N>& Pairs, uint8_t Code)
{
    for (const TKeyPair& pair : Pairs)
        if (pair.Code == Code)
            return pair.Key;
    return std::nullopt;
}

// The Shift, Control, Alt (Menu) and both Windows-key codes, which ToolkitKeyOf never turns back
// into a key.
bool IsModifierOrSystemKey(uint8_t Code)
{
    return Code == VirtualKey::Shift || Code == VirtualKey::Control || Code == VirtualKey::Menu ||
        Code == VirtualKey::LWin || Code == VirtualKey::RWin;
}

} // namespace

uint8_t VirtualKeyOf(TToolkitKey Key)
{
    const uint32_t key = Key.Key;
    // Keypad keys are tried first so a keypad digit gets its own Numpad code instead of the main
    // digit's; a keypad key not found here falls through to the main-key rules below.
    if (Key.Keypad) {
        if (key >= QtKey::Digit0 && key <= QtKey::Digit9)
            return uint8_t(VirtualKey::Numpad0 + (key - QtKey::Digit0));
        if (const auto code = CodeIn(KeypadOperators, key))
            return *code;
    }
    // For digits and letters the key value itself, cut to one byte, is the code.
    if ((key >= QtKey::Digit0 && key <= QtKey::Digit9) || (key >= QtKey::LetterA && key <= QtKey::LetterZ))
        return uint8_t(key);
    // The F keys are consecutive on both sides: F3 gives F1's code plus 2.
    if (key >= QtKey::F1 && key <= QtKey::F24)
        return uint8_t(VirtualKey::F1 + (key - QtKey::F1));
    if (const auto code = CodeIn(NamedKeys, key))
        return *code;
    // A shifted symbol gets the code of the key it lies on, so '!' gives the same code as '1'; an
    // unknown key gives 0.
    return CodeIn(ShiftedSymbols, key).value_or(0);
}

// Undoes VirtualKeyOf as far as a code allows: shifted symbols are never returned, since their
// codes reach the digit, range or NamedKeys rules first.
std::optional<TToolkitKey> ToolkitKeyOf(uint8_t Code)
{
    if (IsModifierOrSystemKey(Code))
        return std::nullopt;
    if ((Code >= '0' && Code <= '9') || (Code >= 'A' && Code <= 'Z'))
        return TToolkitKey{Code};
    // The upper bound is one past F24's code, the range being as wide as the toolkit's F1..F24.
    if (Code >= VirtualKey::F1 && Code < VirtualKey::F1 + (QtKey::F24 - QtKey::F1 + 1))
        return TToolkitKey{QtKey::F1 + (Code - VirtualKey::F1)};
    // Numpad codes come back as main digits with the keypad flag set, as VirtualKeyOf reads them.
    if (Code >= VirtualKey::Numpad0 && Code <= VirtualKey::Numpad0 + 9)
        return TToolkitKey{QtKey::Digit0 + (Code - VirtualKey::Numpad0), true};
    if (const auto key = KeyIn(KeypadOperators, Code))
        return TToolkitKey{*key, true};
    if (const auto key = KeyIn(NamedKeys, Code))
        return TToolkitKey{*key};
    return std::nullopt;
}

uint16_t ShortCutOf(uint8_t Code, TShiftState Shift)
{
    // The code fills the low byte and each held modifier adds its flag; IsUsableShortCut below
    // refuses any bit outside those flags and that byte.
    return uint16_t(Code + (Shift.Shift ? scShift : 0) + (Shift.Ctrl ? scCtrl : 0) + (Shift.Alt ? scAlt : 0));
}

TShiftState ShiftStateOfShortCut(uint16_t ShortCut)
{
    // Only the modifier flags are read; the code byte is ignored.
    return {(ShortCut & scShift) != 0, (ShortCut & scCtrl) != 0, (ShortCut & scAlt) != 0};
}

// Codes below 32 and the two Windows keys give false; every other code gives true.
bool EndsCapture(uint8_t Code) { return Code >= 32 && Code != VirtualKey::LWin && Code != VirtualKey::RWin; }

bool IsUsableShortCut(uint16_t ShortCut)
{
    // scNone, no shortcut at all, is accepted as it is.
    if (ShortCut == scNone)
        return true;
    constexpr uint16_t modifiers = scShift | scCtrl | scAlt;
    const uint8_t code = VirtualKeyOfShortCut(ShortCut);
    // A bare modifier fails here, since ToolkitKeyOf gives nothing for it; so does any code
    // without a toolkit key.
    return (ShortCut & ~(modifiers | 0xff)) == 0 && EndsCapture(code) && ToolkitKeyOf(code).has_value();
}
