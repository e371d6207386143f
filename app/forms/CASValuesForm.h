#pragma once
// The dialog listing the limits of a custom analysis standard: the values the analysis used in place
// of its base standard's defaults, read-only, from the current tab's results header.
#include <QDialog>

#include <string>
#include <vector>

class QPlainTextEdit;
class QPushButton;
class TZebController;

// The memo's lines for a set: one line per custom value that is not 0, then the ignored checks, under a
// header line naming the standard; or the single line saying all settings are defaults.
std::vector<std::string> CustomStandardLines(const TZebController& Controller);

class TfrmCASValues : public QDialog {
    Q_OBJECT

public:
    explicit TfrmCASValues(QWidget* Owner);

    TZebController* Controller() const { return FController; }
    // Fills the caption (the analysis name) and the memo; the controller is borrowed.
    void SetController(TZebController* Controller);

    QPlainTextEdit* Memo() const { return FMemo; }

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    TZebController* FController = nullptr;
    QPlainTextEdit* FMemo;
    QPushButton* FOk;
};
