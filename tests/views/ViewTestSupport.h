#pragma once
// What the view tests share: one QApplication for the whole test program (fonts and widgets need it),
// with the program's application font, and reading painted pixels as $00BBGGRR colour values, the way
// the views name their colours.
#include "results/model/Colour.h"
#include "views/ApplicationFont.h"

#include <QApplication>
#include <QImage>

inline void EnsureQtApplication()
{
    static int argc = 1;
    static char name[] = "kzeb-view-tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down among the program's other static objects at exit can crash.
    static QApplication* application = [] {
        if (QApplication::instance())
            return static_cast<QApplication*>(nullptr);
        auto* created = new QApplication(argc, argv);
        UseApplicationFont();
        return created;
    }();
    (void)application;
}

inline TColour PixelAt(const QImage& image, int x, int y)
{
    const QRgb rgb = image.pixel(x, y);
    return MakeColour(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

inline QImage BlankImage(int width, int height, TColour fill = MakeColour(255, 255, 255))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(int(fill & 0xFF), int((fill >> 8) & 0xFF), int((fill >> 16) & 0xFF)));
    return image;
}

// A member declared before any widget member makes sure the application exists first.
struct TQtApplicationUser {
    TQtApplicationUser() { EnsureQtApplication(); }
};
