#pragma once
// The 16-bit shortcut codes that the menus, the shortcut editor and the session file share, and how a
// key the toolkit reports becomes one. A code holds a virtual-key code (the keyboard's key numbering of
// the old desktop toolkit: "A" is 65, F1 is 112, Page Up is 33) in its low byte, plus 8192 for Shift,
// 16384 for Ctrl and 32768 for Alt; 0 means no shortcut. The toolkit numbers its keys differently
// (Qt::Key values, listed in QtKey below), so every key goes through these rules on its way in and out.
#include <cstdint>
#include <optional>

inline constexpr uint16_t scNone = 0;
inline constexpr uint16_t scShift = 8192;
inline constexpr uint16_t scCtrl = 16384;
inline constexpr uint16_t scAlt = 32768;

// Virtual-key codes these rules name.
namespace VirtualKey {
inline constexpr uint8_t Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Escape = 27;
inline constexpr uint8_t Space = 32, Prior = 33, Next = 34, Left = 37, Right = 39, Delete = 46;
inline constexpr uint8_t LWin = 91, RWin = 92, Numpad0 = 96, F1 = 112, F2 = 113, F4 = 115, F5 = 116,
                         F12 = 123;
} // namespace VirtualKey

// The toolkit's key values (Qt::Key) the rules need; the Qt side checks them against Qt's own header.
// Letters and digits are their upper-case ASCII codes, as are the other printable keys.
namespace QtKey {
inline constexpr uint32_t Space = 0x20, Exclam = 0x21, Digit0 = 0x30, Digit9 = 0x39, LetterA = 0x41,
                          LetterZ = 0x5a;
inline constexpr uint32_t Escape = 0x01000000, Tab = 0x01000001, Backtab = 0x01000002, Backspace = 0x01000003;
inline constexpr uint32_t Return = 0x01000004, Enter = 0x01000005, Insert = 0x01000006, Delete = 0x01000007;
inline constexpr uint32_t Pause = 0x01000008, Print = 0x01000009, SysReq = 0x0100000a, Clear = 0x0100000b;
inline constexpr uint32_t Home = 0x01000010, End = 0x01000011, Left = 0x01000012, Up = 0x01000013;
inline constexpr uint32_t Right = 0x01000014, Down = 0x01000015, PageUp = 0x01000016, PageDown = 0x01000017;
inline constexpr uint32_t Shift = 0x01000020, Control = 0x01000021, Meta = 0x01000022, Alt = 0x01000023;
inline constexpr uint32_t CapsLock = 0x01000024, NumLock = 0x01000025, ScrollLock = 0x01000026;
inline constexpr uint32_t F1 = 0x01000030, F24 = 0x01000047;
inline constexpr uint32_t SuperL = 0x01000053, SuperR = 0x01000054, MenuKey = 0x01000055, AltGr = 0x01001103;
} // namespace QtKey

// A key as the toolkit reports it: its key value, and whether it came from the numeric keypad.
struct TToolkitKey {
    uint32_t Key = 0;
    bool Keypad = false;
    bool operator==(const TToolkitKey&) const = default;
};

// The pressed modifiers that count in a shortcut (the system key has no bit).
struct TShiftState {
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
};

// The virtual-key code of a reported key; 0 for a key that has none. Shifted symbols give the code of
// their key on a US keyboard ("!" is the key 1), so that a symbol never reads as another key's code
// ("!" is 33, the code of Page Up); keypad digits and operators give the keypad's own codes.
uint8_t VirtualKeyOf(TToolkitKey Key);

// The toolkit key a virtual-key code stands for; nothing for a code without one (the modifier and
// system keys, and codes no key has).
std::optional<TToolkitKey> ToolkitKeyOf(uint8_t Code);

// The shortcut code of a key and the modifiers pressed with it.
uint16_t ShortCutOf(uint8_t Code, TShiftState Shift);
inline uint8_t VirtualKeyOfShortCut(uint16_t ShortCut) { return uint8_t(ShortCut & 0xff); }
TShiftState ShiftStateOfShortCut(uint16_t ShortCut);

// True when a key pressed while capturing ends the capture: every code of 32 or more except the two
// system keys. The modifiers alone, Backspace, Tab, Enter and Escape leave the capture running, so a
// combination is captured by its last key.
bool EndsCapture(uint8_t Code);

// True for a code a menu item can carry: 0, or modifier bits with a key that could end a capture and
// that the toolkit has. Anything else read from a file stands for no shortcut.
bool IsUsableShortCut(uint16_t ShortCut);
