// The demonstration set's files: header values of a 576-line 25 fps 3D analysis, and the frames,
// pictures and masks of the demonstration material.
#include "tools/DemoSetWriter.h"

#include <stdexcept>

#include "results/files/ResultsFileNaming.h"
#include "tools/DemoSetContent.h"

namespace demo {
namespace {

// Fills the header that every stream's file carries. Only TabTitle differs between streams, and
// each header lists the short names of all the set's files, its own included.
void DescribeSet(
    TResults& Results, int Stream, TTestType TestType, const std::vector<std::string>& ShortNames)
{
    // Indexed by Stream and read only for a 3D set, where Stream runs from 0 to StreamCount - 1; a
    // single-stream set gets the tab title "Demo" instead.
    static const char* const Titles[StreamCount] = {"Left", "Right", "Bottom"};
    TResultsFileHeader& h = Results.Header();
    h.AnalysisStandard = 0;
    h.SourceType = stMovieFile;
    h.AnalysisArea = aa43;
    h.CautionsEnabled = true;
    h.AnalysisAlgorithmVersion = 0x31;
    h.CompanyName = "Demonstration";
    h.CustomerName = "Demonstration";
    h.ID_Title = "Demonstration material";
    h.ID_Subtitle = "Flashes, red flashes and patterns";
    h.ApplicationVersion = "kzeb_make_demo";
    h.FrameInterlacing = ilProgressive;
    h.VideoFormat = vf576p;
    h.FrameRate = FramesPerSecond;
    h.FrameWidth = 720;
    h.FrameHeight = 576;
    h.WRatioN = 4;
    h.WRatioD = 3;
    h.HRatioN = 1;
    h.HRatioD = 1;
    h.TestType = TestType;
    h.TabTitle = TestType == ttNone ? "Demo" : Titles[Stream];
    h.ResultsFilename1 = ShortNames[0];
    // A single-stream set has one short name, so filenames 2 and 3 keep the header's own values.
    if (ShortNames.size() == StreamCount) {
        h.ResultsFilename2 = ShortNames[1];
        h.ResultsFilename3 = ShortNames[2];
    }
    h.TimeCodeMode = TCM_25;
    // Both the header's mode and the time-code utility's mode are set. AppendFrames converts frame
    // numbers through FTimeCodeUtil, so it must already be in TCM_25 before any frame is added.
    Results.FTimeCodeUtil.SetMode(TCM_25);
    // The pictures file's header gives every picture's size.
    Results.FImageWidth = PictureWidth;
    Results.FImageHeight = PictureHeight;
}

} // namespace

// Works in two passes because DescribeSet needs every stream's short name. The first loop names
// all the files, and only the second describes each set and opens its saver. A saver that reports
// an error ends construction with std::runtime_error.
TDemoSetWriter::TDemoSetWriter(const std::string& Base, bool SingleStream)
{
    const TTestType testType = SingleStream ? ttNone : tt3DS;
    const int streams = SingleStream ? 1 : StreamCount;
    std::vector<std::string> shortNames;
    for (int i = 0; i < streams; ++i) {
        const std::string name = ResultsFileName(Base + ".vxr", ResultsFileSuffix(testType, i), testType);
        // Keeps the text after the last '/'. With no '/', find_last_of returns npos, npos + 1
        // wraps to 0, and the whole name is kept.
        shortNames.push_back(name.substr(name.find_last_of('/') + 1));
        // The saver stays null until the second loop, once every name is known.
        FStreams.push_back({name, std::make_unique<TResults>(), nullptr});
    }
    for (int i = 0; i < streams; ++i) {
        TStream& s = FStreams[size_t(i)];
        DescribeSet(*s.Results, i, testType, shortNames);
        TResultsSaverOptions options;
        options.Compression = 2;
        options.SaveImages = true;
        options.SaveMasks = true;
        bool error = false;
        // The saver receives a raw pointer to this stream's TResults. The TResults lives on the
        // heap under a unique_ptr, so it does not move when FStreams moves its elements.
        s.Saver = std::make_unique<TResultsSaver>(s.FileName, options, s.Results.get(), false, error);
        if (error)
            throw std::runtime_error("cannot create " + s.FileName);
        // Both callbacks capture only the stream index. They rebuild the picture and mask from the
        // frame number whenever the saver asks, so no picture data is kept between writes.
        s.Saver->SetOnGetImage([i](uint32_t Frame) { return FramePicture(int32_t(Frame), i); });
        s.Saver->SetOnGetMaskData(
            [i](int32_t Frame, TImageHeader& Mask, TImageCompressionType& Compressed, uint32_t& DataSize) {
                FrameMask(Frame, i, Mask);
                Compressed = ictNone;
                DataSize = uint32_t(Mask.DataSize());
                return 0;
            });
    }
}

TDemoSetWriter::~TDemoSetWriter() = default;

std::vector<std::string> TDemoSetWriter::FileNames() const
{
    std::vector<std::string> names;
    for (const TStream& s : FStreams)
        names.push_back(s.FileName);
    return names;
}

// Each stream continues from its own GetCount(), so repeated calls extend the material rather than
// restart it. Frame n of stream i always gets FrameValues(n, i). Each stream's frames are added
// and written before the next stream is touched. A failed write throws, leaving later streams
// short.
void TDemoSetWriter::AppendFrames(int32_t Count)
{
    for (size_t i = 0; i < FStreams.size(); ++i) {
        TStream& s = FStreams[i];
        for (int32_t n = 0; n < Count; ++n) {
            const int32_t frame = s.Results->GetCount();
            TResultsFrame record = FrameValues(frame, int(i));
            record.FrameNumber = frame;
            // The material starts at 10:00:00:00.
            record.TimeCode = s.Results->FTimeCodeUtil.FrameToTimeCode(frame + 10 * 3600 * FramesPerSecond);
            s.Results->AddFrame(record);
        }
        if (!s.Saver->WriteFramesCore(0, false, 0))
            throw std::runtime_error("cannot write " + s.FileName);
    }
}

// Finishes the savers in stream order and does not check their results.
void TDemoSetWriter::Finish()
{
    for (TStream& s : FStreams)
        s.Saver->Finish();
}

} // namespace demo
