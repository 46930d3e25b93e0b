#include "reportfunctions/colcHolidays.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QDateTime>

namespace {

constexpr long DuplicateKey = 457;

} // namespace

QString colcHolidays::keyOf(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QDate) { return vb::CStr(DateText::makeDateTime(value.toDate())); }
    return vb::CStr(value);
}

clsHoliday* colcHolidays::Add(const QDate& dHoliday)
{
    const QString key = keyOf(dHoliday);
    if (m_keys.contains(key)) {
        MsgBox(QString::number(DuplicateKey), MsgButtons::OKOnly, QString());
        return nullptr;
    }
    clsHoliday holiday;
    holiday.setHoliday(dHoliday);
    m_keys.insert(key, m_items.size());
    m_items.push_back(holiday);
    return &m_items.back();
}

void colcHolidays::Clear()
{
    m_items.clear();
    m_keys.clear();
}

const clsHoliday& colcHolidays::Item(const QVariant& vKey) const
{
    const auto it = m_keys.constFind(keyOf(vKey));
    if (it == m_keys.cend()) { raiseRuntimeError(RuntimeError::InvalidProcedureCall); }
    return m_items[*it];
}

void colcHolidays::Delete(const QVariant& index)
{
    const auto it = m_keys.constFind(keyOf(index));
    if (it == m_keys.cend()) { raiseRuntimeError(RuntimeError::InvalidProcedureCall); }
    const std::size_t at = *it;
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(at));
    m_keys.clear();
    for (std::size_t i = 0; i < m_items.size(); ++i) { m_keys.insert(keyOf(m_items[i].Holiday()), i); }
}
