// TfrmMain: the result tab strip, its link button and the linked copy of the viewing position on a tab
// change.
#include "app/MainWindow.h"

#include <QFrame>
#include <QIcon>
#include <QTabBar>
#include <QToolButton>

#include "app/MainTexts.h"
#include "app/rules/TabLinking.h"

namespace {

TResourceString rsHintUnlinkTabs{"main.rsunlinktabs", "Unlink tabs"};

} // namespace

// The tab bar announces a change only after it happened, so the "changing" step runs first in the same
// handler; the change is always allowed.
void TfrmMain::pctrlResultsChanging() { StopReplay(); }

void TfrmMain::pctrlResultsPageChanged()
{
    const int Next = CurrentTab();
    const int Previous = FPreviousTab;
    TZebController* CN = Controller(Next);
    TZebController* CP = Controller(Previous);
    if (FTabsLinked && CN && CP) {
        CarryViewingPosition(*CP, *CN);
        FViewStates[Next] = FViewStates[Previous];
    }
    FPreviousTab = Next;
    UpdateDisplay();
}

void TfrmMain::btnLinkTabsClick()
{
    FTabsLinked = !FTabsLinked;
    FLinkTabsGlyph = FTabsLinked ? "link" : "link_break";
    btnLinkTabs->setIcon(QIcon(QString::fromStdString(":/kzeb/" + FLinkTabsGlyph + ".png")));
    btnLinkTabs->setToolTip(QString::fromStdString(FTabsLinked ? rsHintUnlinkTabs : rsHintLinkTabs));
}

void TfrmMain::ShowResultTabs()
{
    int graphDown = 0;
    if (!FResultTabsShown) {
        tabcResults->show();
        btnLinkTabs->setEnabled(true);
        btnLinkTabs->show();
        graphDown = 16;
        pnlGraph->raise();
        pnlLiveDisplay->raise();
        FResultTabsShown = true;
    }
    PlaceGraph(graphDown);
}

std::vector<TZebController*> TfrmMain::CurrentSetStreams() const
{
    TZebController* current = CurrentController();
    if (!current)
        return {};
    const int count = current->GetResultsFileCount();
    // A list of one stream comes only from a set of one file (every test type has at least one): it is
    // the current controller, checked above, so it is never nullptr. In a set of several files any
    // stream may be nullptr, the first one too: its file was missing or unreadable when the set was
    // opened, and another tab is shown.
    if (count == 1)
        return {current};
    std::vector<TZebController*> streams;
    for (int i = 0; i < count; ++i)
        streams.push_back(i < TabCount ? Controller(i) : nullptr);
    return streams;
}
