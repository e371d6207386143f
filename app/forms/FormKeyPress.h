#pragma once
// Finding a form's key presses through the application's event filter.
#include <QKeyEvent>
#include <QWidget>

// A key press passes the application's filter at the component it is sent to and again at each parent
// it travels up to. Returns the press only where it starts within Form (its focused component, or Form
// itself when none has the focus), so it is looked at once; nullptr for anything else.
inline const QKeyEvent* KeyPressWhereItStarts(QWidget* Form, QObject* Watched, QEvent* Event)
{
    if (Event->type() != QEvent::KeyPress || !Watched->isWidgetType())
        return nullptr;
    auto* target = static_cast<QWidget*>(Watched);
    QWidget* start = Form->focusWidget() ? Form->focusWidget() : Form;
    if (target->window() != Form || target != start)
        return nullptr;
    return static_cast<const QKeyEvent*>(Event);
}
