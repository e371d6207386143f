// The save-results dialog: layout, enable rules, the number edits' key rule, and the save itself.
#include "app/forms/SaveResultsForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "app/MainTexts.h"
#include "app/Prompter.h"
#include "app/QtText.h"
#include "app/forms/GroupClientArea.h"
#include "results/controller/ZebController.h"
#include "settings/ResourceStrings.h"
#include "settings/TextFormat.h"

namespace {

TResourceString rsSaveResultsAs{"saveresults.rssaveresultsas", "Save results as..."};
TResourceString rsAlreadyExistsDoYouWa{
    "saveresults.rsalreadyexistsdoyouwa", "%s already exists. Do you want to replace it?"};
TResourceString rsCouldNotFindSourceRe{
    "saveresults.rscouldnotfindsourcere", "Error creating autosave results file."};
TResourceString rsErrorWhilstSaving{"saveresults.rserrorwhilstsaving", "Error(s) whilst saving: %s"};
TResourceString rsNoImages{"saveresults.rsnoimages", "No Images"};
TResourceString rsSomeImages{"saveresults.rssomeimages", "Some Images"};
TResourceString rsAllImages{"saveresults.rsallimages", "All Images"};
TResourceString rsTargetIsASource{
    "saveresults.rstargetisasource", "%s belongs to the result set being saved. Please choose another name."};
TResourceString rsStreamNotLoaded{"saveresults.rsstreamnotloaded",
    "Not every stream of this result set is loaded, so the set cannot be saved."};
// The overwrite question when more than one existing file would be replaced, and when existing files
// would be deleted (with or without others replaced).
TResourceString rsAlreadyExistDoYouWant{
    "saveresults.rsalreadyexistdoyouwant", "%s already exist. Do you want to replace them?"};
TResourceString rsWillBeDeleted{"saveresults.rswillbedeleted",
    "%s will be deleted, so that no older file is taken for part of the new set. Do you want to go on?"};
TResourceString rsWillBeReplacedAndDeleted{"saveresults.rswillbereplacedanddeleted",
    "%s will be replaced, and %s will be deleted so that no older file is taken for part of the new set. "
    "Do you want to go on?"};
// What became of each stream, one line per stream, when a save failed or left a stream out.
TResourceString rsStreamWritten{"saveresults.rsstreamwritten", "%s: written completely."};
TResourceString rsStreamNoFrames{
    "saveresults.rsstreamnoframes", "%s: no frames in the chosen range, so no file was written."};
TResourceString rsStreamFailed{"saveresults.rsstreamfailed", "%s: %s"};
TResourceString rsStreamStopped{"saveresults.rsstreamstopped", "%s: stopped before it was complete."};
TResourceString rsSaveRemoved{"saveresults.rssaveremoved",
    "The files this save wrote were removed, so that no incomplete set is left."};
// Before a save of streams whose reading stopped at a damaged record.
TResourceString rsCopyHoldsRecordsRead{"saveresults.rscopyholdsrecordsread",
    "Not every record of %s could be read: the reading stopped at a damaged record. The saved copy holds "
    "only the records that could be read, and shows as partial results."};

TResourceString rsCaption{"saveresults.tfrmsaveresults.caption", "Save Results As..."};
TResourceString rsIncludeImages{"saveresults.rgincludeimages.caption", "Include images"};
TResourceString rsSomeImagesGroup{"saveresults.gbsomeimages.caption", "Some Images"};
TResourceString rsSecondsBeforeAfter{"saveresults.label2.caption", "seconds before and after"};
TResourceString rsFailures{"saveresults.rbtnfailures.caption", "failures"};
TResourceString rsCautions{"saveresults.rbtncautions.caption", "cautions"};
TResourceString rsFramesAroundTransitions{"saveresults.label3.caption", "frames around transitions"};
TResourceString rsOnlyIfFail{"saveresults.chkonlyiffail.caption", "Only if material fails"};
TResourceString rsCancelButton{"saveresults.btncancel.caption", "Cancel"};
TResourceString rsSaveAsButton{"saveresults.btnsaveas.caption", "Save As..."};

constexpr int ClientWidth = 615, ClientHeight = 184;
constexpr int SaveLoopIntervalMs = 20;

// The whole-number value of an edit; Default when it holds none (empty, too large, negative).
int32_t EditValue(const QLineEdit* Edit, int32_t Default)
{
    bool valid = false;
    const int value = Edit->text().toInt(&valid);
    return valid && value >= 0 ? value : Default;
}

QLabel* SmallIcon(QWidget* Parent, int Left, int Top)
{
    auto* icon = new QLabel(Parent);
    icon->resize(16, 16);
    PlaceInClientArea(icon, Left, Top);
    icon->setPixmap(Parent->style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(16, 16));
    return icon;
}

QLabel* Label(QWidget* Parent, const TResourceString& Text, int Left, int Top)
{
    auto* label = new QLabel(Q(Text), Parent);
    PlaceInClientArea(label, Left, Top);
    label->adjustSize();
    return label;
}

QLineEdit* NumberEdit(QWidget* Parent, const char* Text, int Left, int Top)
{
    auto* edit = new QLineEdit(QString::fromLatin1(Text), Parent);
    edit->resize(54, 22);
    PlaceInClientArea(edit, Left, Top);
    return edit;
}

// Tab enters a group of choices on its checked one, so that a Space there keeps the choice: only the
// checked choice takes the focus by Tab (the others still by a click). Qt lets Tab in on the choice that
// had the focus last (at first the group's first one), also one clicked beside its caption, which leaves
// it unchecked; so the rule is applied again whenever the choice changes or the focus leaves a choice.
void TabEntersOnTheCheckedChoice(const QList<QAbstractButton*>& Choices)
{
    const auto followTheChoice = [Choices] {
        for (QAbstractButton* choice : Choices)
            choice->setFocusPolicy(choice->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    for (QAbstractButton* choice : Choices)
        QObject::connect(choice, &QAbstractButton::toggled, choice, followTheChoice);
    QObject::connect(
        qApp, &QApplication::focusChanged, Choices.front(), [Choices, followTheChoice](QWidget* Old) {
            if (Choices.contains(qobject_cast<QAbstractButton*>(Old)))
                followTheChoice();
        });
    followTheChoice();
}

// Tab visits Components in this order.
void SetTabOrder(std::initializer_list<QWidget*> Components)
{
    for (auto next = std::next(Components.begin()); next != Components.end(); ++next)
        QWidget::setTabOrder(*std::prev(next), *next);
}

std::string FileNameOnly(const std::string& Path) { return std::filesystem::path(Path).filename().string(); }

std::string JoinedFileNames(const std::vector<std::string>& Paths)
{
    std::string names;
    for (const std::string& path : Paths) {
        if (!names.empty())
            names += ", ";
        names += FileNameOnly(path);
    }
    return names;
}

// The one question before existing files are replaced or deleted.
std::string OverwriteQuestion(const TExistingTargets& Existing)
{
    const std::string replaced = JoinedFileNames(Existing.Replaced);
    const std::string deleted = JoinedFileNames(Existing.Deleted);
    if (Existing.Deleted.empty())
        return FormatText(
            Existing.Replaced.size() == 1 ? rsAlreadyExistsDoYouWa : rsAlreadyExistDoYouWant, {replaced});
    if (Existing.Replaced.empty())
        return FormatText(rsWillBeDeleted, {deleted});
    return FormatText(rsWillBeReplacedAndDeleted, {replaced, deleted});
}

// One line per stream on what became of it.
std::string StreamLines(const TSaveReport& Report)
{
    std::string lines;
    for (const TStreamReport& stream : Report.Streams) {
        const std::string name = FileNameOnly(stream.FileName);
        if (!lines.empty())
            lines += '\n';
        switch (stream.Outcome) {
        case TStreamOutcome::Written:
            lines += FormatText(rsStreamWritten, {name});
            break;
        case TStreamOutcome::NoFramesInRange:
            lines += FormatText(rsStreamNoFrames, {name});
            break;
        case TStreamOutcome::Failed:
            lines += FormatText(rsStreamFailed, {name, stream.ErrorText});
            break;
        case TStreamOutcome::Stopped:
            lines += FormatText(rsStreamStopped, {name});
            break;
        }
    }
    return lines;
}

} // namespace

bool SaveEditKeyPasses(int QtKey)
{
    return QtKey == Qt::Key_Backspace || QtKey == Qt::Key_Tab || QtKey == Qt::Key_Backtab ||
        (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9);
}

TfrmSaveResults::TfrmSaveResults(QWidget* Owner, TPrompter& Prompter)
    : QDialog(Owner),
      FPrompter(Prompter)
{
    CreateComponents();
    rgIncludeImagesClick();
    // Key preview: the form sees every key pressed in it before the focused component.
    qApp->installEventFilter(this);
}

TfrmSaveResults::~TfrmSaveResults() = default;

void TfrmSaveResults::CreateComponents()
{
    setObjectName(QStringLiteral("frmSaveResults"));
    setWindowTitle(Q(rsCaption));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(ClientWidth, ClientHeight);

    // Under the image choice, which it overlaps: the check box shows below the choice's items. It draws
    // no frame, whose top would run through the choice's last item.
    GroupBox2 = new QWidget(this);
    GroupBox2->setGeometry(12, 96, 219, 80);
    chkOnlyIfFail = new QCheckBox(Q(rsOnlyIfFail), GroupBox2);
    chkOnlyIfFail->move(6, 40);

    rgIncludeImages = new QGroupBox(Q(rsIncludeImages), this);
    rgIncludeImages->setGeometry(6, 8, 232, 128);
    rgIncludeImagesItems = new QButtonGroup(this);
    const TResourceString* items[] = {&rsNoImages, &rsSomeImages, &rsAllImages};
    for (int i = 0; i < 3; ++i) {
        auto* item = new QRadioButton(Q(*items[i]), rgIncludeImages);
        item->setGeometry(12, 24 + 32 * i, 210, 24);
        rgIncludeImagesItems->addButton(item, i);
    }
    rgIncludeImagesItems->button(piSomeImages)->setChecked(true);
    // Also when an arrow key moves the choice.
    connect(rgIncludeImagesItems, &QButtonGroup::idToggled, this, [this](int, bool Checked) {
        if (Checked)
            rgIncludeImagesClick();
    });

    gbSomeImages = new QGroupBox(Q(rsSomeImagesGroup), this);
    gbSomeImages->setGeometry(246, 8, 360, 128);
    imAutoSaveLocation1 = SmallIcon(gbSomeImages, 22, 8);
    edtBeforeAfterFail = NumberEdit(gbSomeImages, "1", 48, 6);
    Label2 = Label(gbSomeImages, rsSecondsBeforeAfter, 112, 9);
    rbtnFailures = new QRadioButton(Q(rsFailures), gbSomeImages);
    PlaceInClientArea(rbtnFailures, 112, 30);
    rbtnCautions = new QRadioButton(Q(rsCautions), gbSomeImages);
    PlaceInClientArea(rbtnCautions, 214, 30);
    rbtnCautions->setChecked(true);
    imAutoSaveLocation2 = SmallIcon(gbSomeImages, 22, 78);
    edtFrames = NumberEdit(gbSomeImages, "3", 48, 73);
    Label3 = Label(gbSomeImages, rsFramesAroundTransitions, 112, 78);
    for (QWidget* hidden : {static_cast<QWidget*>(imAutoSaveLocation2), static_cast<QWidget*>(edtFrames),
             static_cast<QWidget*>(Label3)})
        hidden->hide();

    btnCancel =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), Q(rsCancelButton), this);
    btnCancel->setGeometry(392, 152, 92, 24);
    btnCancel->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    btnSaveAs = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), Q(rsSaveAsButton), this);
    btnSaveAs->setGeometry(498, 152, 108, 24);
    btnSaveAs->setDefault(true);
    connect(btnSaveAs, &QPushButton::clicked, this, [this] {
        try {
            btnSaveAsClick();
        } catch (const std::exception& error) {
            FJob.reset(); // stops and waits for the threads already started
            ShowError(error.what());
        }
    });

    // Below the client area until a save starts and the form grows to show it.
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(12, 200, 594, 20);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);

    // Tab follows the layout's reading order, top to bottom and left to right: the image choice, the box
    // beside it (its number edit, then the failures or cautions choice below that), the check box below
    // the two, then the buttons.
    TabEntersOnTheCheckedChoice(rgIncludeImagesItems->buttons());
    TabEntersOnTheCheckedChoice({rbtnFailures, rbtnCautions});
    SetTabOrder({rgIncludeImagesItems->button(piNoImages), rgIncludeImagesItems->button(piSomeImages),
        rgIncludeImagesItems->button(piAllImages), edtBeforeAfterFail, rbtnFailures, rbtnCautions, edtFrames,
        chkOnlyIfFail, btnCancel, btnSaveAs});
}

