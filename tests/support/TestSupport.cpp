#include "tests/support/TestSupport.h"

#include <QtCore/QVariant>

void PrintTo(const QString& value, std::ostream* os)
{
    *os << '"' << value.toStdString() << '"';
}

void PrintTo(const QVariant& value, std::ostream* os)
{
    if (!value.isValid()) { *os << "Empty"; return; }
    if (value.isNull()) { *os << "Null"; return; }
    *os << value.metaType().name() << '(' << value.toString().toStdString() << ')';
}

TempFolder::TempFolder() = default;

QString TempFolder::path() const
{
    return m_dir.path() + u'/';
}
