/*
 * Tests TTimeCodeUtils and TTimeCodeSequence. It checks frames per day in each mode and the round
 * trip from frame count to packed timecode and back over a whole day. It also checks the text
 * form, including negative counts and hours past a day, and drop-frame numbering in the 29.97 and
 * 59.94 modes. Converter returns a converter set to one mode. The sequence tests compare
 * TTimeCodeSequence with a separate converter over runs of counts.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "results/model/TimeCodeUtils.h"
#include "tests/support/RowNames.h"

namespace {

constexpr TTimeCodeMode AllModes[] = {
    TCM_NONE, TCM_25, TCM_2997, TCM_30, TCM_20, TCM_24, TCM_50, TCM_5994, TCM_60};

TTimeCodeUtils Converter(TTimeCodeMode mode)
{
    TTimeCodeUtils utils;
    utils.SetMode(mode);
    return utils;
}

TEST(TimeCodeUtils, StartsIn25FramesMode) { EXPECT_EQ(TTimeCodeUtils().GetMode(), TCM_25); }

TEST(TimeCodeUtils, FramesPerDay)
{
    // 25 × 86400 = 2160000. TCM_NONE counts like 25 frames a second.
    EXPECT_EQ(TimeCodeFramesPerDay(TCM_25), 2160000);
    EXPECT_EQ(TimeCodeFramesPerDay(TCM_NONE), 2160000);
    // 30 × 86400 = 2592000, less two numbers in each of the 1296 minutes that are not tenth
    // minutes (2592), gives 2589408. At 59.94 four numbers are skipped: 5184000 − 5184 = 5178816.
    EXPECT_EQ(TimeCodeFramesPerDay(TCM_2997), 2589408);
    EXPECT_EQ(TimeCodeFramesPerDay(TCM_5994), 5178816);
    EXPECT_EQ(TimeCodeFramesPerDay(TCM_60), 5184000);
}

// Every frame count of a day survives the round trip, and consecutive counts give strictly
// increasing timecodes (so no timecode is given twice and none is out of order).
TEST(TimeCodeUtils, RoundTripOverOneDayInEveryMode)
{
    for (TTimeCodeMode mode : AllModes) {
        TTimeCodeUtils utils = Converter(mode);
        const int32_t perDay = TimeCodeFramesPerDay(mode);
        uint32_t previous = 0;
        int failures = 0;
        // Stops after five failures per mode to keep the output short.
        for (int32_t n = 0; n < perDay && failures < 5; ++n) {
            const uint32_t timeCode = utils.FrameToTimeCode(n);
            if (utils.TimeCodeToFrame(timeCode) != n || (n > 0 && timeCode <= previous)) {
                ADD_FAILURE() << "mode " << int(mode) << " frame " << n << " gives " << std::hex << timeCode;
                ++failures;
            }
            previous = timeCode;
        }
        // The day's last frame must be 23:59:59 with the highest frame number of a second.
        EXPECT_EQ(utils.FrameToTimeCode(perDay - 1),
            PackTimeCode(23, 59, 59, uint8_t(TimeCodeFramesPerSecond(mode) - 1)))
            << int(mode);
    }
}

struct TTextCase {
    TTimeCodeMode Mode;
    int32_t Frame;
    const char* Text;
};

// Gives each test parameter a readable description. The frame is widened before std::abs.
void PrintTo(const TTextCase& c, std::ostream* out)
{
    *out << "mode " << int(c.Mode) << " frame " << (c.Frame < 0 ? "minus " : "")
         << std::abs(int64_t(c.Frame));
}

class TimeCodeText : public testing::TestWithParam<TTextCase> { };

TEST_P(TimeCodeText, FrameToString)
{
    TTimeCodeUtils utils = Converter(GetParam().Mode);
    EXPECT_EQ(utils.FrameToString(GetParam().Frame), GetParam().Text);
}

// -1 wraps to the day's last frame. At 29.97, 1800 reads 00:01:00:02 because 00 and 01 are skipped
// at minute 1, while 17982 = 18000 − 9 × 2 lands exactly on ten minutes.
INSTANTIATE_TEST_SUITE_P(Cases, TimeCodeText,
    testing::Values(TTextCase{TCM_25, 0, "00:00:00:00"}, TTextCase{TCM_25, -1, "23:59:59:24"},
        TTextCase{TCM_25, 2250000, "01:00:00:00"}, TTextCase{TCM_25, -2160000, "00:00:00:00"},
        TTextCase{TCM_NONE, 26, "00:00:01:01"}, TTextCase{TTimeCodeMode(9), 26, "00:00:01:01"},
        TTextCase{TCM_2997, 1799, "00:00:59:29"}, TTextCase{TCM_2997, 1800, "00:01:00:02"},
        TTextCase{TCM_2997, 17982, "00:10:00:00"}, TTextCase{TCM_2997, 107892, "01:00:00:00"},
        TTextCase{TCM_2997, -1, "23:59:59:29"}, TTextCase{TCM_5994, 3600, "00:01:00:04"},
        TTextCase{TCM_5994, -1, "23:59:59:59"}, TTextCase{TCM_30, 1800, "00:01:00:00"},
        TTextCase{TCM_20, 1201, "00:01:00:01"}, TTextCase{TCM_24, 86399, "00:59:59:23"},
        TTextCase{TCM_50, 180000, "01:00:00:00"}, TTextCase{TCM_60, 216001, "01:00:00:01"}),
    TRowName());

TEST(TimeCodeUtils, HoursAreNotReducedToADayInThePackedTimeCode)
{
    TTimeCodeUtils utils;
    // 2250000 / 90000 = 25 hours, kept as 25 in the packed form.
    EXPECT_EQ(utils.FrameToTimeCode(2250000), PackTimeCode(25, 0, 0, 0));
    // An exact negative multiple of a day becomes the day's length itself: hour 24, shown as 00.
    EXPECT_EQ(utils.FrameToTimeCode(-2160000), PackTimeCode(24, 0, 0, 0));
    TTimeCodeUtils dropFrame = Converter(TCM_2997);
    // 107892 frames make an hour at 29.97, so 30 times that is hour 30.
    EXPECT_EQ(dropFrame.FrameToTimeCode(107892 * 30), PackTimeCode(30, 0, 0, 0));
}

TEST(TimeCodeUtils, TimeCodeToFrame)
{
    // A dropped timecode (frame numbers 0 and 1 do not exist at minute 1) still gives a count.
    EXPECT_EQ(Converter(TCM_2997).TimeCodeToFrame(PackTimeCode(0, 1, 0, 0)), 1798);
    // At 59.94, numbers 0..3 are skipped at minute 1, so 3600 frames read 00:01:00:04.
    EXPECT_EQ(Converter(TCM_5994).TimeCodeToFrame(PackTimeCode(0, 1, 0, 4)), 3600);
    // 3723 seconds is 1:02:03.
    EXPECT_EQ(Converter(TCM_NONE).TimeCodeToFrame(PackTimeCode(1, 2, 3, 4)), 25 * 3723 + 4);
    // An unknown mode counts like 25 frames a second.
    EXPECT_EQ(Converter(TTimeCodeMode(200)).TimeCodeToFrame(PackTimeCode(1, 2, 3, 4)), 25 * 3723 + 4);
    // 25 hours at 60 is 90000 seconds, not reduced to a day.
    EXPECT_EQ(Converter(TCM_60).TimeCodeToFrame(PackTimeCode(25, 0, 0, 0)), 60 * 90000);
}

TEST(TimeCodeUtils, TimeCodeToStringPadsToTwoDigitsAndReducesHours)
{
    // Hour 47 is shown modulo 24 as 23.
    EXPECT_EQ(TTimeCodeUtils::TimeCodeToString(PackTimeCode(47, 5, 6, 7)), "23:05:06:07");
    // Fields are padded to at least two digits, so 255 shows in full.
    EXPECT_EQ(TTimeCodeUtils::TimeCodeToString(PackTimeCode(0, 0, 0, 255)), "00:00:00:255");
}

TEST(TimeCodeUtils, ModeChangeKeepsWorkingTables)
{
    TTimeCodeUtils utils = Converter(TCM_5994);
    EXPECT_EQ(utils.FrameToString(3600), "00:01:00:04");
    utils.SetMode(TCM_2997);
    EXPECT_EQ(utils.FrameToString(1800), "00:01:00:02");
    utils.SetMode(TCM_5994);
    // 35964 = 2 × 17982 reaches ten minutes at 59.94. This only holds if switching back rebuilt
    // that mode's tables.
    EXPECT_EQ(utils.FrameToString(35964), "00:10:00:00");
}

// A sequence gives the converter's timecode for every count: stepping on through minutes, ten-minute
// blocks, hours, the day's end, the hour byte's wrap and the end of the count range, and converting
// in full after a jump or a negative count. Mode 200 converts like TCM_25.
TEST(TimeCodeUtils, SequenceGivesTheConvertersTimeCodes)
{
    // Mode 200 is added to check the fallback path as well.
    std::vector<TTimeCodeMode> modes(std::begin(AllModes), std::end(AllModes));
    modes.push_back(TTimeCodeMode(200));
    for (TTimeCodeMode mode : modes) {
        // The reference is a separate object, so expected values do not come from the converter
        // the sequence holds.
        TTimeCodeUtils converter = Converter(mode), reference = Converter(mode);
        TTimeCodeSequence sequence(converter);
        const int32_t perDay = TimeCodeFramesPerDay(mode);
        const int32_t perHour = perDay / 24;
        // Runs of consecutive counts: [first, first + length).
        const std::pair<int64_t, int32_t> runs[] = {{0, perHour + 5}, {perDay - 3, 6},
            {int64_t(perHour) * 256 - 2, 4}, {-3, 6}, {-int64_t(perDay) - 1, 3}, {17, 2}, {5, 3},
            {INT32_MAX - 2, 3}, {INT32_MIN, 2}};
        int failures = 0;
        for (auto [first, length] : runs)
            for (int64_t n = first; n < first + length && failures < 5; ++n) {
                const uint32_t expected = reference.FrameToTimeCode(int32_t(n));
                if (sequence.FrameToTimeCode(int32_t(n)) != expected) {
                    ADD_FAILURE() << "mode " << int(mode) << " frame " << n << " expected " << std::hex
                                  << expected;
                    ++failures;
                }
            }
    }
}

} // namespace
