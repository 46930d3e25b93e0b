#include "promotions/frmPromoPaysDetailAdd.h"

#include "core/controls/BoundBox.h"
#include "core/controls/BoundControls.h"
#include "core/controls/NumericEdit.h"
#include "promotions/ReceiverSlots.h"

#include <QtGui/QColor>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <algorithm>

using promotions::SlotBox;

namespace {

// What the note under the amounts says.
const QString kSaveFirstNote =
    QStringLiteral("Save the receiver number first: its amounts can be typed once it is saved.");
const QString kBeyondFourthNote =
    QStringLiteral("Receivers beyond the fourth keep their pays flags only: no amount is kept for them.");
const QString kSlotsNote = QStringLiteral(
    "Best Flex is typed with receiver 1 and Quad L and B with receiver 3; the grey amounts are not kept for this receiver.");

EntryWindow::Settings paysSettings()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmPromoPaysDetailAdd");
    s.table = QStringLiteral("sysQuery_PromotionLink");
    // The promotion comes from the opener; the position is typed.
    // The position is named in the edit caption beside the promotion, so that
    // the window is told apart from the promotion's own ("Edit PromoID: 1").
    s.keys = {{QStringLiteral("PromoID"), KeyKind::Long},
              {QStringLiteral("ReceiverNum"), KeyKind::Long, QStringLiteral("Please Enter Reciever Number: "),
               QStringLiteral("Receiver Number IS REQUIRED:"), true, false, true}};
    s.recordKind = QStringLiteral("Promotion Pays Detail");
    return s;
}

} // namespace

