#pragma once
// Anchored child widgets of a form laid out with absolute geometry: a child anchored to the right
// (bottom) edge moves with that edge when the form is resized, or stretches when it is anchored to both
// opposite edges; a child anchored to the middle moves with the middle of the form's width. Install
// once per form; it follows the form's resize events.
//
// Each child's geometry is computed from its base geometry (where it was placed, and the form's size
// at that moment) and the form's current size only, never by adding up size changes: any sequence of
// resizes that ends at a size gives the layout of going there directly, also after Qt clamped a width
// or height that would have been negative. The program therefore places anchored children through
// SetGeometry and reads them through Geometry, which see the unclamped place.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

enum TAnchor : int {
    akLeft = 1,
    akTop = 2,
    akRight = 4,
    akBottom = 8,
    akMiddle = 16 // keeps the horizontal distance to the middle of the form's width (not with akRight)
};
inline constexpr int AnchorsAll = akLeft | akTop | akRight | akBottom;
inline constexpr int AnchorsRightBottom = akRight | akBottom;
inline constexpr int AnchorsLeftRightBottom = akLeft | akRight | akBottom;

class TFormAnchors : public QObject {
public:
    // Follows Form's size; owned by Form.
    explicit TFormAnchors(QWidget* Form);
    // Child (a direct child of the form) keeps its distance to the anchored edges from its place now;
    // unanchored edges stay where they are.
    void Anchor(QWidget* Child, int Anchors);
    // Places Child at Geometry for the form's current size; an anchored child's anchors keep the new
    // distances from then on.
    void SetGeometry(QWidget* Child, const QRect& Geometry);
    // Where Child belongs at the form's current size, before any clamping of its size (an unanchored
    // child: where it is).
    QRect Geometry(const QWidget* Child) const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct TAnchoredChild {
        QPointer<QWidget> Child;
        int Anchors = 0;
        QRect Base;         // the geometry the child was placed at...
        QSize BaseFormSize; // ...while the form had this size
    };
    TAnchoredChild* Find(const QWidget* Child);
    const TAnchoredChild* Find(const QWidget* Child) const;
    QRect GeometryAt(const TAnchoredChild& Anchored, QSize FormSize) const;
    static void Place(QWidget* Child, const QRect& Geometry);

    QWidget* FForm;
    std::vector<TAnchoredChild> FChildren;
};
