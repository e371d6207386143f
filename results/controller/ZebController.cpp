// The life of one opened result set: creating its result set and reader, opening it, the shown names,
// and following a results file that is still growing.
#include "results/controller/ZebController.h"

#include "results/files/ZebFileSource.h"
#include "settings/ResourceStrings.h"

namespace {

TResourceString rsUnknown{"zebcontroller.rsunknown", "Unknown"};
TResourceString rsUnknownStandard{"zebcontroller.rsunknownstandard", "Unknown Standard"};
TResourceString rsNone{"zebcontroller.rsnone", "None"};
TResourceString rsMovieFile{"zebcontroller.rsmoviefile", "Movie File"};
TResourceString rsComposite{"zebcontroller.rscomposite", "Composite"};
TResourceString rsSVideo{"zebcontroller.rssvideo", "SVideo"};
TResourceString rsSDI{"zebcontroller.rssdi", "SDI"};
TResourceString rsDecklinkComposite{"zebcontroller.rsdecklinkcomposite", "Decklink Composite"};
TResourceString rsDecklinkSVideo{"zebcontroller.rsdecklinksvideo", "Decklink SVideo"};
TResourceString rsDecklinkSDI{"zebcontroller.rsdecklinksdi", "Decklink SDI"};
TResourceString rsDecklinkComponent{"zebcontroller.rsdecklinkcomponent", "Decklink Component"};
TResourceString rsDecklinkHDMI{"zebcontroller.rsdecklinkhdmi", "Decklink HDMI"};
TResourceString rsUnknownSource{"zebcontroller.rsunknownsource", "Unknown Source"};

// Indexed by TSourceType.
const TResourceString* const SourceTypeNames[] = {
    &rsNone,
    &rsMovieFile,
    &rsComposite,
    &rsSVideo,
    &rsSDI,
    &rsDecklinkComposite,
    &rsDecklinkSVideo,
    &rsDecklinkSDI,
    &rsDecklinkComponent,
    &rsDecklinkHDMI,
};

} // namespace

const std::string& ControllerUnknownText() { return rsUnknown.Text(); }

TZebController::TZebController(std::string FileName, int32_t Tag, TMonotonicClock Clock)
    : FClock(std::move(Clock)),
      FResults(std::make_unique<TResults>()),
      FFileSource(std::make_unique<TzebFileSource>(FileName, FResults.get())),
      FCompanyName(rsUnknown.Text()),
      FAnalysisName(rsUnknown.Text()),
      FFileName(std::move(FileName)),
      FTag(Tag)
{
    // The reader's flag, which means nothing (False) until it has read a header; the main window sets
    // the band from the settings after opening.
    FCautionsEnabled = FFileSource->Initialised() && FFileSource->Header().CautionsEnabled;
}

TZebController::~TZebController() = default;

bool TZebController::Open()
{
    if (!FFileSource->Open())
        return false;
    const TResultsFileHeader& header = FResults->Header();
    FCompanyName = header.CompanyName.empty() ? rsUnknown.Text() : header.CompanyName;
    FAnalysisStandard = header.AnalysisStandard;
    FSourceType = header.SourceType;
    FAnalysisArea = header.AnalysisArea;
    FTabTitle = header.TabTitle;
    FAnalysisName = header.AnalysisName.empty() ? GetStandardName() : header.AnalysisName;
    return true;
}

void TZebController::ReadNewFrames() { FFileSource->ReadFrames(); }

void TZebController::ReadFollowingTheEnd()
{
    const int32_t CountBefore = GetFrameCount();
    const bool FollowEnd = FCurrentFrame == CountBefore - 1 || CountBefore < 5;
    ReadNewFrames();
    // A writer may update its expected total in place as it goes.
    FFileSource->RereadFrameTotal();
    if (FollowEnd)
        SetCurrentFrame(GetFrameCount() - 1);
}

void TZebController::UpdateLiveState(bool Finished)
{
    FNeedRefresh = true;
    FState = zebsAnalysing;
    // Read before the frames: once clear, the frames read next include the writer's last one.
    const bool writing = FFileSource->BusyWriting();
    ReadFollowingTheEnd();

    // The file growing is growth, not only the frames taken: behind a damaged record the reading stands
    // still while the writer goes on, and such a set is followed for as long as it is written.
    const int32_t Count = GetFrameCount();
    const TFileStamp Stamp = FFileSource->ResultsFileStamp();
    const auto Now = FClock();
    if (!Finished && (FLastFrameCount < 0 || Count > FLastFrameCount || Stamp != FLastFileStamp)) {
        FLastFrameCount = Count;
        FLastFileStamp = Stamp;
        FLastGrowthTime = Now;
    } else if (Finished || Now - std::chrono::seconds(LiveIdleSeconds) > FLastGrowthTime) {
        if (!writing) {
            EndFollowing();
        } else if (WroteItsExpectedTotal()) {
            // The writer is gone without clearing its busy bit, but after its last frame: the analysis
            // is complete, and its last record is as final as the others.
            FFileSource->ReadAsFinished();
            ReadFollowingTheEnd();
            EndFollowing();
        } else {
            FState = zebsError;
        }
    }

    // A results file cut and rewritten by a new analysis ends this set like a file marked for deletion.
    if (FFileSource->MarkedForDeletion() || FFileSource->ResultsFileReplaced())
        FState = zebsError;
}

