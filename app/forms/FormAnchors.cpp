// Moving and stretching anchored children when their form is resized.
#include "app/forms/FormAnchors.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

// The anchors object is a child of Form, so it is destroyed with it, and it watches only Form's
// own events.
TFormAnchors::TFormAnchors(QWidget* Form)
    : QObject(Form),
      FForm(Form)
{
    Form->installEventFilter(this);
}

void TFormAnchors::Anchor(QWidget* Child, int Anchors)
{
    // Anchoring a child that is already anchored replaces its anchors and takes its current
    // geometry and the form's current size as the new base, so there is never a second entry for
    // the same widget.
    if (TAnchoredChild* anchored = Find(Child)) {
        anchored->Anchors = Anchors;
        anchored->Base = Child->geometry();
        anchored->BaseFormSize = FForm->size();
        return;
    }
    FChildren.push_back({Child, Anchors, Child->geometry(), FForm->size()});
}

void TFormAnchors::SetGeometry(QWidget* Child, const QRect& Geometry)
{
    // A child that is not anchored is simply placed; nothing is recorded for it.
    if (TAnchoredChild* anchored = Find(Child)) {
        anchored->Base = Geometry;
        anchored->BaseFormSize = FForm->size();
    }
    Place(Child, Geometry);
}

QRect TFormAnchors::Geometry(const QWidget* Child) const
{
    const TAnchoredChild* anchored = Find(Child);
    return anchored ? GeometryAt(*anchored, FForm->size()) : Child->geometry();
}

TFormAnchors::TAnchoredChild* TFormAnchors::Find(const QWidget* Child)
{
    const auto found = std::find_if(FChildren.begin(), FChildren.end(),
        [Child](const TAnchoredChild& Entry) { return Entry.Child == Child; });
    return found == FChildren.end() ? nullptr : &*found;
}

const TFormAnchors::TAnchoredChild* TFormAnchors::Find(const QWidget* Child) const
{
    return const_cast<TFormAnchors*>(this)->Find(Child);
}

// Example: OK at (306,264,91,30), anchored right and bottom on a 407x300 form, then the form
// becomes 500x350: dw=93 and dh=50, so it goes to (399,314,91,30). With akMiddle the shift is
// 500/2-407/2 = 250-203 = 47, using integer halves.
QRect TFormAnchors::GeometryAt(const TAnchoredChild& Anchored, QSize FormSize) const
{
    const int a = Anchored.Anchors;
    const int dw = FormSize.width() - Anchored.BaseFormSize.width();
    const int dh = FormSize.height() - Anchored.BaseFormSize.height();
    QRect r = Anchored.Base;
    // akRight wins over akMiddle, and a child with neither anchor keeps its base x and width.
    if (a & akRight)
        (a & akLeft) ? r.setWidth(r.width() + dw) : r.translate(dw, 0);
    else if (a & akMiddle)
        r.translate(FormSize.width() / 2 - Anchored.BaseFormSize.width() / 2, 0);
    if (a & akBottom)
        (a & akTop) ? r.setHeight(r.height() + dh) : r.translate(0, dh);
    return r;
}

void TFormAnchors::Place(QWidget* Child, const QRect& Geometry)
{
    // A form narrower (lower) than the design leaves a stretched child no room: it keeps its place
    // with no size until the form grows again.
    Child->setGeometry(
        Geometry.x(), Geometry.y(), std::max(Geometry.width(), 0), std::max(Geometry.height(), 0));
}

bool TFormAnchors::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != FForm || Event->type() != QEvent::Resize)
        return false;
    const QSize size = FForm->size();
    // Entries whose widget has been destroyed (the QPointer is now null) are dropped before
    // placing, so Place never gets a dangling child.
    std::erase_if(FChildren, [](const TAnchoredChild& Entry) { return Entry.Child.isNull(); });
    for (const TAnchoredChild& anchored : FChildren)
        Place(anchored.Child, GeometryAt(anchored, size));
    // The filter never consumes the resize, so the form still handles it itself.
    return false;
}
