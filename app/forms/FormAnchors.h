#pragma once
// Anchored child widgets of a form laid out with absolute geometry: a child anchored to the right
// (bottom) edge moves with that edge when the form is resized, or stretches when it is anchored to both
// opposite edges. Install once per form; it follows the form's resize events.
#include <QObject>
#include <QSize>

class QWidget;

enum TAnchor : int {
    akLeft = 1,
    akTop = 2,
    akRight = 4,
    akBottom = 8
};
inline constexpr int AnchorsAll = akLeft | akTop | akRight | akBottom;
inline constexpr int AnchorsRightBottom = akRight | akBottom;
inline constexpr int AnchorsLeftRightBottom = akLeft | akRight | akBottom;

class TFormAnchors : public QObject {
public:
    // Follows Form's client size from its size now; owned by Form.
    explicit TFormAnchors(QWidget* Form);
    // Child keeps its distance to the anchored edges (unanchored children stay at their place).
    void Anchor(QWidget* Child, int Anchors);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QWidget* FForm;
    QSize FClientSize;
};
