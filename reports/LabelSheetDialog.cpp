#include "reports/LabelSheetDialog.h"

#include "core/WindowHelpers.h"
#include "core/controls/NumericEdit.h"
#include "platform/runtime/MessageService.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace reports {

QString startingLabelRange(int positions)
{
    return QStringLiteral("Valid Starting Labels Values are:  1 to ") + (positions >= 0 ? QStringLiteral(" ") : QString()) +
           QString::number(positions);
}

} // namespace reports

LabelSheetDialog::LabelSheetDialog(const QString& objectName, const QString& caption, QWidget* parent) : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    const auto numberBox = [this](const char* name) {
        auto* box = new NumericEdit(this);
        box->setObjectName(QLatin1String(name));
        box->setDecimalPlaces(0);
        box->setValue(1);
        box->setMaximumWidth(box->minimumSizeHint().width());
        return box;
    };
    fldCopies = numberBox("fldCopies");
    fldLabel = numberBox("fldLabel");
    OkButton = new QPushButton(QStringLiteral("&Ok"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto* heading = new QLabel(QStringLiteral("Please Select Print Option"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* copiesLabel = new QLabel(QStringLiteral("Print "), this);
    copiesLabel->setBuddy(fldCopies);
    auto* startLabel = new QLabel(QStringLiteral("Starting Label:"), this);
    startLabel->setBuddy(fldLabel);
    auto* grid = new QGridLayout;
    grid->addWidget(copiesLabel, 0, 0, Qt::AlignRight);
    grid->addWidget(fldCopies, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Sheet(s)"), this), 0, 2);
    grid->addWidget(startLabel, 1, 0, Qt::AlignRight);
    grid->addWidget(fldLabel, 1, 1);
    grid->setColumnStretch(3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setTabOrder(fldCopies, fldLabel);
    setTabOrder(fldLabel, OkButton);
    setTabOrder(OkButton, CancelButton);

    connect(OkButton, &QPushButton::clicked, this, [this] { OkButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(fldLabel, &QLineEdit::editingFinished, this, [this] { fldLabel_LostFocus(); });
    CenterForm(*this);
}

LabelSheetDialog::~LabelSheetDialog()
{
    // Closing hides the boxes, and the starting label that loses the focus
    // then must not reach a window that is going.
    fldLabel->disconnect(this);
}

void LabelSheetDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    fldLabel->setFocus(Qt::OtherFocusReason);
    fldLabel->selectAll();
}

void LabelSheetDialog::fldLabel_LostFocus()
{
    bool number = false;
    fldLabel->text().trimmed().toDouble(&number);
    if (!number) { MsgBox(QStringLiteral("Please Enter Number")); }
}
