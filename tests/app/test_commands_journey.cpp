// One review session end to end in the real main window: open a three-stream set, go to its first
// failure, mark a section around it, replay the section, compare the streams with linked and unlinked
// tabs, and close the set.
#include "tests/app/CommandWindowFixture.h"

#include "views/ZebGraph.h"

namespace {

using namespace std::chrono_literals;

TEST_F(CommandWindowTest, ReviewAThreeStreamSet)
{
    std::vector<TStreamFixture> Streams(3);
    for (TStreamFixture& Stream : Streams)
        Stream.Frames = 1000;
    Streams[0].Failing = {400, 401, 402};
    Streams[2].Frames = 900;
    Window->OpenResultsFile(WriteSet(tt3DS, Streams));
    ASSERT_EQ(Window->tabcResults->count(), 3);
    ASSERT_TRUE(Window->ResultTabsShown());
    ASSERT_TRUE(Prompter->ErrorTexts().empty());

    Window->btnNextFailure->click();
    EXPECT_EQ(Current().GetCurrentFrame(), 400);
    for (int i = 0; i < 10; ++i)
        Window->FormKeyDown(Qt::Key_Left, Qt::NoModifier);
    Trigger("mitmResultsStart");
    Current().SetCurrentFrame(450);
    Trigger("mitmResultsEnd");
    EXPECT_EQ(Current().GetMarkedStart(), 390);
    EXPECT_EQ(Current().GetMarkedEnd(), 450);
    EXPECT_EQ(Current().GetMarkedResult(), rstFail);

    Window->btnReplayRegion->click();
    EXPECT_EQ(Current().GetCurrentFrame(), 390);
    Now += 1s;
    Window->tmrReplayTimer();
    EXPECT_EQ(Current().GetCurrentFrame(), 415);
    Now += 10s;
    Window->tmrReplayTimer();
    Window->tmrReplayTimer();
    EXPECT_EQ(Current().GetCurrentFrame(), 450); // the pause at the end of the section
    EXPECT_EQ(Pauses.size(), 1u);
    Now += 750ms;
    Window->tmrReplayTimer();
    EXPECT_EQ(Current().GetCurrentFrame(), 390);

    // Linked: the right stream opens at the same place with the same section; the replay stops.
    SwitchToTab(1);
    EXPECT_FALSE(Window->Replaying());
    EXPECT_EQ(Current().GetCurrentFrame(), 390);
    EXPECT_EQ(Current().GetMarkedStart(), 390);
    EXPECT_EQ(Current().GetMarkedEnd(), 450);
    EXPECT_EQ(Current().GetMarkedResult(), rstPass);
    EXPECT_EQ(Window->FGraph->Controller(), &Current());

    // Unlinked: the bottom stream keeps its own place, with the section marked while the tabs were
    // linked, which reached it as it was marked.
    Window->btnLinkTabs->click();
    SwitchToTab(2);
    EXPECT_EQ(Current().GetCurrentFrame(), 0);
    EXPECT_EQ(Current().GetMarkedStart(), 390);
    EXPECT_EQ(Current().GetMarkedEnd(), 450);

    Prompter->QuestionAnswers.push_back(true);
    Window->CloseCurrentResults(true);
    for (int Tab = 0; Tab < TfrmMain::TabCount; ++Tab)
        EXPECT_EQ(Window->Controller(Tab), nullptr);
    EXPECT_EQ(Window->FGraph->Controller(), nullptr);
    EXPECT_FALSE(Window->Replaying());
    EXPECT_TRUE(Prompter->ErrorTexts().empty());
}

} // namespace
