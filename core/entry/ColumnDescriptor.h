#pragma once
// One field that the record-entry controller knows of its row: declared when a
// bound control is blanked or shown, or by the window for its key columns.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

struct ColumnDescriptor {
    QString ColName;         // compared without regard to case
    qint32 ColType = 0;      // engine field type code (platform/dao/FieldTypes.h)
    bool PrimaryKey = false; // in the WHERE clause, never in the SET list
    bool Required = false;   // the bound control must not be empty on saving
    QVariant BaseValue;      // as shown or last saved
    QVariant CurrentValue;   // as read back from the window, or set by it
};

using ColumnList = QList<ColumnDescriptor>;
