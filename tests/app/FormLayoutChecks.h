#pragma once
// Checks of a form's layout as a user sees it, measured with the fonts the widgets actually have: every
// caption fits its control, no group box component sits on its group's caption, and no two texts (or a
// text and a group's frame) are drawn over one another. Each check lists what it found wrong, one line
// per problem, so a failing test names the controls.
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace LayoutChecks {

// A widget's name for the messages: its object name, or its class and text.
inline std::string Describe(const QWidget* Widget)
{
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(Widget))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(Widget))
        text = button->text();
    else if (const auto* group = qobject_cast<const QGroupBox*>(Widget))
        text = group->title();
    const QString name = Widget->objectName().isEmpty()
        ? QString::fromLatin1(Widget->metaObject()->className())
        : Widget->objectName();
    return (text.isEmpty() ? name : name + " \"" + text + "\"").toStdString();
}

// The widgets below Form that show when Form shows (hidden ones and their children left out).
inline std::vector<QWidget*> ShownWidgets(QWidget* Form)
{
    std::vector<QWidget*> shown;
    for (QWidget* widget : Form->findChildren<QWidget*>())
        if (widget->isVisibleTo(Form) && !widget->isWindow())
            shown.push_back(widget);
    return shown;
}

// A caption as drawn: without its accelerator marks.
inline QString Drawn(QString Caption) { return Caption.remove(QRegularExpression("&(?!&)")); }

inline QStyleOptionGroupBox GroupBoxOption(const QGroupBox* Box)
{
    QStyleOptionGroupBox option;
    option.initFrom(Box);
    option.text = Box->title();
    option.lineWidth = 1;
    option.textAlignment = Box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame;
    if (!Box->title().isEmpty())
        option.subControls |= QStyle::SC_GroupBoxLabel;
    if (Box->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    return option;
}

// The width a control needs to show its whole caption, or 0 for a control without one.
inline int NeededWidth(const QWidget* Widget)
{
    const QStyle* style = Widget->style();
    if (const auto* button = qobject_cast<const QPushButton*>(Widget)) {
        if (button->text().isEmpty())
            return 0;
        // What the style puts around the caption (its sizeHint without the style's minimum width).
        int contents = button->fontMetrics().horizontalAdvance(Drawn(button->text()));
        if (!button->icon().isNull())
            contents += button->iconSize().width() + 4;
        return contents + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
            2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    }
    if (qobject_cast<const QCheckBox*>(Widget) || qobject_cast<const QRadioButton*>(Widget))
        return static_cast<const QAbstractButton*>(Widget)->text().isEmpty() ? 0 : Widget->sizeHint().width();
    if (const auto* label = qobject_cast<const QLabel*>(Widget))
        return label->text().isEmpty() || label->wordWrap() ? 0 : label->sizeHint().width();
    if (const auto* group = qobject_cast<const QGroupBox*>(Widget)) {
        if (group->title().isEmpty())
            return 0;
        const QStyleOptionGroupBox option = GroupBoxOption(group);
        const QRect title =
            style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        return title.left() + group->fontMetrics().horizontalAdvance(Drawn(group->title())) + title.left();
    }
    return 0;
}

// Every caption (buttons, check boxes, radio buttons, labels, group titles) fits its control's width,
// and a label also fits inside its parent.
inline std::vector<std::string> CaptionsThatDoNotFit(QWidget* Form)
{
    std::vector<std::string> problems;
    for (QWidget* widget : ShownWidgets(Form)) {
        const int needed = NeededWidth(widget);
        if (needed > widget->width())
            problems.push_back(Describe(widget) + " needs " + std::to_string(needed) + " px, has " +
                std::to_string(widget->width()));
        if (qobject_cast<QLabel*>(widget) && needed > 0 &&
            widget->geometry().right() > widget->parentWidget()->contentsRect().right())
            problems.push_back(Describe(widget) + " reaches past its parent's right edge");
    }
    return problems;
}

// Every line of the tree shows whole at the tree's width (all branches expanded).
inline std::vector<std::string> TreeLinesThatDoNotFit(QTreeWidget* Tree)
{
    Tree->expandAll();
    std::vector<std::string> problems;
    const int available = Tree->viewport()->width();
    for (QTreeWidgetItemIterator it(Tree); *it; ++it) {
        const QTreeWidgetItem* item = *it;
        int depth = 0;
        for (const QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
            ++depth;
        const int indentation = (depth + (Tree->rootIsDecorated() ? 1 : 0)) * Tree->indentation();
        const int textMargin =
            2 * (Tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Tree) + 1);
        const int needed = indentation + Tree->fontMetrics().horizontalAdvance(item->text(0)) + textMargin;
        if (needed > available)
            problems.push_back("tree line \"" + item->text(0).toStdString() + "\" needs " +
                std::to_string(needed) + " px, has " + std::to_string(available));
    }
    return problems;
}

// No component of a group box with a caption lies on the caption: each starts in the client area.
inline std::vector<std::string> ComponentsOnGroupCaptions(QWidget* Form)
{
    std::vector<std::string> problems;
    for (QWidget* widget : ShownWidgets(Form)) {
        const auto* group = qobject_cast<const QGroupBox*>(widget->parentWidget());
        if (group && !group->title().isEmpty() && widget->y() < group->contentsRect().top())
            problems.push_back(Describe(widget) + " at y " + std::to_string(widget->y()) +
                " lies on the caption of " + Describe(group) + " (its client area starts at y " +
                std::to_string(group->contentsRect().top()) + ")");
    }
    return problems;
}

// What a widget draws that must stay clear of others, in Form's coordinates.
struct TDrawnPart {
    QWidget* Owner;
    QRect Rect;
    std::string What;
};

inline QRect InForm(QWidget* Form, QWidget* Widget, const QRect& Rect)
{
    return QRect(Widget->mapTo(Form, Rect.topLeft()), Rect.size());
}

inline void AddDrawnParts(QWidget* Form, QWidget* Widget, std::vector<TDrawnPart>& Parts)
{
    const QStyle* style = Widget->style();
    const QFontMetrics metrics = Widget->fontMetrics();
    if (const auto* label = qobject_cast<const QLabel*>(Widget)) {
        if (!label->text().isEmpty()) {
            const QRect text = style->itemTextRect(metrics, label->contentsRect(), int(label->alignment()),
                label->isEnabled(), Drawn(label->text()));
            Parts.push_back({Widget, InForm(Form, Widget, text), "text"});
        } else if (!label->pixmap().isNull()) {
            Parts.push_back({Widget, InForm(Form, Widget, label->rect()), "picture"});
        }
    } else if (qobject_cast<const QCheckBox*>(Widget) || qobject_cast<const QRadioButton*>(Widget)) {
        const auto* button = static_cast<const QAbstractButton*>(Widget);
        const bool check = qobject_cast<const QCheckBox*>(Widget) != nullptr;
        QStyleOptionButton option;
        option.initFrom(Widget);
        option.text = button->text();
        const QRect indicator = style->subElementRect(
            check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, Widget);
        const QRect contents = style->subElementRect(
            check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, Widget);
        const QRect text = style->itemTextRect(
            metrics, contents, Qt::AlignLeft | Qt::AlignVCenter, button->isEnabled(), Drawn(button->text()));
        Parts.push_back({Widget, InForm(Form, Widget, indicator.united(text)), "button and text"});
    } else if (qobject_cast<const QPushButton*>(Widget) || qobject_cast<const QLineEdit*>(Widget)) {
        Parts.push_back({Widget, InForm(Form, Widget, Widget->rect()), "frame"});
    } else if (auto* group = qobject_cast<QGroupBox*>(Widget)) {
        const QStyleOptionGroupBox option = GroupBoxOption(group);
        if (!group->title().isEmpty())
            Parts.push_back({Widget,
                InForm(Form, Widget,
                    style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group)),
                "caption"});
        // The frame's four lines.
        const QRect frame =
            style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, group);
        if (group->isFlat()) {
            Parts.push_back(
                {Widget, InForm(Form, Widget, QRect(frame.left(), frame.top(), frame.width(), 1)), "frame"});
        } else {
            for (const QRect line : {QRect(frame.left(), frame.top(), frame.width(), 1),
                     QRect(frame.left(), frame.bottom(), frame.width(), 1),
                     QRect(frame.left(), frame.top(), 1, frame.height()),
                     QRect(frame.right(), frame.top(), 1, frame.height())})
                Parts.push_back({Widget, InForm(Form, Widget, line), "frame"});
        }
    }
}

