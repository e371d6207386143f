// The main window's user-visible texts.
#include "app/MainTexts.h"

// Each text pairs a dotted key under "main." with its English text. This title also heads the
// window, where a space and the version text follow it.
TResourceString rsApplicationTitle{"main.rsapplicationtitle", "KorvanZeb Viewer"};
// Titles every error box that ShowError opens.
TResourceString rsErrorTitle{"main.rserrortitle", "Error"};
// The first status panel shows this at start, and each tab's first status text is set to it when
// the viewer is set up.
TResourceString rsNoResultsLoaded{"main.rsnoresultsloaded", "No Results Loaded"};
TResourceString rsLoadingResults{"main.rsloadingresults", "Loading Results..."};
// The %s takes one text argument.
TResourceString rsAnalysedWithLicence{"main.rsanalysedwithlicence", "Analysed with Licence: %s"};
// The %s takes one text argument.
TResourceString rsErrorLoadingFile{"main.rserrorloadingfile", "Error loading file: %s"};
TResourceString rsErrorReadingResultsFile{"main.rserrorreadingresultsfile", "Error reading results file."};
TResourceString rsNoVxrForVxp{
    "main.rsnovxrforvxp", "Corresponding VXR results file for this VXP file is not present"};
TResourceString rsNoVxrForVxm{
    "main.rsnovxrforvxm", "Corresponding VXR results file for this VXM file is not present"};
TResourceString rsCloseTabQuestion{
    "main.rsclosetabquestion", "Are you sure you want to close the current tab?"};
TResourceString rsAnalysisTerminated{
    "main.rsanalysisterminated", "Analysis terminated unexpectedly, results closed."};
// Takes three arguments in this order: a file name for %s, then two integers for the two %d marks,
// the frame where reading stopped and the count of records left unread.
TResourceString rsRecordsLeftUnread{"main.rsrecordsleftunread",
    "The results file %s is damaged: reading stopped at frame %d, and %d records from there on were left "
    "unread. The results shown are partial."};
// Takes a file name for %s, then a frame number for %d.
TResourceString rsWriterStopped{
    "main.rswriterstopped", "The analysis writing %s stopped at frame %d; the results shown are partial."};
// Takes the file name for %s.
TResourceString rsAnotherAnalysis{
    "main.rsanotheranalysis", "The results file %s now holds another analysis; it is shown from its start."};
TResourceString rsViewResult{"main.rsviewresult", "View Result"};
// A file dialog filter: the description before the bar, the pattern after it, so only names ending
// in .vxr are listed.
TResourceString rsResultsFilter{"main.rsresultsfilter", "KorvanZeb Results Files|*.vxr"};
// The three page captions go onto the grid page control in this order: summary, advanced, overall.
TResourceString rsAnalysisSummary{"main.rsanalysissummary", "Analysis Summary"};
TResourceString rsTabSummary{"main.rstabsummary", "Tab Summary"};
// Keys of this form name a component and its property, unlike the main.rs keys above.
TResourceString rsAdvancedInformation{"main.advancedsheet.caption", "Advanced Information"};
TResourceString rsCompleteSummary{"main.overallsheet.caption", "Complete Summary"};
// The current-source label starts with this text, but ConfigureViewerLayout hides that label.
TResourceString rsCurrentSourceNone{"main.lblcurrentsource.caption", "Current Source: None"};
TResourceString rsShowCautionBand{"main.rsshowcautionband", "Show Caution Band"};
TResourceString rsHideCautionBand{"main.rshidecautionband", "Hide Caution Band"};
TResourceString rsTrafficPass{"main.rspass", "PASS"};
TResourceString rsTrafficCaution{"main.rscaution", "CAUTION"};
TResourceString rsTrafficFail{"main.rsfail", "FAIL"};
// Caption of btnCancelLoad, which is created hidden.
TResourceString rsCancel{"main.btncancelload.caption", "Cancel"};
// Caption of GroupBox2, which is created disabled and hidden.
TResourceString rsAnalysisControls{"main.groupbox2.caption", "Analysis Controls"};
// The hints below become tooltips: CreateSpeedButton sets one on each speed button, and
// CreateViewOn sets one on each view given a non-empty hint.
TResourceString rsHintStartReplay{"main.btnstartreplay.hint", "Start replay"};
TResourceString rsHintStopReplay{"main.btnstopreplay.hint", "Stop replay"};
TResourceString rsHintReplay1Sec{
    "main.btnreplay1sec.hint", "Replay one second before and after current cursor position"};
TResourceString rsHintReplayRegion{"main.btnreplayregion.hint", "Replay marked region"};
TResourceString rsHintZoomOut{"main.btnzoomout.hint", "Zoom out"};
TResourceString rsHintZoomIn{"main.btnzoomin.hint", "Zoom in"};
TResourceString rsHintScreenshot{"main.btnscreenshot.hint", "Take screenshot"};
// The tooltip of the whole traffic-light panel, not of its picture or label alone.
TResourceString rsHintTrafficLight{"main.pnltrafficlight.hint", "Overall status for the current analyses"};
TResourceString rsHintLinkTabs{"main.btnlinktabs.hint", "Link tabs"};
TResourceString rsHintOpenFile{"main.btnopenfile.hint", "Open results file..."};
TResourceString rsHintCloseFile{"main.btnclosefile.hint", "Close current tab"};
TResourceString rsHintPrevCaution{"main.btnprevcaution.hint", "Go back to previous caution"};
TResourceString rsHintNextCaution{"main.btnnextcaution.hint", "Advance to next caution"};
TResourceString rsHintPrevFailure{"main.btnprevfailure.hint", "Go back to previous failure"};
TResourceString rsHintNextFailure{"main.btnnextfailure.hint", "Advance to next failure"};
// These view hints have keys that follow their texts, not the member names.
TResourceString rsHintFrameSequence{"main.rsframesfromanalysedmovie", "Frames from the analysed movie"};
TResourceString rsHintLiveVideo{"main.rslivevideo", "Live video"};
TResourceString rsHintScrollBar{"main.rsdragtomovecursor", "Drag to move cursor"};
TResourceString rsHintSummaryGrid{
    "main.rsoverallinformation", "Overall information for the current video source"};
TResourceString rsHintAdvancedGrid{
    "main.rsadvancedinformation", "Advanced information for the currently highlighted frame"};
TResourceString rsHintOverallGrid{
    "main.rscompleteinformation", "Complete information for the set of analyses"};
TResourceString rsThereAreNoResultsCurrentl{
    "main.rstherearenoresultscurrentl", "There are no results currently loaded."};
