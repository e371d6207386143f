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
    TakeNames();
    return true;
}

void TZebController::TakeNames()
{
    const TResultsFileHeader& header = FResults->Header();
    FCompanyName = header.CompanyName.empty() ? rsUnknown.Text() : header.CompanyName;
    FAnalysisStandard = header.AnalysisStandard;
    FSourceType = header.SourceType;
    FAnalysisArea = header.AnalysisArea;
    FTabTitle = header.TabTitle;
    FAnalysisName = header.AnalysisName.empty() ? GetStandardName() : header.AnalysisName;
}

void TZebController::ReadNewFrames() { FFileSource->ReadFrames(); }

TZebState TZebController::State() const
{
    switch (FCondition) {
    case TStreamCondition::NotLoaded:
        return zebsIdle;
    case TStreamCondition::Following:
        return zebsAnalysing;
    case TStreamCondition::Finished:
    case TStreamCondition::WriterStopped:
        return zebsViewing;
    case TStreamCondition::MarkedForDeletion:
    case TStreamCondition::AnotherAnalysis:
        break;
    }
    return zebsError;
}

void TZebController::SetState(TZebState Value)
{
    static constexpr TStreamCondition Shown[] = {TStreamCondition::NotLoaded, TStreamCondition::Finished,
        TStreamCondition::Following, TStreamCondition::MarkedForDeletion};
    FCondition = Value < std::size(Shown) ? Shown[Value] : TStreamCondition::MarkedForDeletion;
}

void TZebController::StartWatching()
{
    // The busy bit as read with the records: a writer that finished during the load has not had its
    // last records taken, and is followed until they are.
    FLastFileStamp = FFileSource->StampAtLastRead();
    FLastFrameCount = -1;
    if (NoticedAnotherAnalysis())
        return;
    if (FFileSource->WriterFinishedAtLastRead()) {
        FCondition = TStreamCondition::Finished;
    } else {
        FCondition = TStreamCondition::Following;
        SetCurrentFrame(GetFrameCount() - 1);
    }
}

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

bool TZebController::NoticedAnotherAnalysis()
{
    if (FFileSource->TakeRetoldHeader()) {
        TakeNames();
        FNews.NamesChanged = true;
    }
    if (!FFileSource->ResultsFileReplaced())
        return false;
    FCondition = TStreamCondition::AnotherAnalysis;
    FNeedRefresh = true;
    return true;
}

void TZebController::NoteGrowth(int32_t Count, TFileStamp Stamp)
{
    const auto Now = FClock();
    if (FLastFrameCount >= 0)
        FLongestQuietSpell = std::max(FLongestQuietSpell, Now - FLastGrowthTime);
    FLastFrameCount = Count;
    FLastFileStamp = Stamp;
    FLastGrowthTime = Now;
}

std::chrono::steady_clock::duration TZebController::QuietLimit() const
{
    return std::max<std::chrono::steady_clock::duration>(
        std::chrono::seconds(WriterStopSeconds), 2 * FLongestQuietSpell);
}

void TZebController::UpdateLiveState(bool Finished)
{
    FNeedRefresh = true;
    FCondition = TStreamCondition::Following;
    ReadFollowingTheEnd();
    if (NoticedAnotherAnalysis())
        return;

    // The file changing is growth, not only the frames taken: behind a damaged record the reading
    // stands still while the writer goes on, and such a set is followed for as long as it is written.
    const int32_t Count = GetFrameCount();
    const TFileStamp Stamp = FFileSource->StampAtLastRead();
    if (!Finished && (FLastFrameCount < 0 || Count > FLastFrameCount || Stamp != FLastFileStamp))
        NoteGrowth(Count, Stamp);
    const auto QuietFor = FClock() - FLastGrowthTime;
    const bool Idle = Finished || QuietFor > std::chrono::seconds(LiveIdleSeconds);
    if (FFileSource->WriterFinishedAtLastRead()) {
        if (Idle || int64_t(Count) == int64_t(GetFrameTotal()))
            EndFollowing(TStreamCondition::Finished);
    } else if (Idle && WroteItsExpectedTotal()) {
        // The writer is gone without clearing its busy bit, but after its last frame: the analysis is
        // complete, and its last record is as final as the others.
        FFileSource->ReadAsFinished(true);
        EndFollowing(TStreamCondition::Finished);
    } else if (Finished || QuietFor > QuietLimit()) {
        // Quiet short of its total with its busy bit set: the writer is gone, or pauses. Nothing writes
        // its last records meanwhile, so they are taken, and the set shows as partial until it resumes.
        FFileSource->ReadAsFinished(true);
        EndFollowing(TStreamCondition::WriterStopped);
    }

    if (FCondition != TStreamCondition::AnotherAnalysis && FFileSource->MarkedForDeletion())
        FCondition = TStreamCondition::MarkedForDeletion;
}

