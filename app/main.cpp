// The viewer program: translations, the main window, the event loop. The command line is ignored.
#include "app/MainTexts.h"
#include "app/MainWindow.h"
#include "results/files/File64.h"
#include "results/pictures/PictureMemory.h"
#include "settings/Languages.h"
#include "settings/qt/PoTranslator.h"
#include "views/ApplicationFont.h"

#include <QApplication>

int main(int argc, char** argv)
{
    IgnoreFileSizeLimitSignal();
    KeepFreedPictureMemory();
    QApplication application(argc, argv);
    UseApplicationFont();
    InstallPoTranslation();
    InitialiseLanguages();
    for (const char* unit :
        {"filesource", "zebutilities", "zebcontroller", "zebgraph", "zebFrameSequenceDisplay",
            "zebLargeImageDisplay", "about", "zebInformationGrid", "zebAdvancedInformationGrid", "settings",
            "autosaver", "saveresults", "materialdescription", "customisekeyboardshortcuts",
            "zebOverallInformationGrid", "casvalues", "Main", "sysconst", "rtlconsts"})
        TranslateUnit("KzebViewer", unit);
    QApplication::setApplicationName(QString::fromStdString(rsApplicationTitle));
    TfrmMain window;
    window.InitialiseViewer();
    window.show();
    return application.exec();
}
