#pragma once
// A controller opened on a one-file result set written to a temporary directory, for tests that need
// the header values only a file gives (rates, names, analysed area, subliminal flag). Tests that need
// frames alone can skip the file: a controller created on an empty name takes frames added directly
// to its result set (Results().AddFrame).
#include <memory>

#include "results/controller/ZebController.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"

class TOpenedFixtureSet {
    // First, so that it goes last: the controller closes its files before the directory is removed.
    TTempDirectory FDirectory;

public:
    explicit TOpenedFixtureSet(const TFixtureResultsFile& File, int32_t Tag = 0)
    {
        File.WriteTo(FDirectory.File("set.vxr"));
        Controller = std::make_unique<TZebController>(FDirectory.File("set.vxr"), Tag);
        Opened = Controller->Open();
        if (Opened)
            Controller->ReadNewFrames();
    }

    std::unique_ptr<TZebController> Controller;
    bool Opened = false;
};
