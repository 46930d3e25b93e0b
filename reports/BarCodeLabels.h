#pragma once
// Numbered bar-code labels. A bar-code label definition (tlkpBarcodeLabel)
// gives the text before and after the running number, the last number used
// and the label report; one run fills the label positions of a number of
// sheets from a starting position on (the positions before it stay blank, so
// that a partly used sheet can be fed again) and prints them through the
// report, whose rows are the work table tmpGenerateBarCodeLabels.
//
// "Generate Bar Code Labels" (frmBarCodeLabels) asks for the sheets and the
// starting label. Printing takes the run's numbers from the definition before
// it prints: the definition's last number moves on in one write, read and
// written under the write lock, so that two workstations printing labels of
// one definition never print the same numbers; a print that fails gives its
// numbers back unless another run has taken numbers since. A preview takes
// nothing and shows the numbers the next print would take.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include "reports/LabelSheetDialog.h"

namespace dao {
class Database;
}

namespace reports {

inline const QString kBarCodeLabelWorkTable = QStringLiteral("tmpGenerateBarCodeLabels");

// Positions on `sheets` sheets of `perSheet` labels; raises 6 (Overflow) above 32767.
int labelPositions(int perSheet, int sheets);

// One run's positions in sheet order: Null for a blank position, else the
// label's text (prefix, number, suffix). The labels are numbered upward from
// `firstNumber`. Empty when the starting label is not on the sheets.
QList<QVariant> barCodeLabelRows(const QString& prefix, const QString& suffix, qint32 firstNumber, int positions,
                                 int startingLabel);

// How many labels a run from `startingLabel` on numbers.
inline int labelsNumbered(int positions, int startingLabel) { return positions - startingLabel + 1; }

// Takes `count` numbers of the definition for a print: answers the first of
// them. Raises when the definition is gone.
qint32 takeLabelNumbers(dao::Database& system, int barCodeId, int count);
// Gives back the numbers a failed print took, unless another run took numbers since.
void giveBackLabelNumbers(dao::Database& system, int barCodeId, qint32 firstNumber, int count);

// Fills the run's work table with the rows.
void fillBarCodeLabelRows(dao::Database& system, const QList<QVariant>& rows);

} // namespace reports

// "Generate Bar Code Labels": the sheets and the starting label of one run of
// the definition its opener chose (the seven properties below).
class frmBarCodeLabels : public LabelSheetDialog {
    Q_OBJECT

public:
    explicit frmBarCodeLabels(QWidget* parent = nullptr);

    QString ReportName;
    QString OutPut;
    qint16 LabelCount = 0;
    QString BarCodePrefix;
    QString BarCodeSuffix;
    qint32 LastNum = 0;
    qint16 BarCodeId = 0;

public Q_SLOTS:
    void OkButton_Click() override;
};
