// The frames a predictive overlay reads: one second of them, but never more than the highest rate a
// timecode mode counts, whatever frame rate a file's header claims.
#include "results/controller/ZebController.h"
#include "results/model/TimeCodeUtils.h"
#include "results/pictures/MaskOverlay.h"

#include "tests/support/PictureFileWriter.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(PredictiveMaskWindow, BoundIsTheHighestTimecodeRate)
{
    // The bound is the highest frames-per-second over every mode from TCM_NONE to TCM_60, so a
    // faster mode added inside that range raises the expected bound.
    int highest = 0;
    for (int mode = TCM_NONE; mode <= TCM_60; ++mode)
        highest = std::max(highest, TimeCodeFramesPerSecond(TTimeCodeMode(mode)));
    EXPECT_EQ(MaxPredictiveMaskFrames, highest);
}

TEST(PredictiveMaskWindow, HostileFrameRateReadsNoMoreMasksThanTheBound)
{
    const struct {
        uint16_t FrameRate;
        int32_t MasksRead;
    } Cases[] = {{25, 25}, {60, 60}, {61, 60}, {65535, 60}};
    for (const auto& c : Cases) {
        TTempDirectory dir;
        TFixturePictureFile pictures;
        pictures.Width = 4;
        pictures.Height = 3;
        pictures.Entries.push_back(FixtureEntry(1, std::vector<uint8_t>(4 * 3 * 3, 255)));
        pictures.WriteTo(dir.File("set.vxp"));
        TFixturePictureFile masks = pictures;
        masks.Entries[0] = FixtureEntry(1, std::vector<uint8_t>(4 * 3 * 3, 9)); // level 9 everywhere
        masks.WriteTo(dir.File("set.vxm"));
        TFixtureResultsFile file;
        file.Header.FrameRate = c.FrameRate;
        // 200 records all point at the one picture and mask entry, more than any case's window, so
        // the cap and not the file's end stops the reading.
        file.Records = NumberedFixtureRecords(0, 200);
        for (TFixtureRecord& record : file.Records) {
            record.PictureRef = pictures.EntryPositions()[0];
            record.MaskRef = masks.EntryPositions()[0];
            record.Luminance = 9;
        }
        file.WriteTo(dir.File("set.vxr"));

        TZebController controller(dir.File("set.vxr"), 0);
        ASSERT_TRUE(controller.Open());
        controller.ReadNewFrames();
        controller.SetOverlayMask(zebmtPredLumMask);
        TImageHeader image;
        // Reading frame 0 with the predictive luminance overlay is what fills the mask cache.
        ASSERT_EQ(controller.GetMaskedFrameImage(0, image), 0);
        const TZebCachedImage* entry = nullptr;
        // A hit at MasksRead-1 and a miss at MasksRead show the window ends exactly at MasksRead.
        EXPECT_TRUE(controller.FindCachedMask(c.MasksRead - 1, entry)) << "rate " << c.FrameRate;
        EXPECT_FALSE(controller.FindCachedMask(c.MasksRead, entry)) << "rate " << c.FrameRate;
    }
}

} // namespace
