#pragma once
// What the view tests share: one QApplication for the whole test program (fonts and widgets need it),
// with the program's application font, and reading painted pixels as $00BBGGRR colour values, the way
// the views name their colours.
#include "results/model/Colour.h"
#include "views/ApplicationFont.h"

#include <QApplication>
#include <QImage>
#include <QTimer>

// No QTimer of a test program ever fires: the tests call the timer handlers themselves, so how busy the
// machine is can neither add a tick nor drop one. Timers still start, stop and report isActive() as in
// the program, so the tests can check which timers the code under test runs.
class TInertTimers : public QObject {
protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        return Event->type() == QEvent::Timer && qobject_cast<QTimer*>(Watched) != nullptr;
    }
};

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
        // Installed before the first event is processed, so not even the first tick can slip through.
        created->installEventFilter(new TInertTimers);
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