void TfrmSaveResults::SetSourceCount(int Count) { FSources.resize(size_t(std::max(Count, 0))); }

void TfrmSaveResults::SetSource(int Index, TSaveStream Stream)
{
    FSources.at(size_t(Index)) = std::move(Stream);
}

void TfrmSaveResults::SetFrameRange(int32_t First, int32_t Last)
{
    FFirstFrame = First;
    FLastFrame = Last;
}

void TfrmSaveResults::rgIncludeImagesClick()
{
    const int item = rgIncludeImagesItems->checkedId();
    gbSomeImages->setEnabled(item == piSomeImages);
    Label2->setEnabled(item == piSomeImages);
    Label3->setEnabled(item == piSomeImages);
    chkOnlyIfFail->setEnabled(item != piNoImages);
}

void TfrmSaveResults::edtBeforeAfterFailEnter(QLineEdit* Edit) { Edit->selectAll(); }

void TfrmSaveResults::edtBeforeAfterFailKeyDown(int& Key)
{
    if (!SaveEditKeyPasses(Key))
        Key = 0;
}

bool TfrmSaveResults::FormKeyDown(int Key)
{
    if (Key != Qt::Key_Escape)
        return false;
    // A running save is not stopped: the dialog closes once its threads have ended.
    reject();
    return true;
}

