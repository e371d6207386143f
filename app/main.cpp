// The viewer program: translations, the main window, the event loop. The command line is ignored.
#include "app/MainTexts.h"
#include "app/MainWindow.h"
#include "app/ProgramTexts.h"
#include "results/pictures/PictureMemory.h"
#include "settings/FileSizeLimit.h"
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
    TranslateProgramTexts();
    QApplication::setApplicationName(QString::fromStdString(rsApplicationTitle));
    TfrmMain window;
    window.InitialiseViewer();
    window.show();
    return application.exec();
}
