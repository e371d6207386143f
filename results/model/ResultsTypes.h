#pragma once
// The enumerations a results file's header stores, shared by the result set, the reader and the writer.
// Each is one byte in memory; a field "taken as stored" may hold a code outside its list.
#include <cstdint>

// The video source (header AnalysisWord byte 1).
enum TSourceType : uint8_t {
    stNone = 0,
    stMovieFile = 1,
    stComposite = 2,
    stSVideo = 3,
    stSDI = 4,
    stBMDComposite = 5,
    stBMDSVideo = 6,
    stBMDSDI = 7,
    stBMDComponent = 8,
    stBMDHDMI = 9,
};

// The analysed area of the picture (header AnalysisWord byte 2).
enum TAnalysisArea : uint8_t {
    aaNone = 0,
    aa43 = 1,
    aa169 = 2,
    aa149 = 3,
    aa43C = 4,
    aa169C = 5,
    aa149C = 6,
    aa43Cutout = 7,
    aaDSTop = 8,
    aaDSBottom = 9,
    aaDSDual = 10,
    aaDSModeA = 11,
    aaDSModeB = 12,
    aaDSModeC = 13,
    aa3DSLeft = 14,
    aa3DSRight = 15,
    aa3DSBottom = 16,
    aa149lb = 17,
};

enum TVideoFormat : uint8_t {
    vfUnknown = 0,
    vf240i = 1,
    vf240p = 2,
    vf288i = 3,
    vf288p = 4,
    vf480i = 5,
    vf480p = 6,
    vf486i = 7,
    vf486p = 8,
    vf576i = 9,
    vf576p = 10,
    vf720i = 11,
    vf720p = 12,
    vf1080i = 13,
    vf1080p = 14,
    vf360i = 15,
    vf360p = 16,
    vf540i = 17,
    vf540p = 18,
};

enum TFrameInterlacing : uint8_t {
    ilUnknown = 0,
    ilProgressive = 1,
    ilTopFieldFirst = 2,
    ilBottomFieldFirst = 3,
    ilAssumedTopFieldFirst = 4,
    ilAssumedBottomFieldFirst = 5,
    ilLegacy = 6, // every file older than version 10
};

// The calibration bars of the source (header flags bits 3-4).
enum TCalibrationBars : uint8_t {
    cbUnknown = 0,
    cb75 = 1,
    cb100 = 2,
    cbTestMode = 3, // never read from a file
};

// The kind of test; it decides how many results files a set has and their names.
enum TTestType : uint8_t {
    ttNone = 0,
    ttCentreCutout = 1,
    tt3DS = 2,
    ttWatershed = 3,
    tt3DMultiTrack = 4,
    tt3DSideBySide = 5,
    ttGame = 6,
};

// A verdict: the header's group and master results, and the verdict of a marked range.
enum TResultsStatus : uint8_t {
    rstNone = 0,
    rstPass = 1,
    rstCaution = 2,
    rstFail = 3,
};

// The hazard mask drawn over the large picture.
enum TZebMask : uint8_t {
    zebmtNone = 0,
    zebmtLumMask = 1,
    zebmtRedMask = 2,
    zebmtSpatialMask = 3,
    zebmtPredLumMask = 4,
    zebmtPredRedMask = 5,
    zebmtPredSpatialMask = 6,
};
