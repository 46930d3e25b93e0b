#include "import/RowTransfer.h"

#include "import/ImportSource.h"
#include "import/ValueConversion.h"
#include "import/modFieldMapper.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"

namespace qximport {

long TransferData(const TransferRequest& request, dao::Database& target)
{
    if (request.targetTable.isEmpty() || request.sourceTable.isEmpty()) { return 0; }

    const SourceTable source = openSourceFile(request.format, request.path)->readTable(request.sourceTable);
    if (source.rows.isEmpty()) { dao::raise(dao::Err::NoCurrentRecord); }

    struct Column {
        int sourceIndex;
        QString sourceType;
        QString targetField;
        QString targetType;
    };
    dao::Transaction transaction(target);
    auto rs = target.OpenRecordset(QStringLiteral("SELECT * FROM ") + bracketed(request.targetTable));
    QList<Column> columns;
    for (const FieldMapping& mapping : request.mappings) {
        const int index = source.fieldIndex(mapping.sourceField);
        if (index < 0) { dao::raise(dao::Err::ItemNotFound); }
        const dao::Field& field = rs->Fields(mapping.targetField);
        columns.append({index, FieldTypeName(source.fields[index].type), field.Name(), FieldTypeName(field.Type())});
    }
    if (request.overwrite) {
        target.Execute(QStringLiteral("Delete * From ") + bracketed(request.targetTable), dao::dbFailOnError);
        rs = target.OpenRecordset(QStringLiteral("SELECT * FROM ") + bracketed(request.targetTable));
    }
    long added = 0;
    for (const QVariantList& row : source.rows) {
        rs->AddNew();
        for (const Column& column : columns) {
            rs->Fields(column.targetField)
                .setValue(ConvertFieldValue(column.sourceType, column.targetType, row.value(column.sourceIndex)));
        }
        rs->Update();
        ++added;
    }
    transaction.commit();
    return added;
}

} // namespace qximport
