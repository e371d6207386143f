/*
 * Converts frame counts to packed timecodes and back for the mode set on a converter. The plain
 * modes divide by the nominal rate. The two drop-frame modes look up a frame's place in a
 * ten-minute block in a table built once per layout, and count back with per-minute drop
 * arithmetic. TTimeCodeSequence's constructor copies the rate and drop count from the converter's
 * mode at that moment, so a later SetMode does not reach it.
 */
#include "results/model/TimeCodeUtils.h"

#include <array>
#include <cstdio>

namespace {

// One drop-frame variant: the nominal rate, how many frame numbers each minute not divisible by 10
// drops, and the bit layout of its table entries (frame, second, minute within a ten-minute block).
struct TDropFrameLayout {
    int Rate;
    int Dropped;
    int SecondShift;
    int MinuteShift;

    // Nine of a block's ten minutes drop frames: 30 * 600 - 2 * 9 = 17982 for DF30.
    constexpr int FramesPerTenMinutes() const { return Rate * 600 - Dropped * 9; }
    constexpr int FramesPerHour() const { return FramesPerTenMinutes() * 6; }
    constexpr int FramesPerFirstMinute() const { return Rate * 60; }
    constexpr int FramesPerOtherMinute() const { return Rate * 60 - Dropped; }
};

constexpr TDropFrameLayout DF30{30, 2, 5, 12};
constexpr TDropFrameLayout DF60{60, 4, 6, 13};
static_assert(DF30.FramesPerTenMinutes() == 17982 && DF30.FramesPerHour() == 107892);
static_assert(DF60.FramesPerTenMinutes() == 35964 && DF60.FramesPerHour() == 215784);

// The timecode of every frame of one ten-minute block, in order: counting starts at 00:00 frame 0,
// and every later minute of the block starts at frame `Dropped`.
template <typename Entry, const TDropFrameLayout& Layout> const Entry* DropFrameTable()
{
    // A function-local static is initialised once per Entry/Layout instantiation, and the language
    // makes that first initialisation thread-safe.
    static const auto table = [] {
        std::array<Entry, Layout.FramesPerTenMinutes()> entries{};
        int frame = 0, second = 0, minute = 0;
        for (Entry& entry : entries) {
            // The fields must fit Entry. For DF30 the frame (< 30) takes 5 bits, the second 6 bits
            // from bit 5, and the minute (0-9) 4 bits from bit 12, which fills a uint16_t. DF60's
            // minute ends at bit 17, hence its uint32_t table.
            entry = Entry(minute << Layout.MinuteShift | second << Layout.SecondShift | frame);
            if (++frame == Layout.Rate) {
                frame = 0;
                if (++second == 60) {
                    second = 0;
                    ++minute;
                    // This is where the drop happens: for DF30, 00:00:59:29 is followed by
                    // 00:01:00:02.
                    frame = Layout.Dropped;
                }
            }
        }
        return entries;
    }();
    return table.data();
}

template <typename Entry>
uint32_t DropFrameTimeCode(int32_t n, const Entry* table, const TDropFrameLayout& layout)
{
    // Example for DF30: n = 17982 gives hours 0 and table index 0 (00:00). The minutes become 1 *
    // 10 + 0, so the result is 00:10:00:00.
    const int32_t hours = n / layout.FramesPerHour();
    const int32_t inHour = n % layout.FramesPerHour();
    const uint32_t entry = table[inHour % layout.FramesPerTenMinutes()];
    const uint32_t frames = entry & ((1u << layout.SecondShift) - 1);
    const uint32_t seconds = (entry >> layout.SecondShift) & 63;
    const uint32_t minutes =
        uint32_t(inHour / layout.FramesPerTenMinutes()) * 10 + ((entry >> layout.MinuteShift) & 15);
    return PackTimeCode(uint8_t(hours), uint8_t(minutes), uint8_t(seconds), uint8_t(frames));
}

int32_t DropFrameCount(uint32_t timeCode, const TDropFrameLayout& layout)
{
    const int32_t hh = int32_t(timeCode >> 24), mm = int32_t(timeCode >> 16 & 0xFF);
    const int32_t ss = int32_t(timeCode >> 8 & 0xFF), ff = int32_t(timeCode & 0xFF);
    // Example for DF30: 00:01:00:02 gives 0 + 1800 + 0 * 1798 + 0 + 2 - 2 = 1800, the inverse of
    // the table walk.
    const int32_t blockStart = (hh * 6 + mm / 10) * layout.FramesPerTenMinutes();
    if (mm % 10 == 0)
        return blockStart + ss * layout.Rate + ff;
    return blockStart + layout.FramesPerFirstMinute() + (mm % 10 - 1) * layout.FramesPerOtherMinute() +
        ss * layout.Rate + ff - layout.Dropped;
}

} // namespace

