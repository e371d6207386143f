// Shortcut codes and the toolkit's key sequences.
#include "app/SessionFileKeys.h"

#include "app/rules/KeyCodes.h"

// The key rules name the toolkit's keys by value; they must be Qt's.
static_assert(QtKey::Space == Qt::Key_Space && QtKey::Exclam == Qt::Key_Exclam &&
    QtKey::Digit0 == Qt::Key_0 && QtKey::Digit9 == Qt::Key_9 && QtKey::LetterA == Qt::Key_A &&
    QtKey::LetterZ == Qt::Key_Z);
// The groups pin every range of keys the rules name, so any difference from Qt's values stops the
// build instead of mapping stored shortcuts to other keys.
static_assert(QtKey::Escape == Qt::Key_Escape && QtKey::Tab == Qt::Key_Tab &&
    QtKey::Backtab == Qt::Key_Backtab && QtKey::Backspace == Qt::Key_Backspace &&
    QtKey::Return == Qt::Key_Return && QtKey::Enter == Qt::Key_Enter && QtKey::Insert == Qt::Key_Insert &&
    QtKey::Delete == Qt::Key_Delete);
static_assert(QtKey::Pause == Qt::Key_Pause && QtKey::Print == Qt::Key_Print &&
    QtKey::SysReq == Qt::Key_SysReq && QtKey::Clear == Qt::Key_Clear && QtKey::Home == Qt::Key_Home &&
    QtKey::End == Qt::Key_End && QtKey::Left == Qt::Key_Left && QtKey::Up == Qt::Key_Up &&
    QtKey::Right == Qt::Key_Right && QtKey::Down == Qt::Key_Down && QtKey::PageUp == Qt::Key_PageUp &&
    QtKey::PageDown == Qt::Key_PageDown);
static_assert(QtKey::Shift == Qt::Key_Shift && QtKey::Control == Qt::Key_Control &&
    QtKey::Meta == Qt::Key_Meta && QtKey::Alt == Qt::Key_Alt && QtKey::CapsLock == Qt::Key_CapsLock &&
    QtKey::NumLock == Qt::Key_NumLock && QtKey::ScrollLock == Qt::Key_ScrollLock);
static_assert(QtKey::F1 == Qt::Key_F1 && QtKey::F24 == Qt::Key_F24 && QtKey::SuperL == Qt::Key_Super_L &&
    QtKey::SuperR == Qt::Key_Super_R && QtKey::MenuKey == Qt::Key_Menu && QtKey::AltGr == Qt::Key_AltGr);

namespace {

// Keeps only Shift, Ctrl and Alt. The Meta modifier adds nothing to a code, and the keypad flag is
// handled with the key instead.
TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers)
{
    return {Modifiers.testFlag(Qt::ShiftModifier), Modifiers.testFlag(Qt::ControlModifier),
        Modifiers.testFlag(Qt::AltModifier)};
}

} // namespace

QKeySequence KeySequenceOfShortCut(uint16_t ShortCut)
{
    // Only codes that IsUsableShortCut accepts reach the dereference of ToolkitKeyOf's result
    // below.
    if (ShortCut == scNone || !IsUsableShortCut(ShortCut))
        return {};
    const TToolkitKey key = *ToolkitKeyOf(VirtualKeyOfShortCut(ShortCut));
    const TShiftState shift = ShiftStateOfShortCut(ShortCut);
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ShiftModifier, shift.Shift);
    modifiers.setFlag(Qt::ControlModifier, shift.Ctrl);
    modifiers.setFlag(Qt::AltModifier, shift.Alt);
    // The keypad flag comes from the key table, not the shift state. This lets a keypad key be
    // told apart from a main-keyboard key with the same Qt value.
    modifiers.setFlag(Qt::KeypadModifier, key.Keypad);
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key.Key)));
}

uint16_t ShortCutOfKeySequence(const QKeySequence& Keys)
{
    if (Keys.isEmpty())
        return scNone;
    // Only the first key combination counts; any later keys of a multi-key sequence are ignored.
    const QKeyCombination first = Keys[0];
    const uint16_t shortCut = ShortCutOfKeyPress(first.key(), first.keyboardModifiers());
    // A zero key part means the key has no code, and then the modifiers are dropped too. For
    // example, Ctrl with an unknown key gives 0, not a code holding only Ctrl's bits.
    return VirtualKeyOfShortCut(shortCut) == 0 ? scNone : shortCut;
}

uint16_t ShortCutOfKeyPress(int Key, Qt::KeyboardModifiers Modifiers)
{
    // The keypad flag goes to VirtualKeyOf together with the key, because it decides which virtual
    // key is meant.
    const uint8_t code = VirtualKeyOf({uint32_t(Key), Modifiers.testFlag(Qt::KeypadModifier)});
    return ShortCutOf(code, ShiftStateOf(Modifiers));
}

QString ShortCutText(uint16_t ShortCut)
{
    // NativeText gives the platform's own spelling of the keys, such as "Ctrl+O". Code 0 gives the
    // empty text of an empty sequence.
    return KeySequenceOfShortCut(ShortCut).toString(QKeySequence::NativeText);
}
