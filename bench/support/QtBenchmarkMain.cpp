// The main of the benchmarks that drive widgets: an application on the offscreen platform (unless one is
// chosen), the program's own allocator setting and application font, so that paints cost what they cost
// in the viewer.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "results/pictures/PictureMemory.h"
#include "views/ApplicationFont.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KeepFreedPictureMemory();
    QApplication application(argc, argv);
    UseApplicationFont();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