// A control that fills its own background first: it may stand on a picture (a caption over a picture).
inline bool PaintsOwnBackground(const QWidget* Widget)
{
    return Widget->autoFillBackground() || Widget->testAttribute(Qt::WA_StyledBackground);
}

inline bool StandsOnPicture(const TDrawnPart& A, const TDrawnPart& B)
{
    return (A.What == "picture" && PaintsOwnBackground(B.Owner)) ||
        (B.What == "picture" && PaintsOwnBackground(A.Owner));
}

// No two controls draw over one another: texts, pictures, button and edit frames, group captions and
// group frames (a group's own components are inside its frame, and may be; so may a control with its
// own background on a picture).
inline std::vector<std::string> OverlappingParts(QWidget* Form)
{
    std::vector<TDrawnPart> parts;
    for (QWidget* widget : ShownWidgets(Form))
        AddDrawnParts(Form, widget, parts);
    std::vector<std::string> problems;
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size(); ++j) {
            const TDrawnPart& a = parts[i];
            const TDrawnPart& b = parts[j];
            if (a.Owner == b.Owner || a.Owner->isAncestorOf(b.Owner) || b.Owner->isAncestorOf(a.Owner) ||
                StandsOnPicture(a, b))
                continue;
            if (a.Rect.intersects(b.Rect))
                problems.push_back("the " + a.What + " of " + Describe(a.Owner) + " overlaps the " + b.What +
                    " of " + Describe(b.Owner));
        }
    return problems;
}

} // namespace LayoutChecks
