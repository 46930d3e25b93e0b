#include "reports/OrgLab.h"

#include "core/RequireDatabase.h"
#include "core/Globals.h"
#include "core/ReportDatabases.h"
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
#include "reports/RunWorkTable.h"


namespace reports {

void fillOrganisationLabels(dao::Database& system, int locationNum, int startingLabel)
{
    if (startingLabel < 1 || startingLabel > kOrganisationLabelsPerSheet) {
        throw AppError(5, QStringLiteral("Quenzar"), startingLabelRange(kOrganisationLabelsPerSheet));
    }
    dao::Transaction transaction(system);
    startRunWorkTable(system, QStringLiteral("Org_Labels"));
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

OrgLab::OrgLab(QWidget* parent)
    : LabelSheetDialog(QStringLiteral("OrgLab"), QStringLiteral("Organization Label Print (5161)"), parent)
{
}

void OrgLab::OkButton_Click()
{
    try {
        const std::shared_ptr<dao::Database> system = requireSystemDatabase(objectName());
        report::Application application;
        const int start = vb::CInt(fldLabel->text());
        if (start < 1 || start > reports::kOrganisationLabelsPerSheet) {
            MsgBox(reports::startingLabelRange(reports::kOrganisationLabelsPerSheet));
            return;
        }
        reports::fillOrganisationLabels(*system, gclsData->LocationNum(), start);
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
