#pragma once
// Result sets for the saving tests: a set of one or more streams written by the fixture writers into a
// folder (each stream with small raw pictures and masks on every frame, and its own trace values), a
// stream's header total and a damaged record changed in place, the listing of a folder, and the reading
// back of a saved stream through the reader.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "results/controller/ZebController.h"
#include "results/files/ResultsFileNaming.h"
#include "results/files/ResultsFormat.h"
#include "tests/support/PictureFileWriter.h"
#include "tests/support/ResultsFileWriter.h"

inline constexpr uint16_t SaveTestPictureSize = 8;

// Writes stream Index of a set of TestType named Base (folder and name without extension) with Frames
// frames: luminance Index + 1 tenths on every frame, a raw picture and mask for each. Gives the results
// file's name.
inline std::string WriteSaveTestStream(
    const std::string& Base, TTestType TestType, int32_t Index, uint32_t Frames)
{
    const std::string results = Base + ResultsFileSuffix(TestType, Index) + ".vxr";
    TFixtureResultsFile file;
    file.Header.TestType = TestType;
    file.Header.FrameTotal = Frames;
    file.Header.FrameWidth = SaveTestPictureSize;
    file.Header.FrameHeight = SaveTestPictureSize;
    file.Records = NumberedFixtureRecords(0, Frames);
    TFixturePictureFile pictures, masks;
    pictures.Width = masks.Width = SaveTestPictureSize;
    pictures.Height = masks.Height = SaveTestPictureSize;
    const size_t pixels = size_t(SaveTestPictureSize) * SaveTestPictureSize;
    for (uint32_t i = 0; i < Frames; ++i) {
        pictures.Entries.push_back(FixtureEntry(1, std::vector<uint8_t>(pixels * 3, uint8_t(i * 7))));
        masks.Entries.push_back(FixtureEntry(4, std::vector<uint8_t>(pixels, uint8_t(i % 2 ? 255 : 0))));
    }
    const std::vector<uint64_t> pictureAt = pictures.EntryPositions(), maskAt = masks.EntryPositions();
    for (uint32_t i = 0; i < Frames; ++i) {
        file.Records[i].Luminance = uint8_t(Index + 1);
        file.Records[i].PictureRef = pictureAt[i];
        file.Records[i].MaskRef = maskAt[i];
    }
    file.WriteTo(results);
    pictures.WriteTo(ResultsSiblingName(results, PicturesExtension));
    masks.WriteTo(ResultsSiblingName(results, MaskExtension));
    return results;
}

// Gives a written stream's header the expected frame total Total.
inline void SetSaveTestFrameTotal(const std::string& Results, uint32_t Total)
{
    PatchFixtureWord(Results, ResultsHeaderOffset::FrameTotal, Total);
}

// Damages record Record of a written stream: its frame number is out of sequence, so the reading stops
// before it and leaves the records from there on unread.
inline void DamageSaveTestRecord(const std::string& Results, uint32_t Record)
{
    PatchFixtureWord(Results, FixtureHeaderSize(19) + size_t(Record) * FixtureRecordSize(19), UINT32_MAX);
}

// A written stream opened and read as stream Index of its set, and shown as the main window shows a
// finished set.
inline std::unique_ptr<TZebController> OpenSaveTestStream(const std::string& Results, int32_t Index)
{
    auto stream = std::make_unique<TZebController>(Results, Index);
    if (stream->Open()) {
        stream->ReadNewFrames();
        stream->SetState(zebsViewing);
    }
    return stream;
}

// Every stream of such a set, opened and read; stream i holds Frames[i] frames.
inline std::vector<std::unique_ptr<TZebController>> OpenSaveTestSet(
    const std::string& Base, TTestType TestType, const std::vector<uint32_t>& Frames)
{
    std::vector<std::unique_ptr<TZebController>> streams;
    for (int32_t i = 0; i < ResultsFileCount(TestType); ++i)
        streams.push_back(
            OpenSaveTestStream(WriteSaveTestStream(Base, TestType, i, Frames.at(size_t(i))), i));
    return streams;
}

// A set whose streams all hold Frames frames.
inline std::vector<std::unique_ptr<TZebController>> OpenSaveTestSet(
    const std::string& Base, TTestType TestType, uint32_t Frames)
{
    return OpenSaveTestSet(Base, TestType, std::vector<uint32_t>(size_t(ResultsFileCount(TestType)), Frames));
}

// The names of the files in Folder.
inline std::set<std::string> FolderListing(const std::filesystem::path& Folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder))
        names.insert(entry.path().filename().string());
    return names;
}

// What the reader finds in a saved stream.
struct TSavedStream {
    bool Opened = false;
    int32_t Frames = 0;
    uint32_t FrameTotal = 0; // the expected total its header gives
    std::set<int16_t> Luminances;
    int32_t FramesWithPictures = 0;
};

inline TSavedStream ReadSavedStream(const std::string& ResultsName)
{
    TSavedStream saved;
    TZebController controller(ResultsName, 0);
    saved.Opened = controller.Open();
    if (!saved.Opened)
        return saved;
    controller.ReadNewFrames();
    saved.Frames = controller.GetFrameCount();
    saved.FrameTotal = controller.GetFrameTotal();
    for (int32_t i = 0; i < saved.Frames; ++i) {
        saved.Luminances.insert(controller.GetFrame(i)->Luminance);
        TImageHeader picture;
        if (controller.GetFrameImage(i, picture) == 0)
            ++saved.FramesWithPictures;
    }
    return saved;
}