void TfrmSaveResults::btnCancelClick()
{
    FCancelled = true;
    if (!Saving())
        reject();
}

void TfrmSaveResults::btnSaveAsClick()
{
    if (Saving())
        return;
    FCancelled = false;
    TFileDialogSettings dialog;
    dialog.Kind = TFileDialogSettings::fdSave;
    dialog.Title = rsSaveResultsAs;
    dialog.Filter = rsResultsFilter;
    dialog.InitialDir = FInitialDir;
    if (!FPrompter.ExecuteFileDialog(dialog))
        return;
    const std::string target = dialog.FileName;
    FInitialDir = std::filesystem::path(target).parent_path().string();

    auto job = std::make_unique<TSaveJob>(FSources, FFirstFrame, FLastFrame);
    if (!job->AllStreamsLoaded()) {
        ShowError(rsStreamNotLoaded);
        return;
    }
    const TSettings options = SavingOptions();
    if (!TargetAccepted(*job, target))
        return;
    TellRecordsLeftUnread(*job);

    ProgressBar1->setValue(ProgressBar1->minimum());
    setFixedHeight(ProgressBar1->y() + ProgressBar1->height() + 8);
    FJob = std::move(job);
    FJob->Start(target, options, FWaits);
    SetOptionsEnabled(false);
    FJob->Wait(std::chrono::milliseconds(SaveLoopIntervalMs), [this](int32_t Progress) {
        ProgressBar1->setValue(Progress);
        QApplication::processEvents();
        return !FCancelled;
    });
    // The threads are stopped before their errors are read, so that a failure met while a thread
    // finished its files is reported too.
    const TSaveReport report = FJob->Stop();
    FJob.reset();
    ReportSave(report);
    reject();
}

