#pragma once
// A column of a recordset: its value in the current row (or in the row being
// edited), its engine type and its properties.

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <optional>

namespace dao {

class Recordset;

class Field {
public:
    QString Name() const;
    // The engine type code (FieldTypes.h) of the column.
    int Type() const;
    int Size() const;
    bool Required() const;
    bool AllowZeroLength() const;
    int Attributes() const;
    int OrdinalPosition() const { return m_index; }
    // The table and column the value comes from (empty for an expression).
    QString SourceTable() const;
    QString SourceField() const;

    // The value in the current row, or in the row being edited or added. A Null
    // is a null QVariant. Raises 3021 when there is no current row.
    QVariant Value() const;
    // Assigns a value while the row is edited or added (3020 otherwise).
    void setValue(const QVariant& value);

    // A property by name ("Name", "Type", "Size", "Required", "Format", ...);
    // 3270 when the field has no such property.
    QVariant Properties(const QString& name) const;
    // One of the field's own properties ("Format", "Caption", ...), or
    // nothing when it has none of that name: asking costs no error.
    std::optional<QVariant> ownProperty(const QString& name) const;

private:
    friend class Recordset;
    Field(Recordset* rs, int index) : m_rs(rs), m_index(index) {}
    Recordset* m_rs;
    int m_index;
};

} // namespace dao
