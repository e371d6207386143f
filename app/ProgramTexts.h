#pragma once
// The program's texts in the chosen language, loaded at start before the main window is built.

// Creates the per-user configuration folder, loads the chosen language (from the settings, or the
// environment the first time) and translates every unit's registered texts, in the order the units
// initialise. Runs once at start; the texts stay in that language until the program ends.
void TranslateProgramTexts();
