#pragma once
// Conversion between frame counts and timecodes (hours, minutes, seconds, frames) for one timecode mode,
// drop-frame counting included, and the "hh:mm:ss:ff" text of a timecode.
#include <cstdint>
#include <string>

// The timecode modes. Any value outside this list converts like TCM_25.
enum TTimeCodeMode : uint8_t {
    TCM_NONE = 0,
    TCM_25 = 1,
    TCM_2997 = 2, // 30 frames nominal, frame numbers 0 and 1 dropped in every minute not divisible by 10
    TCM_30 = 3,
    TCM_20 = 4,
    TCM_24 = 5,
    TCM_50 = 6,
    TCM_5994 = 7, // 60 frames nominal, frame numbers 0 to 3 dropped in every minute not divisible by 10
    TCM_60 = 8,
};

// A packed timecode: as a little-endian u32, hours shl 24 or minutes shl 16 or seconds shl 8 or frames
// (so its bytes are frames, seconds, minutes, hours).
inline constexpr uint32_t PackTimeCode(uint8_t hours, uint8_t minutes, uint8_t seconds, uint8_t frames)
{
    return uint32_t(hours) << 24 | uint32_t(minutes) << 16 | uint32_t(seconds) << 8 | frames;
}

// Frames per second a mode counts with (the nominal rate for the drop-frame modes).
int TimeCodeFramesPerSecond(TTimeCodeMode mode);
// Frame counts in one day of timecode of a mode (fewer than rate x 86400 for the drop-frame modes).
int32_t TimeCodeFramesPerDay(TTimeCodeMode mode);

// Not locked. FrameToTimeCode may build a drop-frame table on its first use; TimeCodeToFrame and
// GetMode read nothing but the mode, so other threads may call those two at the same time.
class TTimeCodeUtils {
public:
    void SetMode(TTimeCodeMode mode) { FMode = mode; }
    TTimeCodeMode GetMode() const { return FMode; }

    // Frame count to packed timecode. Negative counts wrap into the day before (-1 is the last frame of
    // a day); hours are not reduced to a day (they wrap only at 256, the width of their byte).
    void FrameToTimeCode(int32_t frame, uint32_t& timeCode);
    uint32_t FrameToTimeCode(int32_t frame)
    {
        uint32_t timeCode;
        FrameToTimeCode(frame, timeCode);
        return timeCode;
    }
    // "hh:mm:ss:ff", hours reduced to a day.
    static std::string TimeCodeToString(uint32_t timeCode);
    std::string FrameToString(int32_t frame) { return TimeCodeToString(FrameToTimeCode(frame)); }
    // Packed timecode to frame count (the inverse of FrameToTimeCode over one day).
    int32_t TimeCodeToFrame(uint32_t timeCode) const;

private:
    TTimeCodeMode FMode = TCM_25;
    // The drop-frame tables are shared by every converter and built once, on the first conversion that
    // needs them; each converter remembers them after its first look-up.
    const uint16_t* FDF30Table = nullptr;
    const uint32_t* FDF60Table = nullptr;
};

// Converts frame counts that mostly follow one another, as the records of a results file do: a count
// one more than the previous one steps the previous timecode on (no division); any other count goes
// through the converter. The timecodes are the converter's. Takes the converter's mode at construction.
class TTimeCodeSequence {
public:
    explicit TTimeCodeSequence(TTimeCodeUtils& converter);
    uint32_t FrameToTimeCode(int32_t frame)
    {
        const uint32_t timeCode = frame >= 0 && frame == FPrevious + 1 ? Next(FPreviousTimeCode)
                                                                       : FConverter.FrameToTimeCode(frame);
        FPrevious = frame >= 0 ? frame : NoPrevious;
        FPreviousTimeCode = timeCode;
        return timeCode;
    }

private:
    static constexpr int64_t NoPrevious = -2;

    // The timecode of the frame after the one of `timeCode`.
    uint32_t Next(uint32_t timeCode) const
    {
        if ((timeCode & 0xFF) + 1 < FRate)
            return timeCode + 1;
        uint32_t seconds = (timeCode >> 8 & 0xFF) + 1, minutes = timeCode >> 16 & 0xFF,
                 hours = timeCode >> 24;
        uint32_t frames = 0;
        if (seconds == 60) {
            seconds = 0;
            if (++minutes == 60) {
                minutes = 0;
                ++hours; // wraps in its byte, as the converter's hours do
            }
            if (minutes % 10 != 0)
                frames = FDropped;
        }
        return PackTimeCode(uint8_t(hours), uint8_t(minutes), uint8_t(seconds), uint8_t(frames));
    }

    TTimeCodeUtils& FConverter;
    uint32_t FRate;                 // frames per second, nominal for the drop-frame modes
    uint32_t FDropped;              // frame numbers dropped at the start of each minute not divisible by 10
    int64_t FPrevious = NoPrevious; // the last count converted, when it was not negative
    uint32_t FPreviousTimeCode = 0;
};
