// The watch puts a pictures or mask file that appears late, or another one renamed over it, in place
// while other threads (background saving) read entries of the same set: every reader sees no file,
// then the first file's bytes, then the second's, never a mix, a failure or a step back.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "results/controller/ZebController.h"
#include "results/files/ResultsFileNaming.h"
#include "results/files/ZebFileSource.h"
#include "tests/support/PictureFileWriter.h"
#include "tests/support/ResultsFileWriter.h"
#include "tests/support/TempDirectory.h"

namespace {

constexpr uint32_t SetFrames = 4;
constexpr uint16_t PictureSide = 8;
constexpr int32_t ReaderCount = 2;

// What a reader got for one entry. From NoFile on, in the order the watch lets them appear: a reader
// may see each only after the ones before it, and nothing below NoFile.
enum TSeen : int {
    Unexpected = -2, // any other result, or other bytes
    NothingYet = -1,
    NoFile = 0,    // -2: no pictures (mask) file
    FirstFile = 1, // the entry's bytes as the first file holds them
    SecondFile = 2 // as the file renamed over it holds them
};

// For the failure message.
std::string InWords(TSeen Seen)
{
    switch (Seen) {
    case Unexpected:
        return "another result";
    case NothingYet:
        return "nothing";
    case NoFile:
        return "no file";
    case FirstFile:
        return "the first file's bytes";
    case SecondFile:
        return "the second file's bytes";
    }
    return "?";
}

// A pictures or mask file with one picture per frame, all of one size, so that every version of it
// keeps its entries where the records point. Shade tells the versions and the frames apart.
TFixturePictureFile PicturesOfShade(uint8_t Shade)
{
    TFixturePictureFile File;
    File.Width = File.Height = PictureSide;
    for (uint32_t Frame = 0; Frame < SetFrames; ++Frame) {
        File.Entries.push_back(FixtureEntry(
            pfBGR24, FixtureSolidPicture(MakeColour(Shade, uint8_t(Frame), 0), PictureSide, PictureSide)));
    }
    return File;
}

// One kind of entry (pictures or masks) as a reader follows it.
struct TEntryKind {
    TFixturePictureFile First, Second;
    std::function<int32_t(TzebFileSource&, int32_t, TImageHeader&, TImageCompressionType&, uint32_t&)> Read;
};

// Threads that read every frame's picture and mask over and over until they are stopped. Each notes
// the latest thing it saw of each kind; at a result that fits none, or comes before one it has already
// seen, it notes that and stops.
class TEntryReaders {
public:
    TEntryReaders(TzebFileSource& Source, const std::array<TEntryKind, 2>& Kinds, int32_t Count)
    {
        for (int32_t i = 0; i < Count; ++i) {
            auto& Reader = *FReaders.emplace_back(std::make_unique<TReader>());
            Reader.Thread = std::thread([this, &Reader, &Source, &Kinds] { Run(Reader, Source, Kinds); });
        }
    }
    ~TEntryReaders() { StopAndJoin(); }
    TEntryReaders(const TEntryReaders&) = delete;
    TEntryReaders& operator=(const TEntryReaders&) = delete;

    // Waits until every reader has seen at least Wanted of both kinds; false at once when one has
    // stopped at a wrong result. The time limit only ends a hang: the readers get there within a few
    // rounds of reading.
    bool EveryOneHasSeen(TSeen Wanted) const
    {
        const auto GiveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        for (;;) {
            bool Arrived = true;
            for (const auto& Reader : FReaders) {
                if (Reader->Failed.load())
                    return false;
                Arrived = Arrived && Reader->Latest[0].load() >= Wanted && Reader->Latest[1].load() >= Wanted;
            }
            if (Arrived)
                return true;
            if (std::chrono::steady_clock::now() > GiveUp)
                return false;
            std::this_thread::yield();
        }
    }

    // Stops the readers and gives the wrong results they stopped at.
    std::vector<std::string> StopAndJoin()
    {
        FStop = true;
        std::vector<std::string> Wrong;
        for (const auto& Reader : FReaders) {
            if (Reader->Thread.joinable())
                Reader->Thread.join();
            if (Reader->Failed)
                Wrong.push_back(Reader->Wrong);
        }
        return Wrong;
    }

private:
    struct TReader {
        std::array<std::atomic<TSeen>, 2> Latest{NothingYet, NothingYet};
        std::atomic<bool> Failed{false};
        std::string Wrong; // set before Failed
        std::thread Thread;
    };

    void Run(TReader& Reader, TzebFileSource& Source, const std::array<TEntryKind, 2>& Kinds) const
    {
        while (!FStop.load()) {
            for (size_t Kind = 0; Kind < Kinds.size(); ++Kind) {
                for (uint32_t Frame = 0; Frame < SetFrames; ++Frame) {
                    if (!Note(Reader, Kind, Frame, Classify(Source, Kinds[Kind], Frame)))
                        return;
                }
            }
        }
    }

