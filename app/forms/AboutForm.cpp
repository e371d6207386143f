// The About box's layout, fade-in and credits key sequence.
#include "app/forms/AboutForm.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "app/AppVersion.h"
#include "app/forms/FormKeyPress.h"
#include "settings/ResourceStrings.h"

namespace {

TResourceString rsCaption{"about.taboutform.caption", "About"};
TResourceString rsProductName{"about.lblproductname.caption", "Viewer"};
TResourceString rsLabel1{"about.label1.caption", "Photosensitive-hazard analysis results viewer"};
TResourceString rsOk{"about.button1.caption", "OK"};
TResourceString rsCredits{
    "about.rscredits", "KorvanZeb Viewer was written by the KorvanZeb development team."};

QFrame* HorizontalLine(QWidget* Parent, int Top)
{
    auto* line = new QFrame(Parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, Top, Parent->width(), 2);
    return line;
}

} // namespace

TAboutForm::TAboutForm(QWidget* Owner, std::function<void(const std::string&)> ShowCredits)
    : QDialog(Owner),
      FShowCredits(std::move(ShowCredits))
{
    setWindowTitle(QString::fromStdString(rsCaption));
    setFixedSize(415, 256);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowOpacity(0.0);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image3"));
    picture->setGeometry(8, 8, 400, 131);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(QPixmap(QStringLiteral(":/kzeb/about.png")));
    auto* productName = new QLabel(QString::fromStdString(rsProductName), this);
    productName->setObjectName(QStringLiteral("lblProductName"));
    productName->setGeometry(112, 80, 285, 33);
    productName->setAlignment(Qt::AlignCenter);
    QFont productFont(QStringLiteral("Times"));
    productFont.setPixelSize(27);
    productFont.setBold(true);
    productName->setFont(productFont);
    productName->setStyleSheet(QStringLiteral("color: black; background: white;"));
    auto* label1 = new QLabel(QString::fromStdString(rsLabel1), this);
    label1->setGeometry(8, 144, 400, 24);
    label1->setAlignment(Qt::AlignCenter);
    HorizontalLine(this, 173);
    auto* version = new QLabel(QStringLiteral("KorvanZeb Viewer %1").arg(AppVersionText()), this);
    version->setGeometry(8, 189, 400, 16);
    version->setAlignment(Qt::AlignCenter);
    QFont bold = version->font();
    bold.setBold(true);
    version->setFont(bold);
    HorizontalLine(this, 216);
    auto* ok = new QPushButton(QString::fromStdString(rsOk), this);
    ok->setGeometry(328, 224, 75, 24);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    FBlendTimer = new QTimer(this);
    FBlendTimer->setInterval(1);
    connect(FBlendTimer, &QTimer::timeout, this, &TAboutForm::tmrBlendTimer);
    // Key preview: the sequence sees every key pressed in the dialog, also those its button takes.
    qApp->installEventFilter(this);
}

void TAboutForm::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    FBlendTimer->start();
}

void TAboutForm::tmrBlendTimer()
{
    if (FAlphaBlendValue == 255) {
        FBlendTimer->stop();
        return;
    }
    FAlphaBlendValue = FAlphaBlendValue + 7 < 256 ? FAlphaBlendValue + 7 : 255;
    setWindowOpacity(FAlphaBlendValue / 255.0);
    // The opacity is a request to the window system that Qt may hold back until it next handles the
    // window system's events (on X11 with the GLib event loop, a timer tick does not send it): with
    // nothing else going on, the box would stay faint until the pointer moved. Each step is sent at once.
    QGuiApplication::sync();
}

void TAboutForm::FormKeyDown(int Key)
{
    const int index = FAboutKeyIndex;
    if (Key == CreditsWord[index - 1]) {
        if (index == 10) {
            FAboutKeyIndex = 1;
            FShowCredits(rsCredits);
        } else {
            FAboutKeyIndex = index + 1;
        }
    } else if (Key == CreditsWord[0]) {
        FAboutKeyIndex = 2;
    } else {
        FAboutKeyIndex = 1;
    }
}

bool TAboutForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (const QKeyEvent* key = KeyPressWhereItStarts(this, Watched, Event))
        FormKeyDown(key->key());
    return false;
}
