// Pictures and masks that cannot be unpacked, met by the real main window while it steps through the
// frames and replays them: one error box for each damaged file of the set, naming the file, the frame
// and why in the program's own words; the other damaged frames show no picture without a box.
#include "tests/app/CommandWindowFixture.h"

#include "results/files/EntryErrorHook.h"
#include "results/files/ResultsFormat.h"
#include "results/pictures/PictureUtils.h"

#include <QCoreApplication>
#include <QTest>

#include <algorithm>
#include <regex>
#include <set>

namespace {

using namespace std::chrono_literals;

constexpr uint16_t PictureSide = 4;
constexpr size_t RawBytes = PictureSide * PictureSide * 3;
constexpr int32_t SetFrames = 60;

std::vector<uint8_t> Ramp(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 5);
    return bytes;
}

// An entry of each kind of damage, and a good one.
TFixtureEntry GoodEntry() { return FixtureEntry(pfBGR24, Ramp(RawBytes)); }
TFixtureEntry NotZlib() { return FixtureEntry(pfBGR24, std::vector<uint8_t>(40, 9), true); }
TFixtureEntry CutZlib()
{
    std::vector<uint8_t> stream = FixtureZlib(Ramp(RawBytes));
    stream.resize(stream.size() / 2);
    return FixtureEntry(pfBGR24, stream, true);
}
TFixtureEntry NotJpeg()
{
    return FixtureEntry(pfBGR24, {'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'}, false, true);
}

// The box expected for one file: the mask file's or the pictures file's, with the cause it names.
struct TExpectedBox {
    bool Mask;
    std::string Cause;
};

class DamagedPicturesWindow : public CommandWindowTest {
protected:
    // A set of SetFrames frames: the even ones with a picture entry of the kind given, the odd ones with
    // a good picture, and every one with a mask entry of the kind given.
    std::string WriteSet(const std::string& Name, const TFixtureEntry& Picture, const TFixtureEntry& Mask)
    {
        const std::string FileName = Folder.File(Name + ".vxr");
        TFixtureResultsFile File = FixtureSet(SetFrames);
        TFixturePictureFile Pictures, Masks;
        for (TFixturePictureFile* Images : {&Pictures, &Masks}) {
            Images->Width = PictureSide;
            Images->Height = PictureSide;
        }
        for (int32_t Frame = 0; Frame < SetFrames; ++Frame) {
            Pictures.Entries.push_back(Frame % 2 == 0 ? Picture : GoodEntry());
            Masks.Entries.push_back(Mask);
        }
        for (int32_t Frame = 0; Frame < SetFrames; ++Frame) {
            File.Records[Frame].PictureRef = Pictures.EntryPositions()[Frame];
            File.Records[Frame].MaskRef = Masks.EntryPositions()[Frame];
        }
        File.WriteTo(FileName);
        Pictures.WriteTo(ResultsSiblingName(FileName, PicturesExtension));
        Masks.WriteTo(ResultsSiblingName(FileName, MaskExtension));
        return FileName;
    }

    // The timecode of the frame a box names, when it is the box for this file and cause; else empty.
    static std::string FrameNamed(
        const std::string& Text, const std::string& FileName, const TExpectedBox& Box)
    {
        const std::string What = Box.Mask ? "mask" : "picture";
        const std::string Sibling =
            ResultsSiblingName(FileName, Box.Mask ? MaskExtension : PicturesExtension);
        const std::regex Expected("The " + What + R"( of frame (\d\d:\d\d:\d\d:\d\d) in the )" +
            (Box.Mask ? "mask" : "pictures") + " file " + Literal(Sibling) +
            " cannot be shown: " + Literal(Box.Cause) + R"(\. Other damaged )" + What +
            R"(s in this file are left out without a further message\.)");
        std::smatch Match;
        return std::regex_match(Text, Match, Expected) ? Match[1].str() : "";
    }

    static std::string Literal(const std::string& Text)
    {
        static const std::regex Special(R"([.^$|()\[\]{}*+?\\])");
        return std::regex_replace(Text, Special, R"(\$&)");
    }

    // The timecodes of the set's frames, as the strip shows them.
    std::set<std::string> TimeCodesOfTheSet()
    {
        std::set<std::string> TimeCodes;
        for (int32_t Frame = 0; Frame < SetFrames; ++Frame)
            TimeCodes.insert(FormatPackedTimeCode(Current().GetFrame(Frame)->TimeCode));
        return TimeCodes;
    }
};