int TimeCodeFramesPerSecond(TTimeCodeMode mode)
{
    switch (mode) {
    case TCM_2997:
    case TCM_30:
        return 30;
    case TCM_20:
        return 20;
    case TCM_24:
        return 24;
    case TCM_50:
        return 50;
    case TCM_5994:
    case TCM_60:
        return 60;
    default:
        // TCM_NONE, TCM_25 and any code outside the list all count at 25.
        return 25;
    }
}

int32_t TimeCodeFramesPerDay(TTimeCodeMode mode)
{
    switch (mode) {
    case TCM_2997:
        // The drop-frame day is 24 * 107892 = 2589408 counts for DF30, fewer than 30 * 86400.
        return 24 * DF30.FramesPerHour();
    case TCM_5994:
        return 24 * DF60.FramesPerHour();
    default:
        return TimeCodeFramesPerSecond(mode) * 86400;
    }
}

void TTimeCodeUtils::FrameToTimeCode(int32_t frame, uint32_t& timeCode)
{
    if (frame < 0) {
        const int32_t perDay = TimeCodeFramesPerDay(FMode);
        // The % truncates toward zero, so for example -1 becomes perDay - 1, the last frame of the
        // day before.
        frame = frame % perDay + perDay;
    }
    if (FMode == TCM_2997) {
        // Each converter caches the shared table pointer, which is why this method is not const.
        if (!FDF30Table)
            FDF30Table = DropFrameTable<uint16_t, DF30>();
        timeCode = DropFrameTimeCode(frame, FDF30Table, DF30);
    } else if (FMode == TCM_5994) {
        if (!FDF60Table)
            FDF60Table = DropFrameTable<uint32_t, DF60>();
        timeCode = DropFrameTimeCode(frame, FDF60Table, DF60);
    } else {
        const int32_t fps = TimeCodeFramesPerSecond(FMode);
        // Hours are not taken modulo 24; the uint8_t cast wraps them at 256.
        const int32_t seconds = frame / fps;
        timeCode = PackTimeCode(
            uint8_t(seconds / 3600), uint8_t(seconds / 60 % 60), uint8_t(seconds % 60), uint8_t(frame % fps));
    }
}

std::string TTimeCodeUtils::TimeCodeToString(uint32_t timeCode)
{
    char text[16];
    // Hours are reduced to a day here only. The longest text, 23:255:255:255, is 14 characters, so
    // it fits in 16 bytes with its terminator.
    std::snprintf(text, sizeof text, "%.2u:%.2u:%.2u:%.2u", (timeCode >> 24) % 24, timeCode >> 16 & 0xFF,
        timeCode >> 8 & 0xFF, timeCode & 0xFF);
    return text;
}

int32_t TTimeCodeUtils::TimeCodeToFrame(uint32_t timeCode) const
{
    if (FMode == TCM_2997)
        return DropFrameCount(timeCode, DF30);
    if (FMode == TCM_5994)
        return DropFrameCount(timeCode, DF60);
    const int32_t hh = int32_t(timeCode >> 24), mm = int32_t(timeCode >> 16 & 0xFF);
    const int32_t ss = int32_t(timeCode >> 8 & 0xFF), ff = int32_t(timeCode & 0xFF);
    // In the plain modes every second holds the same number of frames, so the count is linear in
    // the fields.
    return TimeCodeFramesPerSecond(FMode) * ((hh * 60 + mm) * 60 + ss) + ff;
}

TTimeCodeSequence::TTimeCodeSequence(TTimeCodeUtils& converter)
    : FConverter(converter),
      FRate(uint32_t(TimeCodeFramesPerSecond(converter.GetMode()))),
      FDropped(converter.GetMode() == TCM_2997  ? DF30.Dropped
              : converter.GetMode() == TCM_5994 ? DF60.Dropped
                                                : 0)
{
}
