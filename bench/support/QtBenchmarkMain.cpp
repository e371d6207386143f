// The main of the benchmarks that drive widgets: an application on the offscreen platform (unless one is
// chosen) and the program's own allocator setting, so that paints cost what they cost in the viewer.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "results/pictures/PictureMemory.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KeepFreedPictureMemory();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
