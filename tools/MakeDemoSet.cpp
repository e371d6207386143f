// kzeb_make_demo: writes the demonstration set, a three-stream 3D result set with pictures and masks,
// whole or as a set that keeps growing in real time; or a single-stream set of the same material.
//
//   kzeb_make_demo [--live SECONDS] [--single] OUTPUT_BASE
//
// OUTPUT_BASE "dir/demo" gives dir/demo_left.vxr, dir/demo_right.vxr and dir/demo_bottom.vxr with their
// pictures and mask files; with --single dir/demo.vxr and its pictures and mask files. Exit status 0 on
// success.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tools/DemoSetContent.h"
#include "tools/DemoSetWriter.h"

namespace {

constexpr int32_t WholeSetFrames = 3 * 60 * demo::FramesPerSecond;

int Usage()
{
    std::fprintf(stderr, "usage: kzeb_make_demo [--live SECONDS] [--single] OUTPUT_BASE\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int liveSeconds = 0;
    bool singleStream = false;
    std::string base;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--live") == 0 && i + 1 < argc)
            liveSeconds = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--single") == 0)
            singleStream = true;
        else if (argv[i][0] != '-' && base.empty())
            base = argv[i];
        else
            return Usage();
    }
    if (base.empty() || liveSeconds < 0)
        return Usage();

    try {
        demo::TDemoSetWriter set(base, singleStream);
        if (liveSeconds == 0) {
            set.AppendFrames(WholeSetFrames);
            set.Finish();
            return 0;
        }
        // A growing set: one second of material at once, then a fifth of a second at a time as it comes,
        // with the busy bit set until the end.
        set.AppendFrames(demo::FramesPerSecond);
        const int32_t step = demo::FramesPerSecond / 5;
        const auto start = std::chrono::steady_clock::now();
        for (int32_t written = 0; written < liveSeconds * demo::FramesPerSecond; written += step) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(200) * (written / step + 1));
            set.AppendFrames(step);
        }
        set.Finish();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kzeb_make_demo: %s\n", error.what());
        return 1;
    }
}
