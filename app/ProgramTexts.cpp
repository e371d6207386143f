// The translation of every unit's texts at start.
#include "app/ProgramTexts.h"

#include "settings/Languages.h"

void TranslateProgramTexts()
{
    // Runs before any unit is translated, so every TranslateUnit call below uses the language it
    // loads.
    InitialiseLanguages();
    // Each unit name is translated under the program name KzebViewer, one after another in the
    // order the header gives for unit initialisation.
    for (const char* unit :
        {"filesource", "zebutilities", "zebcontroller", "zebgraph", "zebFrameSequenceDisplay",
            "zebLargeImageDisplay", "about", "zebInformationGrid", "zebAdvancedInformationGrid", "settings",
            "autosaver", "saveresults", "materialdescription", "customisekeyboardshortcuts",
            "zebOverallInformationGrid", "casvalues", "Main", "textformat", "inifile"})
        TranslateUnit("KzebViewer", unit);
}
