#include "platform/dao/KeyList.h"

#include "platform/dao/DaoError.h"

namespace dao {

void KeyList::append(std::initializer_list<qint64> key)
{
    if (qsizetype(key.size()) != m_width) {
        raiseWith(Err::ReservedError, QStringLiteral("A key of %1 parts was given to a list of keys of %2.")
                                          .arg(key.size())
                                          .arg(m_width));
    }
    m_values.append(key);
}

QByteArray KeyList::text() const
{
    QByteArray out;
    out.reserve(m_values.size() * 8 + 2);
    out += '[';
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        const bool first = i % m_width == 0;
        if (first) { out += i ? ",[" : "["; }
        else { out += ','; }
        out += QByteArray::number(m_values[i]);
        if ((i + 1) % m_width == 0) { out += ']'; }
    }
    out += ']';
    return out;
}

} // namespace dao
