#pragma once
// Short notifications ("toasts"): a small borderless window that fades in over its owner, stays for a
// moment and fades out. Callers only queue a text; one text leaves the queue per 200 ms tick.
// The timer handlers are plain methods so tests can drive the fade tick by tick.
#include <QWidget>

#include <deque>
#include <string>

class QLabel;
class QTimer;

// The notification window: 246 x 39 at first, grey, a rounded outline, the text centred.
class TfrmToast : public QWidget {
    Q_OBJECT

public:
    explicit TfrmToast(QWidget* Owner);

    void SetText(const std::string& Text);
    std::string Text() const;
    // Opacity as the fade counts it, 0..255.
    int AlphaBlendValue() const { return FAlpha; }
    int TextWidth(const std::string& Text) const;

    void tmrBlendTimer();
    void tmrToastTimer();
    void tmrFadeOutTimer();

    QLabel* Txt = nullptr;
    QTimer* tmrBlend = nullptr;
    QTimer* tmrToast = nullptr;
    QTimer* tmrFadeOut = nullptr;
    int FHoldTime = 200;

protected:
    void showEvent(QShowEvent* event) override; // FormShow
    void paintEvent(QPaintEvent* event) override;

private:
    void SetAlpha(int Value);
    int FAlpha = 0;
};

class TToaster {
public:
    // Owner is the form over which the toasts appear.
    explicit TToaster(QWidget* Owner);
    ~TToaster();
    TToaster(const TToaster&) = delete;
    TToaster& operator=(const TToaster&) = delete;

    // Queues a text and returns at once.
    void Toast(const std::string& Text);
    // The 200 ms tick: shows the oldest queued text.
    void TimerTick();

    TfrmToast& ToastForm() { return *FToastForm; }
    std::size_t QueuedCount() const { return FMessages.size(); }

private:
    std::deque<std::string> FMessages;
    QTimer* FTimer;
    TfrmToast* FToastForm;
};
