#pragma once
// The session file "kzebxviewer.xml" and the shipped defaults file "Default.xml": reading and writing
// their XML. The main window moves the values into and out of its menu keys, window state and dialog
// folders.
//
// The layout is ours:
//   <?xml version="1.0" encoding="UTF-8"?>
//   <kzebviewer-session>
//     <property component="mitmOpen" name="ShortCut" value="16463"/>
//     <property component="frmMain" name="WindowState" value="wsNormal"/>
//     <property component="dlgOpenFile" name="InitialDir" value="/home/user/results"/>
//   </kzebviewer-session>
#include <optional>
#include <string>

#include "app/rules/SessionFileValues.h"
#include "settings/ResourceStrings.h"

class QAction;
class QMenuBar;

inline constexpr const char* DefaultsFileName = "Default.xml";

extern TResourceString rsDefaultKeysNotLoaded;

// The values of a session or defaults file; nothing when the file is missing, no regular file (a FIFO
// or a device), larger than any such file can be, not well-formed XML or not of this layout (nested
// deeper, with a document type, or with more attributes than a session has). Any file up to the size
// limit is read or refused in a fraction of a second, without waiting on a FIFO. Properties the session
// does not keep are skipped.
std::optional<TSessionValues> ReadSessionFile(const std::string& FileName);
// Replaces FileName by a file holding Values (ReplaceFileWhole: written aside and renamed, so a failed
// write leaves the old file); raises EWriteError "Stream write error" when it cannot be written, or when
// FileName exists but is no regular file this process may write, which is then left as it is.
void WriteSessionFile(const std::string& FileName, const TSessionValues& Values);

// Every command of the menu loses its key; an item with sub-items passes the call on and keeps its own.
void ClearMenuShortcuts(QMenuBar& Menu);
void ClearItemShortcuts(QAction& Item);
