#pragma once
// The 16-bit shortcut codes of the menus and the session file as the toolkit's key sequences, both
// ways, and the toolkit's text for a code.
#include <QKeySequence>
#include <QString>

#include <cstdint>

// The key sequence of a shortcut code; empty for 0 and for a code no key of the toolkit has.
QKeySequence KeySequenceOfShortCut(uint16_t ShortCut);
// The code of a key sequence's first key; 0 for an empty sequence or a key without a code.
uint16_t ShortCutOfKeySequence(const QKeySequence& Keys);
// The code of a pressed key with the modifiers held with it (the system key adds nothing); the low
// byte is 0 for a key without a code.
uint16_t ShortCutOfKeyPress(int Key, Qt::KeyboardModifiers Modifiers);
// The toolkit's text for a shortcut code ("Ctrl+O"); empty for 0.
QString ShortCutText(uint16_t ShortCut);
