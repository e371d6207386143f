// The application font and its Japanese fallback.
#include "views/ApplicationFont.h"

#include <QApplication>
#include <QStringList>

QFont ApplicationFont()
{
    QFont font;
    // Families are tried in order for each character, so the Latin texts keep Arial's metrics and the
    // Japanese ones get a Japanese face rather than whichever CJK face the system would pick.
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans CJK JP")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(9);
    return font;
}

void UseApplicationFont() { QApplication::setFont(ApplicationFont()); }