TSettings TfrmSaveResults::SavingOptions() const
{
    TSettings options;
    options.AutoSaveIncludeImages = TVXPImageDensity(rgIncludeImagesItems->checkedId());
    options.AutoSaveFramesAroundTransitions = EditValue(edtFrames, 3);
    options.AutoSaveSecondsAroundFail = EditValue(edtBeforeAfterFail, 1);
    options.AutoSaveOnlyIfFail = chkOnlyIfFail->isChecked();
    options.AutoSaveSecAroundFail = rbtnFailures->isChecked();
    return options;
}

bool TfrmSaveResults::TargetAccepted(const TSaveJob& Job, const std::string& Target)
{
    if (const auto source = Job.TargetThatIsASource(Target)) {
        ShowError(FormatText(rsTargetIsASource, {FileNameOnly(*source)}));
        return false;
    }
    const TExistingTargets existing =
        Job.ExistingTargetFiles(Target, TVXPImageDensity(rgIncludeImagesItems->checkedId()));
    if (!existing.Empty() && !FPrompter.QuestionBox(rsApplicationTitle, OverwriteQuestion(existing))) {
        ShowError(rsCouldNotFindSourceRe);
        return false;
    }
    return true;
}

void TfrmSaveResults::TellRecordsLeftUnread(const TSaveJob& Job)
{
    const std::vector<std::string> streams = Job.StreamsWithRecordsLeftUnread();
    if (!streams.empty())
        FPrompter.InformationBox(
            rsApplicationTitle, FormatText(rsCopyHoldsRecordsRead, {JoinedFileNames(streams)}));
}

