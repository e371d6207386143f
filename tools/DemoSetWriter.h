#pragma once
// Writes the demonstration set with the project's own writer: a three-stream 3D result set
// (base_left, base_right, base_bottom) with pictures and masks, whole or growing in real time, or a
// single-stream set (base.vxr) of the left stream's material.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "results/files/ResultsSaver.h"

namespace demo {

inline constexpr int StreamCount = 3;

class TDemoSetWriter {
public:
    // Creates the three streams' files next to Base ("dir/demo" gives dir/demo_left.vxr, ...), or with
    // SingleStream the one file Base.vxr; throws std::runtime_error when a file cannot be created.
    explicit TDemoSetWriter(const std::string& Base, bool SingleStream = false);
    ~TDemoSetWriter();

    // The results files' full names, in stream order.
    std::vector<std::string> FileNames() const;
    // Adds Count frames of material to every stream and writes them (a growing set keeps its busy bit).
    void AppendFrames(int32_t Count);
    // Writes the final headers and closes the files.
    void Finish();

private:
    struct TStream {
        std::string FileName;
        std::unique_ptr<TResults> Results;
        std::unique_ptr<TResultsSaver> Saver;
    };
    std::vector<TStream> FStreams;
};

} // namespace demo
