#pragma once
// The row transfer: every row of a source table copied into a target table of
// the calling application's database along the mappings, each value converted
// by the field types of both sides. The whole transfer is one transaction on
// the target database: emptying the target ("Overwrite") and every copied row
// are kept together or not at all, so a failure leaves the target table as it
// was before.

#include <QtCore/QList>
#include <QtCore/QString>

namespace dao {
class Database;
}

namespace qximport {

struct FieldMapping {
    QString sourceField;
    QString targetField;
};

struct TransferRequest {
    QString format;       // the source format ("ACCESS", "EXCEL 5.0", "EXCEL 8.0/97")
    QString path;         // the source file
    QString sourceTable;  // a table or sheet of the source file
    QString targetTable;
    bool overwrite = false;  // empty the target table first
    QList<FieldMapping> mappings;
};

// Copies the rows; answers the number of rows added (0 and nothing done when
// either table is not named). Raises the engine's or the conversion's error;
// the target table is then unchanged. An empty source table raises 3021 (no
// current record) before anything is changed.
long TransferData(const TransferRequest& request, dao::Database& target);

} // namespace qximport