bool TZebController::WroteItsExpectedTotal() const
{
    const uint32_t total = GetFrameTotal();
    return total != 0 && FFileSource->WrittenRecords() >= total;
}

void TZebController::FinishFollowing()
{
    // The records read while the writer was busy held back the last one, which it might still have been
    // writing; now every whole record is final.
    ReadFollowingTheEnd();
    EndFollowing();
}

void TZebController::EndFollowing()
{
    // A picture read while the set grew may have been caught before the writer finished it.
    ReadPicturesAgain();
    FState = zebsViewing;
    FNeedRefresh = true;
}

uint32_t TZebController::RecordsLeftUnread() const
{
    return FState == zebsViewing ? FFileSource->RecordsLeftAtStop() : 0;
}

void TZebController::SetOnProgress(std::function<void(double Pos, bool& Cancelled)> OnProgress)
{
    FFileSource->SetOnProgress(std::move(OnProgress));
}

bool TZebController::Initialised() const { return FFileSource->Initialised(); }
std::string TZebController::VideoFormatString() const { return FResults->GetVideoFormatName(); }
bool TZebController::HasMask() const { return FFileSource->HasMask(); }
uint8_t TZebController::ResultsFileVersion() const { return FFileSource->ResultsFileVersion(); }
bool TZebController::SDLegacyAnalysis() const { return FResults->Header().SDLegacyAnalysis; }

std::string TZebController::MaterialTitle() const { return FResults->Header().ID_Title; }
std::string TZebController::MaterialSubtitle() const { return FResults->Header().ID_Subtitle; }
std::string TZebController::MaterialExtra() const { return FResults->Header().ID_Extra; }
std::string TZebController::MaterialTape() const { return FResults->Header().ID_Tape; }
std::string TZebController::MaterialAssetNumber() const { return FResults->Header().ID_AssetNumber; }

// Background saving reads the header under the set's lock, so the material texts change under it.
void TZebController::SetMaterialText(std::string TResultsFileHeader::*Field, std::string Value)
{
    const auto guard = FResults->LockGuard();
    FResults->Header().*Field = std::move(Value);
}
void TZebController::SetMaterialTitle(std::string Value)
{
    SetMaterialText(&TResultsFileHeader::ID_Title, std::move(Value));
}
void TZebController::SetMaterialSubtitle(std::string Value)
{
    SetMaterialText(&TResultsFileHeader::ID_Subtitle, std::move(Value));
}
void TZebController::SetMaterialExtra(std::string Value)
{
    SetMaterialText(&TResultsFileHeader::ID_Extra, std::move(Value));
}
void TZebController::SetMaterialTape(std::string Value)
{
    SetMaterialText(&TResultsFileHeader::ID_Tape, std::move(Value));
}
void TZebController::SetMaterialAssetNumber(std::string Value)
{
    SetMaterialText(&TResultsFileHeader::ID_AssetNumber, std::move(Value));
}

std::string TZebController::GetStandardName() const
{
    switch (FAnalysisStandard) {
    case 0:
        return "Ofcom (ITU)";
    case 1:
        return "ZEB-NG";
    case 3:
        return "Japan NAB 2006";
    case 4:
        return "ZEB-NG_DS";
    default:
        return rsUnknownStandard.Text();
    }
}

std::string TZebController::GetSourceTypeName() const
{
    constexpr std::size_t Known = std::size(SourceTypeNames);
    return FSourceType < Known ? SourceTypeNames[FSourceType]->Text() : rsUnknownSource.Text();
}

uint8_t TZebController::GetAnalysisAlgorithmVersion() const
{
    return FResults->Header().AnalysisAlgorithmVersion;
}
TTimeCodeMode TZebController::GetTimeCodeMode() const { return FResults->Header().TimeCodeMode; }
TTimeCodeUtils& TZebController::GetTimeCodeUtil() const { return FFileSource->TimeCodeUtil(); }
TResultsStatus TZebController::GroupResult() const { return FResults->Header().GroupResult; }
bool TZebController::SubliminalsAvailable() const { return FResults->Header().SubliminalsAvailable; }
bool TZebController::IsWriting() const { return FFileSource->BusyWriting(); }