bool TZebController::WroteItsExpectedTotal() const
{
    const uint32_t total = GetFrameTotal();
    return total != 0 && FFileSource->WrittenRecords() >= total;
}

void TZebController::EndFollowing(TStreamCondition To)
{
    // The records read while the writer was busy held back the last one, which it might still have been
    // writing, and the one before a damaged record; now every whole record is final. A writer may
    // rewrite the timecodes of its records as it finishes.
    ReadFollowingTheEnd();
    FFileSource->RereadTakenRecords();
    if (NoticedAnotherAnalysis())
        return;
    FLastFileStamp = FFileSource->StampAtLastRead();
    FBusyWhenViewed = FFileSource->BusyWriting();
    // A picture read while the set grew may have been caught before the writer finished it.
    ReadPicturesAgain();
    FCondition = To;
    FNews.WriterStopped = FNews.WriterStopped || To == TStreamCondition::WriterStopped;
    FNeedRefresh = true;
}

void TZebController::WatchFiles()
{
    if (FCondition == TStreamCondition::NotLoaded || FCondition == TStreamCondition::MarkedForDeletion ||
        FCondition == TStreamCondition::AnotherAnalysis)
        return;
    if (FFileSource->ResultsNameHoldsAnotherFile()) {
        FCondition = TStreamCondition::AnotherAnalysis;
        FNeedRefresh = true;
        return;
    }
    const bool Following = FCondition == TStreamCondition::Following;
    // While the set is followed, pictures missing are asked for again anyway; once it is viewed, those
    // written since are read again.
    if (FFileSource->LookForSiblings(!Following)) {
        ReadPicturesAgain();
        FNeedRefresh = true;
    }
    if (Following)
        return;
    // A writer that appends changes the file's stamp; one that sets its busy bit again, or changes its
    // expected total, writes words in place that are read each time, whatever the clock's granularity.
    const TFileStamp Stamp = FFileSource->ResultsFileStamp();
    const bool Written = Stamp != FLastFileStamp;
    const bool Busy = FFileSource->BusyWriting();
    const bool BusyAgain = Busy && !FBusyWhenViewed;
    const bool TotalChanged = FFileSource->FrameTotalInFile() != GetFrameTotal();
    if (!Written && !BusyAgain && !TotalChanged)
        return;
    // Still the same analysis (header texts told anew are taken)? A file that cannot be read in full
    // just now is looked at again next time.
    const bool Same = FFileSource->StillHoldsWhatWasTaken();
    if (NoticedAnotherAnalysis() || !Same)
        return;
    FFileSource->RereadFrameTotal();
    const bool Grew = Stamp.Size > FLastFileStamp.Size;
    FLastFileStamp = Stamp;
    // A writer whose busy bit never went (it stopped short, or went quiet at its total) that writes
    // has resumed.
    if (Grew || BusyAgain || TotalChanged || (Written && Busy))
        FollowAgain();
    else if (FFileSource->MarkedForDeletion())
        FCondition = TStreamCondition::MarkedForDeletion;
    FNeedRefresh = true;
}

void TZebController::FollowAgain()
{
    const auto Now = FClock();
    // A writer that resumed after a pause counts that pause among its own.
    if (FCondition == TStreamCondition::WriterStopped)
        FLongestQuietSpell = std::max(FLongestQuietSpell, Now - FLastGrowthTime);
    FFileSource->ReadAsFinished(false);
    FCondition = TStreamCondition::Following;
    FLastFrameCount = GetFrameCount();
    FLastGrowthTime = Now;
}

uint32_t TZebController::RecordsLeftUnread() const
{
    return State() == zebsViewing ? FFileSource->RecordsLeftAtStop() : 0;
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
