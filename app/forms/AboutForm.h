#pragma once
// The About box: product picture and name, version line and OK; it fades in when shown, and typing a
// stored ten-letter word shows the credits.
#include <QDialog>

#include <functional>

class QTimer;

class TAboutForm : public QDialog {
    Q_OBJECT

public:
    // The letters that, typed in order, show the credits.
    static constexpr const char* CreditsWord = "HOLLYBRANK";

    // ShowCredits shows the credits message (the main window's prompter in the program).
    TAboutForm(QWidget* Owner, std::function<void(const std::string& Text)> ShowCredits);

    // One fade step: the opacity in 0..255 grows by 7 up to 255, and the step after that stops the timer.
    // Each step reaches the window system at once (it processes pending events to do so).
    void tmrBlendTimer();
    // The key sequence; the key is never consumed.
    void FormKeyDown(int Key);

    int AlphaBlendValue() const { return FAlphaBlendValue; }
    int AboutKeyIndex() const { return FAboutKeyIndex; }
    QTimer* BlendTimer() const { return FBlendTimer; }

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    std::function<void(const std::string&)> FShowCredits;
    QTimer* FBlendTimer;
    int FAlphaBlendValue = 0;
    int FAboutKeyIndex = 1;
};
