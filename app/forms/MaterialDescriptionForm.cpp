// The material description dialog: five labelled, read-only rows in a group box.
#include "app/forms/MaterialDescriptionForm.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "app/forms/FormAnchors.h"
#include "results/controller/ZebController.h"
#include "settings/ResourceStrings.h"

namespace {

TResourceString rsCaption{"materialdescription.tfrmmaterialdescription.caption", "Material Description"};
TResourceString rsGroupCaption{"materialdescription.groupbox1.caption", "Material Description"};
TResourceString rsTitle{"materialdescription.label1.caption", "Title:"};
TResourceString rsSubtitle{"materialdescription.label2.caption", "Subtitle:"};
TResourceString rsExtra{"materialdescription.label3.caption", "Extra:"};
TResourceString rsTape{"materialdescription.label4.caption", "Tape Num. / Filename:"};
TResourceString rsAssetNumber{"materialdescription.label5.caption", "Asset Number:"};
TResourceString rsCancelButton{"materialdescription.btncancel.caption", "Cancel"};
TResourceString rsOkButton{"materialdescription.btnok.caption", "OK"};

// These are the y positions of the five rows inside the group box; each row's icon, label and edit
// share the same top.
constexpr int RowTops[5] = {22, 52, 84, 118, 150};

} // namespace

TfrmMaterialDescription::TfrmMaterialDescription(QWidget* Owner)
    : QDialog(Owner)
{
    setWindowTitle(QString::fromStdString(rsCaption));
    setFixedSize(482, 261);
    auto* group = new QGroupBox(QString::fromStdString(rsGroupCaption), this);
    group->setGeometry(8, 8, 464, 208);
    // The label order matches the order of the texts in ShowTexts and the edit names
    // edtDescription1 to edtDescription5.
    const TResourceString* const labels[5] = {&rsTitle, &rsSubtitle, &rsExtra, &rsTape, &rsAssetNumber};
    const QIcon icon = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    for (int row = 0; row < 5; ++row) {
        auto* picture = new QLabel(group);
        picture->setGeometry(6, RowTops[row], 16, 16);
        picture->setPixmap(icon.pixmap(16, 16));
        auto* label = new QLabel(QString::fromStdString(labels[row]->Text()), group);
        // Plain text format keeps a translated caption from being parsed as rich text.
        label->setTextFormat(Qt::PlainText);
        label->move(row == 4 ? 30 : 31, RowTops[row]);
        // The label is only moved, not given a size, so adjustSize makes it exactly as big as its
        // text.
        label->adjustSize();
        QLineEdit* edit = new QLineEdit(group);
        edit->setObjectName(QStringLiteral("edtDescription%1").arg(row + 1));
        edit->setGeometry(198, RowTops[row], 256, 21);
        // The edits are read-only and disabled, so the user can neither change nor focus them;
        // they only show the controller's texts.
        edit->setReadOnly(true);
        edit->setEnabled(false);
        edit->setMaxLength(MaxTextLength);
        FEdits[size_t(row)] = edit;
    }
    // The dialog has a fixed size, so the user cannot resize it; the anchors only act if the
    // program changes the size.
    auto* anchors = new TFormAnchors(this);
    FCancel = new QPushButton(QString::fromStdString(rsCancelButton), this);
    FCancel->setGeometry(256, 227, 99, 24);
    anchors->Anchor(FCancel, AnchorsRightBottom);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    FOk = new QPushButton(QString::fromStdString(rsOkButton), this);
    FOk->setGeometry(369, 227, 104, 24);
    // As the default button, OK is pressed by Enter.
    FOk->setDefault(true);
    anchors->Anchor(FOk, AnchorsRightBottom);
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmMaterialDescription::ShowTexts(const TZebController& Controller)
{
    // The five texts come in row order from the controller, and row i goes into FEdits[i].
    const std::string texts[5] = {Controller.MaterialTitle(), Controller.MaterialSubtitle(),
        Controller.MaterialExtra(), Controller.MaterialTape(), Controller.MaterialAssetNumber()};
    for (int row = 0; row < 5; ++row) {
        QLineEdit* edit = FEdits[size_t(row)];
        edit->setText(QString::fromStdString(texts[row]));
        // A new text leaves the cursor at its end, and an edit shows the part around its cursor: a text
        // wider than the edit would show only its end (one padded with blanks, nothing at all), and
        // the user cannot scroll a disabled edit.
        edit->setCursorPosition(0);
    }
}

void TfrmMaterialDescription::keyPressEvent(QKeyEvent* Event)
{
    // Escape rejects the dialog, the same as Cancel; every other key gets QDialog's usual
    // handling.
    if (Event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(Event);
}
