#pragma once
// The form layouts give the places of a group box's components in the group box's client area: below
// its caption and inside its frame, not from its top-left corner.
#include <QPoint>
#include <QWidget>

// Moves Child to (Left, Top) of its parent's client area (the contents rectangle, which a group box
// keeps clear of its caption and frame).
inline void PlaceInClientArea(QWidget* Child, int Left, int Top)
{
    Child->move(Child->parentWidget()->contentsRect().topLeft() + QPoint(Left, Top));
}
