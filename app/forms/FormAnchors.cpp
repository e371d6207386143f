// Moving and stretching anchored children when their form is resized.
#include "app/forms/FormAnchors.h"

#include <QEvent>
#include <QResizeEvent>
#include <QVariant>
#include <QWidget>

namespace {
const char* const AnchorsProperty = "kzebFormAnchors";
}

TFormAnchors::TFormAnchors(QWidget* Form)
    : QObject(Form),
      FForm(Form),
      FClientSize(Form->size())
{
    Form->installEventFilter(this);
}

void TFormAnchors::Anchor(QWidget* Child, int Anchors) { Child->setProperty(AnchorsProperty, Anchors); }

bool TFormAnchors::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != FForm || Event->type() != QEvent::Resize)
        return false;
    const QSize size = static_cast<QResizeEvent*>(Event)->size();
    const int dw = size.width() - FClientSize.width();
    const int dh = size.height() - FClientSize.height();
    FClientSize = size;
    for (QWidget* child : FForm->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QVariant anchors = child->property(AnchorsProperty);
        if (!anchors.isValid())
            continue;
        const int a = anchors.toInt();
        QRect r = child->geometry();
        if (a & akRight)
            (a & akLeft) ? r.setWidth(r.width() + dw) : r.translate(dw, 0);
        if (a & akBottom)
            (a & akTop) ? r.setHeight(r.height() + dh) : r.translate(0, dh);
        child->setGeometry(r);
    }
    return false;
}