TEST_F(DamagedPicturesWindow, StepsAndAReplayGiveOneBoxForEachDamagedFile)
{
    const std::string Damaged = "the compressed data is damaged";
    const std::string CutShort = "the compressed data is cut short";
    const struct {
        const char* Name;
        TFixtureEntry Picture;
        TFixtureEntry Mask;
        std::vector<TExpectedBox> Boxes;
    } Cases[] = {
        {"bad_zlib", NotZlib(), GoodEntry(), {{false, Damaged}}},
        {"cut_zlib", CutZlib(), GoodEntry(), {{false, CutShort}}},
        {"not_jpeg", NotJpeg(), GoodEntry(), {{false, "the JPEG data is damaged"}}},
        {"bad_mask", GoodEntry(), NotZlib(), {{true, Damaged}}},
        {"both_bad", CutZlib(), NotZlib(), {{false, CutShort}, {true, Damaged}}},
    };
    for (const auto& Case : Cases) {
        const std::string FileName = WriteSet(Case.Name, Case.Picture, Case.Mask);
        Window->OpenResultsFile(FileName);
        ASSERT_NE(Window->CurrentController(), nullptr) << Case.Name;
        // The (predictive) overlay fetches the frame's mask and those of the second after it.
        Trigger("mitmRedMask");
        ASSERT_EQ(Current().OverlayMask(), zebmtPredRedMask) << Case.Name;

        // Fifteen steps, then a replay of the whole set, passing its end twice.
        for (int Step = 0; Step < 15; ++Step)
            QTest::keyClick(Window->tabcResults, Qt::Key_Right);
        EXPECT_EQ(Current().GetCurrentFrame(), 15) << Case.Name;
        Pauses.clear();
        Window->btnStartReplay->click();
        ASSERT_TRUE(Window->Replaying()) << Case.Name;
        for (int Tick = 0; Tick < 40; ++Tick) {
            Now += 200ms;
            Window->tmrReplayTimer();
        }
        EXPECT_GE(Pauses.size(), 2u) << Case.Name;
        Window->btnStopReplay->click();
        QCoreApplication::processEvents();

        const std::vector<std::string> Texts = Prompter->ErrorTexts();
        ASSERT_EQ(Texts.size(), Case.Boxes.size()) << Case.Name << ": " << (Texts.empty() ? "" : Texts[0]);
        for (const TExpectedBox& Box : Case.Boxes) {
            const auto Shown = std::find_if(Texts.begin(), Texts.end(),
                [&](const std::string& Text) { return !FrameNamed(Text, FileName, Box).empty(); });
            ASSERT_NE(Shown, Texts.end())
                << Case.Name << ": no box for " << Box.Cause << "; first box: " << Texts[0];
            EXPECT_EQ(TimeCodesOfTheSet().count(FrameNamed(*Shown, FileName, Box)), 1u) << *Shown;
        }
        Prompter->Boxes.clear();
    }
}

// While the analyser is still writing, an entry that cannot be unpacked may be one caught in part: no
// box then. Once the writer has finished, the pictures are read again and the damaged file is told once.
TEST_F(DamagedPicturesWindow, AnEntryOfASetStillBeingWrittenIsToldOnceTheWriterHasFinished)
{
    const std::string FileName = WriteSet("live", NotZlib(), GoodEntry());
    PatchFixtureWord(FileName, ResultsHeaderOffset::StatusWord, ResultsStatusFlag::BusyWriting);
    Window->OpenResultsFile(FileName);
    ASSERT_EQ(Current().State(), zebsAnalysing);
    Current().SetCurrentFrame(10);
    Window->UpdateDisplay();
    for (int Step = 0; Step < 4; ++Step)
        QTest::keyClick(Window->tabcResults, Qt::Key_Right);
    QCoreApplication::processEvents();
    ASSERT_EQ(Current().GetCurrentFrame(), 14); // its picture entry is damaged
    EXPECT_TRUE(Prompter->Boxes.empty());

    PatchFixtureWord(FileName, ResultsHeaderOffset::StatusWord, 0);
    for (int Tick = 0; Tick < 8; ++Tick)
        Window->tmrMainTimer();
    QCoreApplication::processEvents();
    ASSERT_EQ(Current().State(), zebsViewing);
    EXPECT_EQ(Prompter->ErrorTexts().size(), 1u);
}

// The reader tells of each damaged file once, so the texts that come while a box waits are few and each
// is the only one of its file: none is dropped. They are shown after the paint, one box after another.
TEST_F(DamagedPicturesWindow, TextsArrivingWhileABoxWaitsAreShownAfterIt)
{
    ReportEntryError("the pictures file's text");
    ReportEntryError("the mask file's text");
    EXPECT_TRUE(Prompter->Boxes.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(Prompter->ErrorTexts(),
        (std::vector<std::string>{"the pictures file's text", "the mask file's text"}));
    ReportEntryError("a later text");
    QCoreApplication::processEvents();
    EXPECT_EQ(Prompter->ErrorTexts().size(), 3u);
}

} // namespace
