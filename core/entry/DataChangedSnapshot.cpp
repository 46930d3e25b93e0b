#include "core/entry/DataChangedSnapshot.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QDateTime>

clsDataChanged* colcDataChanged::Add(const QString& sControlName, const QVariant& value)
{
    if (indexOf(sControlName) >= 0) {
        MsgBox(QString::number(DuplicateKeyError), MsgButtons::OKOnly);
        return nullptr;
    }
    auto entry = std::make_shared<clsDataChanged>();
    entry->setControlName(sControlName);
    entry->setControlValue(value);
    m_index.insert(sControlName.toCaseFolded(), m_items.size());
    m_items.append(entry);
    return entry.get();
}

qsizetype colcDataChanged::indexOf(const QString& key) const { return m_index.value(key.toCaseFolded(), -1); }

clsDataChanged& colcDataChanged::Item(const QVariant& vKey)
{
    const qsizetype i = indexOf(vKey.toString());
    if (i < 0) { raiseRuntimeError(NoSuchKeyError); }
    return *m_items[i];
}

bool colcDataChanged::KeyExists(const QVariant& vKey) const { return indexOf(vKey.toString()) >= 0; }

void colcDataChanged::Delete(const QVariant& vKey)
{
    const qsizetype i = indexOf(vKey.toString());
    if (i < 0) { raiseRuntimeError(NoSuchKeyError); }
    m_items.removeAt(i);
    m_index.clear();
    for (qsizetype j = 0; j < m_items.size(); ++j) { m_index.insert(m_items[j]->ControlName().toCaseFolded(), j); }
}

namespace {

bool isNumber(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Currency>()) { return true; }
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::Bool: return true;
    default: return false;
    }
}

} // namespace

bool snapshotValueDiffers(const QVariant& remembered, const QVariant& current)
{
    if (!remembered.isValid() || remembered.isNull() || !current.isValid() || current.isNull()) { return false; }
    const auto d1 = vb::asDate(remembered);
    const auto d2 = vb::asDate(current);
    if (d1 && d2) { return *d1 != *d2; }
    // A number against numeric text compares as numbers, as the runtime does.
    if ((isNumber(remembered) || isNumber(current)) && vb::IsNumeric(remembered) && vb::IsNumeric(current)) {
        if (remembered.metaType() == QMetaType::fromType<Currency>() && current.metaType() == remembered.metaType()) {
            return remembered.value<Currency>() != current.value<Currency>();
        }
        return vb::CDbl(remembered) != vb::CDbl(current);
    }
    return vb::CStr(remembered) != vb::CStr(current);
}
