// The key rules: the toolkit's keys as virtual-key codes, the shortcut codes built from them, which keys
// end a capture and which codes a menu item can carry.
#include "app/rules/KeyCodes.h"

#include <gtest/gtest.h>

namespace {

// Each case pairs a toolkit key, and whether it comes from the keypad, with the virtual-key code
// expected for it; shifted symbols take the code of the key that carries them, so '!' gives '1',
// '(' gives '9' and '+' shares 187 with '='. Keypad digits and operators get their own codes, such
// as 101 for keypad 5, Backtab gives Tab's 9, and a key outside the table gives 0.
TEST(KeyCodes, ToolkitKeysGiveTheirVirtualKeyCodes)
{
    struct TCase {
        TToolkitKey Key;
        uint8_t Code;
    };
    const TCase cases[] = {
        {{'R'}, 82}, {{'7'}, 55}, {{QtKey::Space}, 32}, {{QtKey::F1}, 112}, {{QtKey::F1 + 11}, 123},
        {{QtKey::F24}, 135}, {{QtKey::Escape}, 27}, {{QtKey::Tab}, 9}, {{QtKey::Backtab}, 9},
        {{QtKey::Backspace}, 8}, {{QtKey::Return}, 13}, {{QtKey::Enter, true}, 13}, {{QtKey::Shift}, 16},
        {{QtKey::Control}, 17}, {{QtKey::Alt}, 18}, {{QtKey::Meta}, 91}, {{QtKey::SuperR}, 92},
        {{QtKey::PageUp}, 33}, {{QtKey::PageDown}, 34}, {{QtKey::Delete}, 46}, {{QtKey::Delete, true}, 46},
        {{QtKey::Left}, 37}, {{QtKey::Right}, 39}, {{QtKey::Exclam}, '1'}, // not 33, the code of Page Up
        {{'('}, '9'}, {{'='}, 187}, {{'+'}, 187}, {{'5', true}, 101}, {{'*', true}, 106}, {{'/', true}, 111},
        {{0xe9}, 0}, // a letter of another layout has no code
    };
    for (const TCase& c : cases)
        EXPECT_EQ(VirtualKeyOf(c.Key), c.Code) << std::hex << c.Key.Key << (c.Key.Keypad ? " keypad" : "");
}

TEST(KeyCodes, EveryCodeWithAToolkitKeyComesBackFromIt)
{
    int codesWithKeys = 0;
    for (int code = 1; code < 256; ++code) {
        // Only codes for which ToolkitKeyOf gives a key are counted and checked for the round trip
        // back through VirtualKeyOf.
        if (const auto key = ToolkitKeyOf(uint8_t(code))) {
            ++codesWithKeys;
            EXPECT_EQ(VirtualKeyOf(*key), code) << code;
        }
    }
    // More than 70 codes must map back, so a table that loses most of its keys fails here even if
    // every remaining key round-trips.
    EXPECT_GT(codesWithKeys, 26 + 10 + 24 + 10);
    // These are the codes that Shift, Control, Alt, Meta and SuperR map to in the first test: the
    // mapping to them is one-way, and no toolkit key comes back from them.
    for (uint8_t modifierOrSystemKey : {16, 17, 18, 91, 92})
        EXPECT_FALSE(ToolkitKeyOf(modifierOrSystemKey)) << int(modifierOrSystemKey);
}

TEST(KeyCodes, ShortCutCodesAddTheModifierBits)
{
    // The modifiers sit above the key byte: 'R' is 82, and 82 + 8192 (Shift) + 16384 (Ctrl) =
    // 24658; 'O' (79) + 16384 = 16463; 113 + 8192 = 8305.
    EXPECT_EQ(ShortCutOf('R', {.Shift = true, .Ctrl = true}), 24658);
    EXPECT_EQ(ShortCutOf('O', {.Ctrl = true}), 16463);
    EXPECT_EQ(ShortCutOf(113, {.Shift = true}), 8305);
    EXPECT_EQ(ShortCutOf('P', {.Ctrl = true, .Alt = true}), 49232);
    // 49232 = 32768 (Alt) + 16384 (Ctrl) + 80 ('P'), so splitting it must give back 'P' with Ctrl
    // and Alt but not Shift.
    EXPECT_EQ(VirtualKeyOfShortCut(49232), 'P');
    const TShiftState state = ShiftStateOfShortCut(49232);
    EXPECT_TRUE(!state.Shift && state.Ctrl && state.Alt);
}

TEST(KeyCodes, OnlyKeysThatMayBeShortcutsEndACapture)
{
    // Backspace, Tab, Return, Escape and the modifier and system keys do not end a capture; Space,
    // Page Up, Delete, letters, F1 and 187 do.
    for (uint8_t code : {8, 9, 13, 16, 17, 18, 27, 91, 92})
        EXPECT_FALSE(EndsCapture(code)) << int(code);
    for (uint8_t code : {32, 33, 46, 65, 90, 112, 187})
        EXPECT_TRUE(EndsCapture(code)) << int(code);
}

TEST(KeyCodes, UsableShortCutsHaveAKnownKeyAndOnlyModifierBits)
{
    // 0 is no shortcut at all and 32883 is 32768 + 115 (F1 + 3); the rejected codes have no known
    // key (7, 255), are a modifier or Escape by itself, carry bit 256 or 4096, which is not a
    // modifier bit, or pair Ctrl with the Control key.
    for (uint16_t code : {0, 32, 16463, 24658, 49232, 8305, 32883})
        EXPECT_TRUE(IsUsableShortCut(code)) << code;
    for (uint16_t code : {7, 16, 27, 91, 255, 256 + 'A', 4096 + 'A', 16384 + 17})
        EXPECT_FALSE(IsUsableShortCut(code)) << code;
}

} // namespace
