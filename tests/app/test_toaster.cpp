// The toaster: its queue and the notification window's fade, tick by tick.
#include "app/Toaster.h"
#include "tests/views/ViewTestSupport.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class ToasterTest : public TQtApplicationUser, public ::testing::Test {
protected:
    QMainWindow Owner;
    // Declared after Owner, so the toaster is destroyed first and its form goes before the window
    // it is placed over.
    std::unique_ptr<TToaster> Toaster;

    ToasterTest()
    {
        // The owner gets a fixed geometry and is shown before the toaster exists, so the toast can
        // be centred on the owner's frame.
        Owner.setGeometry(100, 100, 800, 600);
        Owner.show();
        Toaster = std::make_unique<TToaster>(&Owner);
    }

    TfrmToast& Form() { return Toaster->ToastForm(); }

    // Runs the fade-in timer's ticks until it stops; returns the opacities seen.
    std::vector<int> RunWhileActive(QTimer* timer, void (TfrmToast::*tick)())
    {
        std::vector<int> seen;
        // The cap of 100 ticks ends the loop if the timer never stops.
        while (timer->isActive() && seen.size() < 100) {
            (Form().*tick)();
            seen.push_back(Form().AlphaBlendValue());
        }
        return seen;
    }
};

TEST_F(ToasterTest, OneTextFadesInHoldsAndFadesOut)
{
    Toaster->Toast("Saved");
    EXPECT_FALSE(Form().isVisible()); // only queued
    Toaster->TimerTick();
    ASSERT_TRUE(Form().isVisible());
    // TimerTick takes the queued text and shows the form fully transparent; the fade starts only
    // with the blend ticks.
    EXPECT_EQ(Form().AlphaBlendValue(), 0);
    EXPECT_EQ(Form().Text(), "Saved");
    // The width follows the text plus 20, while the height stays at 39.
    EXPECT_EQ(Form().width(), Form().TextWidth("Saved") + 20);
    EXPECT_EQ(Form().height(), 39);
    EXPECT_EQ(Form().Txt->textFormat(), Qt::PlainText);
    EXPECT_EQ(Form().geometry().center().x(), Owner.frameGeometry().center().x());

    const std::vector<int> fadeIn = RunWhileActive(Form().tmrBlend, &TfrmToast::tmrBlendTimer);
    ASSERT_EQ(fadeIn.size(), 27u); // 26 steps of 10 up to 255, then the tick that starts the hold
    EXPECT_EQ(fadeIn[0], 10);
    EXPECT_EQ(fadeIn[24], 250);
    EXPECT_EQ(fadeIn[25], 255);
    EXPECT_TRUE(Form().tmrToast->isActive());
    EXPECT_EQ(Form().tmrToast->interval(), 200);

    // One tick of the hold timer ends the hold and starts the fade-out, which steps down by 10
    // from 255.
    Form().tmrToastTimer();
    EXPECT_TRUE(Form().tmrFadeOut->isActive());
    const std::vector<int> fadeOut = RunWhileActive(Form().tmrFadeOut, &TfrmToast::tmrFadeOutTimer);
    ASSERT_EQ(fadeOut.size(), 27u);
    EXPECT_EQ(fadeOut[0], 245);
    EXPECT_EQ(fadeOut[24], 5);
    EXPECT_EQ(fadeOut[25], 0);
    EXPECT_FALSE(Form().isVisible());
}

TEST_F(ToasterTest, SecondTextReplacesTheFirstWithoutANewFade)
{
    Toaster->Toast("First");
    Toaster->Toast("A longer second text");
    Toaster->TimerTick();
    for (int i = 0; i < 5; ++i)
        Form().tmrBlendTimer();
    // The first TimerTick showed "First"; the second text is still waiting in the queue.
    EXPECT_EQ(Toaster->QueuedCount(), 1u);
    Toaster->TimerTick();
    EXPECT_EQ(Form().Text(), "A longer second text");
    EXPECT_EQ(Form().width(), Form().TextWidth("A longer second text") + 20);
    // Five blend ticks of 10 gave 50; swapping in the queued text resizes the form but keeps that
    // opacity.
    EXPECT_EQ(Form().AlphaBlendValue(), 50); // the fade goes on from where it was
    EXPECT_EQ(Toaster->QueuedCount(), 0u);
}

TEST_F(ToasterTest, EmptyQueueShowsNothing)
{
    Toaster->TimerTick();
    EXPECT_FALSE(Form().isVisible());
}

TEST_F(ToasterTest, DestroyingTheToasterRemovesAVisibleToast)
{
    Toaster->Toast("Saved");
    Toaster->TimerTick();
    // The QPointer is cleared when the form is deleted, so it shows that destroying the toaster
    // deletes its form.
    QPointer<TfrmToast> form = &Form();
    Toaster.reset();
    EXPECT_TRUE(form.isNull());
}

} // namespace