    static TSeen Classify(TzebFileSource& Source, const TEntryKind& Kind, uint32_t Frame)
    {
        TImageHeader Image;
        TImageCompressionType Compressed;
        uint32_t DataSize = 0;
        const int32_t Result = Kind.Read(Source, int32_t(Frame), Image, Compressed, DataSize);
        if (Result == -2)
            return NoFile;
        if (Result != 0 || Compressed != ictNone)
            return Unexpected;
        const std::vector<uint8_t> Bytes(Image.Data(), Image.Data() + DataSize);
        if (Bytes == Kind.First.Entries[Frame].Data)
            return FirstFile;
        if (Bytes == Kind.Second.Entries[Frame].Data)
            return SecondFile;
        return Unexpected;
    }

    // False for a wrong result, which is then noted.
    static bool Note(TReader& Reader, size_t Kind, uint32_t Frame, TSeen Seen)
    {
        const TSeen Before = Reader.Latest[Kind].load();
        if (Seen >= Before) {
            Reader.Latest[Kind] = Seen;
            return true;
        }
        Reader.Wrong = (Kind == 0 ? "picture " : "mask ") + std::to_string(Frame) + ": " + InWords(Seen) +
            " after " + InWords(Before);
        Reader.Failed = true;
        return false;
    }

    std::atomic<bool> FStop{false};
    std::vector<std::unique_ptr<TReader>> FReaders;
};

TEST(SiblingsAppearingUnderReaders, ReadersSeeNoFileThenTheWrittenOneThenTheOneRenamedOverIt)
{
    const std::array<TEntryKind, 2> Kinds{
        TEntryKind{PicturesOfShade(10), PicturesOfShade(20), &TzebFileSource::GetImageData},
        TEntryKind{PicturesOfShade(30), PicturesOfShade(40), &TzebFileSource::GetMaskData},
    };
    TTempDirectory Dir;
    const std::string Name = Dir.File("late.vxr");
    const std::array<std::string, 2> SiblingNames{
        ResultsSiblingName(Name, PicturesExtension), ResultsSiblingName(Name, MaskExtension)};
    TFixtureResultsFile File;
    File.Records = NumberedFixtureRecords(0, SetFrames);
    for (uint32_t Frame = 0; Frame < SetFrames; ++Frame) {
        File.Records[Frame].PictureRef = Kinds[0].First.EntryPositions()[Frame];
        File.Records[Frame].MaskRef = Kinds[1].First.EntryPositions()[Frame];
    }
    File.WriteTo(Name);
    TZebController Controller(Name, 0);
    ASSERT_TRUE(Controller.Open());
    Controller.ReadNewFrames();
    Controller.StartWatching();
    ASSERT_EQ(Controller.Condition(), TStreamCondition::Finished);

    TEntryReaders Readers(Controller.FileSource(), Kinds, ReaderCount);
    EXPECT_TRUE(Readers.EveryOneHasSeen(NoFile));

    // Each step puts its files at their names, then watches a few times: the first watch takes them
    // (the pictures read before are read again), the others find nothing new.
    const auto WatchAfter = [&](const std::function<void(size_t Kind)>& PutFile, TSeen Expected) {
        for (size_t Kind = 0; Kind < Kinds.size(); ++Kind)
            PutFile(Kind);
        const uint32_t Generation = Controller.PicturesGeneration();
        Controller.SetNeedRefresh(false);
        Controller.WatchFiles();
        EXPECT_NE(Controller.PicturesGeneration(), Generation) << "waiting for " << InWords(Expected);
        EXPECT_TRUE(Controller.NeedRefresh()) << "waiting for " << InWords(Expected);
        for (int Again = 0; Again < 3; ++Again) {
            Controller.SetNeedRefresh(false);
            Controller.WatchFiles();
            EXPECT_FALSE(Controller.NeedRefresh()) << "waiting for " << InWords(Expected);
        }
        EXPECT_TRUE(Readers.EveryOneHasSeen(Expected)) << "waiting for " << InWords(Expected);
        EXPECT_EQ(Controller.Condition(), TStreamCondition::Finished);
        EXPECT_TRUE(Controller.HasMask());
    };
    WatchAfter([&](size_t Kind) { Kinds[Kind].First.WriteTo(SiblingNames[Kind]); }, FirstFile);
    WatchAfter(
        [&](size_t Kind) {
            const std::string Written = SiblingNames[Kind] + ".new";
            Kinds[Kind].Second.WriteTo(Written);
            ASSERT_EQ(std::rename(Written.c_str(), SiblingNames[Kind].c_str()), 0);
        },
        SecondFile);

    EXPECT_EQ(Readers.StopAndJoin(), std::vector<std::string>{});
}

} // namespace