void TfrmSaveResults::ReportSave(const TSaveReport& Report)
{
    if (Report.Failed) {
        ShowError(
            FormatText(rsErrorWhilstSaving, {'\n' + StreamLines(Report) + '\n' + rsSaveRemoved.Text()}));
        return;
    }
    // A cancelled save keeps what it wrote, as the user asked; a finished one says nothing unless a
    // stream was left out.
    const bool streamLeftOut = std::any_of(Report.Streams.begin(), Report.Streams.end(),
        [](const TStreamReport& Stream) { return Stream.Outcome == TStreamOutcome::NoFramesInRange; });
    if (!FCancelled && streamLeftOut)
        FPrompter.InformationBox(rsApplicationTitle, StreamLines(Report));
}

void TfrmSaveResults::SetOptionsEnabled(bool Enabled)
{
    for (QWidget* option : std::initializer_list<QWidget*>{
             btnSaveAs, rgIncludeImages, edtBeforeAfterFail, edtFrames, chkOnlyIfFail})
        option->setEnabled(Enabled);
}

void TfrmSaveResults::ShowError(const std::string& Text) { FPrompter.ErrorBox(rsErrorTitle, Text); }

void TfrmSaveResults::reject()
{
    // Never while the threads run: the save ends first, then closes the dialog itself.
    if (!Saving())
        QDialog::reject();
}

void TfrmSaveResults::closeEvent(QCloseEvent* Event)
{
    if (Saving())
        Event->ignore();
    else
        QDialog::closeEvent(Event);
}

// A key event passes the application's filter at the component it is sent to and again at each parent
// it travels up to; Escape is taken where it starts, and the edits' rule applies to the edits alone.
bool TfrmSaveResults::eventFilter(QObject* Watched, QEvent* Event)
{
    if (!Watched->isWidgetType())
        return false;
    auto* target = static_cast<QWidget*>(Watched);
    const bool numberEdit = target == edtBeforeAfterFail || target == edtFrames;
    if (Event->type() == QEvent::FocusIn && numberEdit) {
        edtBeforeAfterFailEnter(static_cast<QLineEdit*>(target));
        return false;
    }
    if (Event->type() != QEvent::KeyPress || target->window() != this)
        return false;
    int key = static_cast<QKeyEvent*>(Event)->key();
    if (FormKeyDown(key))
        return true;
    if (numberEdit)
        edtBeforeAfterFailKeyDown(key);
    return key == 0;
}

void ShowSaveResults(QWidget* Parent, TPrompter& Prompter, const std::vector<TZebController*>& Streams,
    int64_t First, int64_t Last, std::string& InitialDir)
{
    if (std::find(Streams.begin(), Streams.end(), nullptr) != Streams.end()) {
        Prompter.ErrorBox(rsErrorTitle, rsStreamNotLoaded);
        return;
    }
    TfrmSaveResults dialog(Parent, Prompter);
    dialog.SetFrameRange(int32_t(First), int32_t(Last));
    // Pending paints and the like, but no input that could start another command meanwhile.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    dialog.SetSourceCount(int(Streams.size()));
    for (size_t i = 0; i < Streams.size(); ++i)
        dialog.SetSource(int(i), SaveStreamOf(*Streams[i]));
    dialog.SetInitialDir(InitialDir);
    Prompter.ExecDialog(dialog);
    InitialDir = dialog.InitialDir();
}
