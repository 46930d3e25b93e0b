#include "reports/OrgLab.h"

#include "core/Globals.h"
#include "core/ReportDatabases.h"
#include "core/WindowHelpers.h"
#include "core/clsData.h"
#include "core/controls/NumericEdit.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/report/ReportEngine.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace reports {

QString startingLabelRange()
{
    return QStringLiteral("Valid Starting Labels Values are:  1 to ") + QLatin1Char(' ') +
           QString::number(kOrganisationLabelsPerSheet);
}

void fillOrganisationLabels(dao::Database& system, int locationNum, int startingLabel)
{
    if (startingLabel < 1 || startingLabel > kOrganisationLabelsPerSheet) {
        throw AppError(5, QStringLiteral("Quenzar"), startingLabelRange());
    }
    dao::Transaction transaction(system);
    system.Execute(QStringLiteral("DELETE * FROM [Org_Labels]"), dao::dbFailOnError);
    auto labels = system.OpenRecordset(QStringLiteral("SELECT * FROM [Org_Labels]"), dao::dbOpenDynaset);
    for (int i = 1; i < startingLabel; ++i) {
        labels->AddNew();
        labels->Fields(QStringLiteral("RecordNum")).setValue(1);
        labels->Update();
    }
    // The work table's own columns by name: Company_Info has gained columns
    // the work table does not have.
    QStringList columns;
    for (int i = 0; i < labels->FieldCount(); ++i) {
        columns << QLatin1Char('[') + labels->Fields(i).Name() + QLatin1Char(']');
    }
    labels->Close();
    const QString list = columns.join(QStringLiteral(", "));
    const QString copy = QStringLiteral("INSERT INTO [Org_Labels] (%1) SELECT %1 FROM [Company_Info] WHERE [RecordNum] = ")
                             .arg(list) +
                         QString::number(locationNum);
    for (int i = startingLabel; i <= kOrganisationLabelsPerSheet; ++i) { system.Execute(copy, dao::dbFailOnError); }
    transaction.commit();
}

} // namespace reports

OrgLab::OrgLab(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OrgLab"));
    setWindowTitle(QStringLiteral("Organization Label Print (5161)"));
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

    connect(OkButton, &QPushButton::clicked, this, &OrgLab::OkButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(fldLabel, &QLineEdit::editingFinished, this, &OrgLab::fldLabel_LostFocus);
    CenterForm(*this);
}

void OrgLab::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    fldLabel->setFocus(Qt::OtherFocusReason);
    fldLabel->selectAll();
}

void OrgLab::fldLabel_LostFocus()
{
    bool number = false;
    fldLabel->text().trimmed().toDouble(&number);
    if (!number) { MsgBox(QStringLiteral("Please Enter Number")); }
}

void OrgLab::OkButton_Click()
{
    try {
        if (!gclsData) { throw AppError(91, objectName(), QStringLiteral("Object variable or With block variable not set")); }
        report::Application application;
        const int start = vb::CInt(fldLabel->text());
        if (start < 1 || start > reports::kOrganisationLabelsPerSheet) {
            MsgBox(reports::startingLabelRange());
            return;
        }
        reports::fillOrganisationLabels(*gclsData->dbSystem(), gclsData->LocationNum(), start);
        const std::shared_ptr<report::Report> labels =
            application.OpenReport(reportFilePath(reports::kOrganisationLabelReport));
        labels->PrintOut(false, vb::CInt(fldCopies->text()), true);
        accept();
    } catch (const AppError& e) {
        MsgBox(QStringLiteral("OkButtonClick:  ") + e.description());
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("OkButtonClick:  ") + QString::fromUtf8(e.what()));
    }
}
