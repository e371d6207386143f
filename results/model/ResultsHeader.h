#pragma once
// The header values of a result set: what a results file's header says about the analysis, the video,
// the material, the calibration and the limits. The reader decodes them, the result set holds them
// once, the writer encodes them back.
#include <cstdint>
#include <string>

#include "results/model/ResultsTypes.h"
#include "results/model/TimeCodeUtils.h"

// Every value starts at what a result set shows before any header is read (0, False, empty, none; the
// ratio denominators 1). The decoder gives a field that a file's version lacks its older-version value.
struct TResultsFileHeader {
    uint8_t Version = 0; // of the file read; the writer always writes the newest
    uint8_t AnalysisStandard = 0;
    TSourceType SourceType = stNone;
    TAnalysisArea AnalysisArea = aaNone;
    // HeaderFlags
    bool DropFrame = false; // the source runs at 29.97 or 59.94 frames per second
    bool Calibrated = false;
    bool CautionsEnabled = false;
    TCalibrationBars CalibrationBars = cbUnknown;
    bool PartialCalibration = false;
    bool CustomAnalysis = false;
    uint8_t AnalysisAlgorithmVersion = 0; // major in the high nibble, minor in the low
    bool SDLegacyAnalysis = false;
    // StatusWord
    bool BusyWriting = false;
    bool MarkedForDeletion = false;
    TResultsStatus GroupResult = rstNone;
    TResultsStatus MasterResult = rstNone;
    bool SubliminalsAvailable = false;

    int32_t HRatioN = 0, HRatioD = 1, WRatioN = 0, WRatioD = 1;
    double Creation = 0.0;
    std::string UniqueSerialNumber, CustomerName, CompanyName;
    std::string ID_Title, ID_Subtitle, ID_Extra, ID_Tape;
    double Gain = 0.0, CalibOffset = 0.0;
    std::string ApplicationVersion;
    double ChromaGainU = 0.0, ChromaGainV = 0.0, ChromaPhase = 0.0;
    TFrameInterlacing FrameInterlacing = ilUnknown;
    TVideoFormat VideoFormat = vfUnknown;
    uint16_t FrameRate = 0;
    uint16_t FrameWidth = 0, FrameHeight = 0;
    std::string ID_AssetNumber;
    uint32_t FrameTotal = 0;
    uint8_t LumTransitionLimit = 0;
    double LumFlashAreaLimit = 0.0;
    uint8_t RedSaturationLimit = 0;
    double RedFlashAreaLimit = 0.0;
    uint8_t SpatialContrastLimit = 0;
    double SpatialPatternAreaLimit = 0.0;
    uint8_t SpatialPatternBarCountLimit = 0;
    std::string AnalysisName;
    int16_t CropTop = 0, CropBottom = 0, CropLeft = 0, CropRight = 0;
    int16_t CropTop2 = 0, CropBottom2 = 0, CropLeft2 = 0, CropRight2 = 0;
    int16_t CropTop3 = 0, CropBottom3 = 0, CropLeft3 = 0, CropRight3 = 0;
    std::string TabTitle;
    std::string ResultsFilename1, ResultsFilename2, ResultsFilename3;
    TTestType TestType = ttNone;
    uint8_t RedFlashTransitionLimit = 0, ExtendedIgnore = 0, IRE20TransitionLimit = 0, SceneChangeIgnore = 0;
    std::string AnalysisVersionInfo;

    // Derived from the version, the flags and the rate; not stored in the file.
    TTimeCodeMode TimeCodeMode = TCM_25;

    bool operator==(const TResultsFileHeader&) const = default;
};
