// The toaster's queue and its fading notification window.
#include "app/Toaster.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <algorithm>

// The Tool, frameless and stay-on-top flags make a small window with no title bar above the owner.
// WA_ShowWithoutActivating keeps the keyboard focus in the owner when the toast appears.
TfrmToast::TfrmToast(QWidget* Owner)
    : QWidget(Owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("frmToast");
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(246, 39);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(180, 180, 180));
    colours.setColor(QPalette::WindowText, QColor(230, 230, 230));
    setPalette(colours);
    setAutoFillBackground(true);

    // The label fills the whole window. It is resized again in showEvent and in TimerTick, because
    // the window's width changes with the text.
    Txt = new QLabel(this);
    Txt->setObjectName("Txt");
    Txt->setTextFormat(Qt::PlainText);
    Txt->setAlignment(Qt::AlignCenter);
    QFont font = Txt->font();
    font.setPixelSize(20);
    Txt->setFont(font);
    Txt->setGeometry(rect());

    // Each timer is a child of the window, so it is deleted together with the window.
    auto makeTimer = [this](const char* name, int interval, void (TfrmToast::*handler)()) {
        auto* timer = new QTimer(this);
        timer->setObjectName(name);
        timer->setInterval(interval);
        connect(timer, &QTimer::timeout, this, handler);
        return timer;
    };
    tmrBlend = makeTimer("tmrBlend", 1, &TfrmToast::tmrBlendTimer);
    tmrToast = makeTimer("tmrToast", FHoldTime, &TfrmToast::tmrToastTimer);
    tmrFadeOut = makeTimer("tmrFadeOut", 1, &TfrmToast::tmrFadeOutTimer);
    // The window starts fully transparent, so its first showing fades in from 0.
    SetAlpha(0);
}

void TfrmToast::SetText(const std::string& Text) { Txt->setText(QString::fromStdString(Text)); }

std::string TfrmToast::Text() const { return Txt->text().toStdString(); }

int TfrmToast::TextWidth(const std::string& Text) const
{
    return QFontMetrics(Txt->font()).horizontalAdvance(QString::fromStdString(Text));
}

void TfrmToast::SetAlpha(int Value)
{
    FAlpha = Value;
    // Maps the 0..255 count to the 0.0..1.0 opacity that Qt takes; for example, 128 gives about
    // 0.50.
    setWindowOpacity(Value / 255.0);
}

void TfrmToast::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Txt->setGeometry(rect());
    // Centres the toast on the owner's frame. For example, an owner at x 100 and 800 wide with a
    // toast 246 wide gives x = 100 + (800 - 246) / 2 = 377.
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->frameGeometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    // Any hold or fade-out still running is stopped before the fade-in starts, so only one stage
    // runs at a time.
    tmrToast->stop();
    tmrFadeOut->stop();
    tmrBlend->start();
}

void TfrmToast::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(QColor(128, 128, 128), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect().adjusted(1, 1, -1, -1), 8, 8);
}

void TfrmToast::tmrBlendTimer()
{
    // Alpha rises by 10 per tick (0, 10, …, 250) and is then capped at 255. The hold begins on the
    // tick after 255 is reached.
    if (FAlpha == 255) {
        tmrBlend->stop();
        // The interval is read again here, so a changed FHoldTime applies to the next hold.
        tmrToast->setInterval(FHoldTime);
        tmrToast->start();
    } else {
        SetAlpha(std::min(FAlpha + 10, 255));
    }
}

// The hold has passed: the fade-out begins (the hold timer is stopped so it does not restart it).
void TfrmToast::tmrToastTimer()
{
    tmrToast->stop();
    tmrFadeOut->start();
}

void TfrmToast::tmrFadeOutTimer()
{
    // Alpha falls by 10 per tick from 255 down to 5 and is then capped at 0. The window hides on
    // the next tick, leaving alpha at 0 for the next fade-in.
    if (FAlpha == 0) {
        tmrFadeOut->stop();
        hide();
    } else {
        SetAlpha(std::max(FAlpha - 10, 0));
    }
}

// FTimer has no parent, which is why the destructor deletes it. It starts ticking as soon as the
// toaster is built, whether or not anything is queued.
TToaster::TToaster(QWidget* Owner)
    : FTimer(new QTimer),
      FToastForm(new TfrmToast(Owner))
{
    FTimer->setInterval(200);
    QObject::connect(FTimer, &QTimer::timeout, [this] { TimerTick(); });
    FTimer->start();
}

TToaster::~TToaster()
{
    FTimer->stop();
    delete FTimer;
    delete FToastForm;
}

void TToaster::Toast(const std::string& Text) { FMessages.push_back(Text); }

void TToaster::TimerTick()
{
    if (FMessages.empty())
        return;
    const std::string text = FMessages.front();
    // The width is the text's advance plus 20 pixels, and the height is kept. For example, a text
    // 180 pixels wide gives a window of 200 x 39.
    FToastForm->resize(FToastForm->TextWidth(text) + 20, FToastForm->height());
    FToastForm->Txt->setGeometry(FToastForm->rect());
    FToastForm->SetText(text);
    // Only the front text leaves the queue on each tick; the others wait for later ticks, oldest
    // first.
    FMessages.pop_front();
    FToastForm->show();
}
