#pragma once
// The viewer's data files (the help page, the factory shortcut keys): first in the folder "data" next
// to the program file, so that a build runs from its own tree, then in the installed data folder.
#include <string>

inline constexpr const char* InstalledDataFolder = "/usr/share/kzebviewer";

// The full name of the data file Name, or "" when neither folder has it.
std::string FindDataFile(const std::string& Name);
