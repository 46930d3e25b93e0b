#pragma once
// The organisation labels: a sheet of 20 labels (the 2 by 10 sheet of
// address labels 5161) with the organisation data of the workstation's
// location, printed through the report file "OrgLab.rpt" of the database
// folder from a chosen position on, so that a partly used sheet can be fed
// again. The work table Org_Labels of the system database holds one row per
// position: a blank position has RecordNum 1 and nothing else, a printed one
// is a copy of the location's Company_Info row.

#include "reports/LabelSheetDialog.h"

namespace dao {
class Database;
}

namespace reports {

inline const QString kOrganisationLabelReport = QStringLiteral("OrgLab.rpt");
constexpr int kOrganisationLabelsPerSheet = 20;

// Refills Org_Labels for a sheet printed from `startingLabel` (1 to 20) on,
// in one transaction: the positions before it blank, the rest copies of the
// location's Company_Info row (none where the location has no row).
void fillOrganisationLabels(dao::Database& system, int locationNum, int startingLabel);

} // namespace reports

// "Organization Label Print (5161)": the starting label and the number of
// sheets, both 1 when it opens. OK fills the work table and prints the
// report on the program's printer, the sheets as copies, then closes; a
// starting label outside the sheet is refused and the window stays open.
// Cancel closes it and touches nothing.
class OrgLab : public LabelSheetDialog {
    Q_OBJECT

public:
    explicit OrgLab(QWidget* parent = nullptr);

public Q_SLOTS:
    void OkButton_Click() override;
};