frmPromoPaysDetailAdd::frmPromoPaysDetailAdd(QWidget* parent) : EntryWindow(paysSettings(), parent)
{
    QWidget* page = body();
    txtPromoID = boundTo(new QLineEdit(page), "PromoID", "txtPromoID");
    txtPromoID->setReadOnly(true);
    txtPromoID->setFocusPolicy(Qt::NoFocus);
    dbReceiverNum = boundTo(new NumericEdit(page), "ReceiverNum", "dbReceiverNum");
    dbReceiverNum->setDecimalPlaces(0);
    // Ticked as the promotion's own pays flags are, under the same captions.
    const auto flag = [page](const char* field, const char* name) {
        return boundTo(new QCheckBox(promotions::paysFlagCaption(QLatin1String(field)), page), field, name);
    };
    const auto amount = [page](const char* name) {
        auto* box = new NumericEdit(page);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    chkPaysBestFlex = flag("PaysBestFlex", "chkPaysBestFlex");
    dbBestFlexAmount = amount("dbBestFlexAmount");
    chkPaysInstallation = flag("PaysInstallation", "chkPaysInstallation");
    dbInstallationAmount = amount("dbInstallationAmount");
    chkPaysActivation = flag("PaysActivation", "chkPaysActivation");
    dbActivationAmount = amount("dbActivationAmount");
    chkPaysEquipmentReinbursement = flag("PaysEquipmentReinbursement", "chkPaysEquipmentReinbursement");
    dbEquipmentAmount = amount("dbEquipmentAmount");
    chkPaysQuadLandB = flag("PaysQuadLandB", "chkPaysQuadLandB");
    dbQuadAmount = amount("dbQuadAmount");

    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("Promo ID:"), page), 0, 0);
    grid->addWidget(txtPromoID, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Receiver Num:"), page), 1, 0);
    grid->addWidget(dbReceiverNum, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Amount"), page), 2, 1);
    int row = 3;
    for (auto [check, box] : {std::pair{chkPaysBestFlex, dbBestFlexAmount}, std::pair{chkPaysInstallation, dbInstallationAmount},
                              std::pair{chkPaysActivation, dbActivationAmount},
                              std::pair{chkPaysEquipmentReinbursement, dbEquipmentAmount},
                              std::pair{chkPaysQuadLandB, dbQuadAmount}}) {
        grid->addWidget(check, row, 0);
        grid->addWidget(box, row, 1);
        box->setAccessibleName(check->text() + QStringLiteral(" Amount"));
        ++row;
    }
    lblAmountsNote = new QLabel(page);
    lblAmountsNote->setObjectName(QStringLiteral("lblAmountsNote"));
    lblAmountsNote->setWordWrap(true);
    {
        // Room for the longest of the notes, however the window is sized:
        // the note changes after the window has opened.
        const QFontMetrics metrics = lblAmountsNote->fontMetrics();
        const int width = metrics.averageCharWidth() * 48;
        int height = 0;
        for (const QString& note : {kSaveFirstNote, kBeyondFourthNote, kSlotsNote}) {
            height = std::max(height, metrics.boundingRect(QRect(0, 0, width, 0), Qt::TextWordWrap, note).height());
        }
        lblAmountsNote->setMinimumSize(width, height + metrics.descent());
    }
    grid->addWidget(lblAmountsNote, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    // Best Flex is paid only while it is ticked: its amount goes to 0 with the tick.
    connect(chkPaysBestFlex, &QCheckBox::toggled, this, [this](bool ticked) {
        dbBestFlexAmount->setEnabled(ticked);
        if (!ticked) { dbBestFlexAmount->setValue(0); }
    });
    cmdNew()->setText(QStringLiteral("&Save "));
    cmdClose()->setText(QStringLiteral("C&lose"));
}

frmPromoPaysDetailAdd::~frmPromoPaysDetailAdd() = default;

qint32 frmPromoPaysDetailAdd::PromoID() const { return keyValue(QStringLiteral("PromoID")).toInt(); }

void frmPromoPaysDetailAdd::setPromoID(qint32 promoID) { setKeyValue(QStringLiteral("PromoID"), promoID); }

qint32 frmPromoPaysDetailAdd::ReceiverNum() const { return keyValue(QStringLiteral("ReceiverNum")).toInt(); }

void frmPromoPaysDetailAdd::setReceiverNum(qint32 receiverNum) { setKeyValue(QStringLiteral("ReceiverNum"), receiverNum); }

void frmPromoPaysDetailAdd::bindSlots()
{
    const int position = ReceiverNum();
    const std::pair<NumericEdit*, SlotBox> boxes[] = {{dbInstallationAmount, SlotBox::Installation},
                                                      {dbActivationAmount, SlotBox::Activation},
                                                      {dbEquipmentAmount, SlotBox::Equipment},
                                                      {dbBestFlexAmount, SlotBox::BestFlex},
                                                      {dbQuadAmount, SlotBox::QuadLandB}};
    for (const auto& [box, slot] : boxes) {
        const QString column = promotions::slotColumn(position, slot);
        if (!column.isEmpty()) { BoundControls::SetDataField(box, column); }
    }
}

void frmPromoPaysDetailAdd::showAmountsEditable(bool stored)
{
    const int position = ReceiverNum();
    if (!stored) {
        lblAmountsNote->setText(kSaveFirstNote);
    } else if (position < 1 || position > 4) {
        lblAmountsNote->setText(kBeyondFourthNote);
    } else {
        lblAmountsNote->setText(kSlotsNote);
    }
    for (NumericEdit* box : {dbBestFlexAmount, dbInstallationAmount, dbActivationAmount, dbEquipmentAmount, dbQuadAmount}) {
        // Only a box bound to an amount of the promotion keeps what is typed.
        const bool editable = stored && !BoundControls::GetDataField(box).isEmpty();
        box->setReadOnly(!editable);
        if (editable) {
            BoundControls::setBackColor(box, BoundControls::normalBackColor(box));
        } else {
            BoundControls::setBackColor(box, QColor(224, 224, 224));
        }
    }
}

void frmPromoPaysDetailAdd::Display()
{
    const bool stored = PushedButton() != 0;
    if (stored) { bindSlots(); }
    EntryWindow::Display();
    showAmountsEditable(stored);
    // The position is the row's key: a stored position keeps its number.
    dbReceiverNum->setReadOnly(PushedButton() != 0);
}

bool frmPromoPaysDetailAdd::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    // A new position belongs to the promotion that opened the window.
    if (PushedButton() == 0) { txtPromoID->setText(QString::number(PromoID())); }
    return EntryWindow::PostLoad(rsIn);
}
