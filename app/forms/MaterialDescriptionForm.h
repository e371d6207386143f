#pragma once
// The dialog showing the five material description texts of the current tab's results header
// (title, subtitle, extra, tape number or file name, asset number), read-only.
#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;
class TZebController;

class TfrmMaterialDescription : public QDialog {
    Q_OBJECT

public:
    static constexpr int MaxTextLength = 127;

    explicit TfrmMaterialDescription(QWidget* Owner);

    // Shows the controller's five material texts (borrowed for this call only).
    void ShowTexts(const TZebController& Controller);
    QLineEdit* Edit(int Row) const { return FEdits[size_t(Row)]; }

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    std::array<QLineEdit*, 5> FEdits{};
    QPushButton* FCancel;
    QPushButton* FOk;
};
