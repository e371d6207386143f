// The demonstration set: its material reaches every verdict band, and what the generator writes opens
// as a three-stream set with pictures and masks.
#include <gtest/gtest.h>

#include <set>

#include "results/controller/ZebController.h"
#include "results/files/ZebFileSource.h"
#include "tests/support/TempDirectory.h"
#include "tools/DemoSetContent.h"
#include "tools/DemoSetWriter.h"

TEST(DemoSetTest, MaterialReachesEveryBandInEveryStream)
{
    for (int stream = 0; stream < demo::StreamCount; ++stream) {
        std::set<FrameState> states;
        bool extended = false;
        // Three minutes of frames at the set's frame rate, for every stream.
        for (int32_t frame = 0; frame < 3 * 60 * demo::FramesPerSecond; ++frame) {
            const TResultsFrame values = demo::FrameValues(frame, stream);
            states.insert(TResults::GetFrameState(&values));
            extended = extended || values.Extended != 0;
        }
        // The set must equal these three exactly: a missing band fails, and so would any other
        // state; the stream index says which stream failed.
        EXPECT_EQ(states, (std::set<FrameState>{FrameStatePass, FrameStateCaution, FrameStateFail}))
            << stream;
        // At least one frame of each stream must carry a nonzero extended value.
        EXPECT_TRUE(extended) << stream;
    }
}

TEST(DemoSetTest, WrittenSetOpensWithPicturesAndMasks)
{
    // Both layouts are written and opened: three files, one per stream, and a single file.
    for (const bool singleStream : {false, true}) {
        TTempDirectory directory;
        const std::string base = directory.File("demo");
        {
            // The block ends the writer's life before any controller opens what it wrote.
            demo::TDemoSetWriter writer(base, singleStream);
            writer.AppendFrames(30);
            writer.Finish();
        }
        const std::vector<std::string> names = singleStream
            ? std::vector<std::string>{base + ".vxr"}
            : std::vector<std::string>{base + "_left.vxr", base + "_right.vxr", base + "_bottom.vxr"};
        for (size_t i = 0; i < names.size(); ++i) {
            // Each file's position in names (0 to 2, or 0 alone) is passed as the controller's
            // second argument.
            TZebController controller(names[i], int32_t(i));
            ASSERT_TRUE(controller.Open()) << names[i];
            controller.ReadNewFrames();
            EXPECT_EQ(controller.GetFrameCount(), 30);
            EXPECT_TRUE(controller.HasMask());
            // Each controller of the three-stream set reports all three files, not only its own.
            EXPECT_EQ(controller.GetResultsFileCount(), singleStream ? 1 : 3);
            EXPECT_EQ(controller.Results().Header().TestType, singleStream ? ttNone : tt3DS);
            EXPECT_FALSE(controller.IsWriting());
            TImageHeader picture;
            // Frame 5 lies among the 30 written; its picture must have the generator's size.
            EXPECT_EQ(controller.GetFrameImage(5, picture), 0);
            EXPECT_EQ(picture.Width(), demo::PictureWidth);
            EXPECT_EQ(picture.Height(), demo::PictureHeight);
        }
    }
}
