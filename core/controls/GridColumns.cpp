#include "core/controls/GridColumns.h"

#include "core/controls/ValueFormat.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QLocale>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>

namespace {

// The amount to the cent, its thousands grouped: "-1,234.50". Written from
// the amount's whole units and cents, right to left (a grid formats one for
// every row it shows or measures).
QString groupedAmount(const Currency& amount)
{
    const std::int64_t units = amount.rounded(2).raw();
    const bool negative = units < 0;
    const std::uint64_t magnitude = negative ? 0ULL - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    std::uint64_t whole = magnitude / 10000;
    const auto cents = static_cast<unsigned>(magnitude % 10000 / 100);
    char16_t text[40];
    char16_t* at = std::end(text);
    *--at = u'0' + cents % 10;
    *--at = u'0' + cents / 10;
    *--at = u'.';
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0) { *--at = u','; }
        *--at = static_cast<char16_t>(u'0' + whole % 10);
        whole /= 10;
        ++digits;
    } while (whole > 0);
    if (negative) { *--at = u'-'; }
    return QString(reinterpret_cast<const QChar*>(at), std::end(text) - at);
}

// A date at midnight as mm/dd/yyyy, written from its parts; nothing for a
// year of other than four digits, which the format writes its own way.
std::optional<QString> shortDate(const QDate& date)
{
    const int year = date.year();
    if (year < 1000 || year > 9999) { return std::nullopt; }
    const int month = date.month();
    const int day = date.day();
    const char16_t text[10] = {char16_t(u'0' + month / 10), char16_t(u'0' + month % 10), u'/',
                               char16_t(u'0' + day / 10),   char16_t(u'0' + day % 10),   u'/',
                               char16_t(u'0' + year / 1000), char16_t(u'0' + year / 100 % 10),
                               char16_t(u'0' + year / 10 % 10), char16_t(u'0' + year % 10)};
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

bool ticked(const QVariant& value)
{
    if (value.isNull() || !value.isValid()) { return false; }
    if (value.metaType().id() == QMetaType::Bool) { return value.toBool(); }
    const auto number = ValueFormat::toNumber(value);
    return number && *number != 0;
}

} // namespace

GridColumns::GridColumns(QList<Column> columns, QObject* parent)
    : QAbstractProxyModel(parent), m_columns(std::move(columns))
{
    m_sourceColumns.fill(-1, m_columns.size());
}

GridColumns::~GridColumns() = default;

void GridColumns::setSourceModel(QAbstractItemModel* source)
{
    beginResetModel();
    for (const QMetaObject::Connection& c : std::as_const(m_connections)) { disconnect(c); }
    m_connections.clear();
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        m_connections = {
            connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); }),
            connect(source, &QAbstractItemModel::modelReset, this,
                    [this] {
                        resolveColumns();
                        endResetModel();
                    }),
            connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                    [this](const QModelIndex& parent, int first, int last) {
                        if (!parent.isValid()) { beginInsertRows(QModelIndex(), first, last); }
                    }),
            connect(source, &QAbstractItemModel::rowsInserted, this,
                    [this](const QModelIndex& parent) {
                        if (!parent.isValid()) { endInsertRows(); }
                    }),
            connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                    [this](const QModelIndex& parent, int first, int last) {
                        if (!parent.isValid()) { beginRemoveRows(QModelIndex(), first, last); }
                    }),
            connect(source, &QAbstractItemModel::rowsRemoved, this,
                    [this](const QModelIndex& parent) {
                        if (!parent.isValid()) { endRemoveRows(); }
                    }),
            // A change of the source's columns is a new set of fields.
            connect(source, &QAbstractItemModel::columnsAboutToBeInserted, this, [this] { beginResetModel(); }),
            connect(source, &QAbstractItemModel::columnsInserted, this,
                    [this] {
                        resolveColumns();
                        endResetModel();
                    }),
            connect(source, &QAbstractItemModel::columnsAboutToBeRemoved, this, [this] { beginResetModel(); }),
            connect(source, &QAbstractItemModel::columnsRemoved, this,
                    [this] {
                        resolveColumns();
                        endResetModel();
                    }),
            connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { Q_EMIT layoutAboutToBeChanged(); }),
            connect(source, &QAbstractItemModel::layoutChanged, this, [this] { Q_EMIT layoutChanged(); }),
            connect(source, &QAbstractItemModel::dataChanged, this,
                    [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                        if (columnCount() > 0 && topLeft.isValid() && bottomRight.isValid()) {
                            Q_EMIT dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), columnCount() - 1));
                        }
                    }),
        };
    }
    resolveColumns();
    endResetModel();
}

void GridColumns::resolveColumns()
{
    m_sourceColumns.fill(-1, m_columns.size());
    const QAbstractItemModel* source = sourceModel();
    if (!source) { return; }
    const int count = source->columnCount();
    for (qsizetype c = 0; c < m_columns.size(); ++c) {
        for (int s = 0; s < count; ++s) {
            if (source->headerData(s, Qt::Horizontal).toString().compare(m_columns[c].field, Qt::CaseInsensitive) == 0) {
                m_sourceColumns[c] = s;
                break;
            }
        }
    }
}

QModelIndex GridColumns::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) { return {}; }
    return createIndex(row, column);
}

QModelIndex GridColumns::parent(const QModelIndex&) const { return {}; }

int GridColumns::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->rowCount();
}

int GridColumns::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QModelIndex GridColumns::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel() || proxyIndex.column() >= m_sourceColumns.size()) { return {}; }
    const int column = m_sourceColumns[proxyIndex.column()];
    return column < 0 ? QModelIndex() : sourceModel()->index(proxyIndex.row(), column);
}

QModelIndex GridColumns::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid()) { return {}; }
    const qsizetype column = m_sourceColumns.indexOf(sourceIndex.column());
    return column < 0 ? QModelIndex() : index(sourceIndex.row(), static_cast<int>(column));
}

QString GridColumns::shownText(const QVariant& value, Shown shown)
{
    if (value.isNull() || !value.isValid()) { return {}; }
    switch (shown) {
    case Shown::Check: return {};
    case Shown::Amount: {
        const std::optional<Currency> amount = value.metaType() == QMetaType::fromType<Currency>()
            ? std::optional<Currency>(value.value<Currency>())
            : Currency::parse(value.toString());
        return amount ? groupedAmount(*amount) : value.toString();
    }
    case Shown::Whole:
        if (const auto number = ValueFormat::toNumber(value)) {
            // A whole number (most are: counts, numbers of orders) needs no rounding.
            const double n = *number;
            return QLocale::c().toString(qlonglong(std::trunc(n) == n ? n : vb::Round(n)));
        }
        return value.toString();
    case Shown::Date:
        if (const auto date = ValueFormat::toDate(value)) {
            if (date->time() == QTime(0, 0)) {
                if (const auto text = shortDate(date->date())) { return *text; }
                return ValueFormat::formatDate(*date, QStringLiteral("mm/dd/yyyy"));
            }
            return ValueFormat::formatDate(*date, QStringLiteral("mm/dd/yyyy h:nn AM/PM"));
        }
        return value.toString();
    case Shown::Text: break;
    }
    return vb::CStr(value);
}

QVariant GridColumns::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size()) { return {}; }
    const Shown shown = m_columns[index.column()].shown;
    // The row's value is read only for the roles shown from it: a view asks
    // for many roles of every cell it paints or measures.
    const auto value = [&] {
        const QModelIndex source = mapToSource(index);
        return source.isValid() ? sourceModel()->data(source, Qt::EditRole) : QVariant();
    };
    switch (role) {
    case Qt::DisplayRole: return shownText(value(), shown);
    case Qt::EditRole: return value();
    case Qt::CheckStateRole:
        if (shown == Shown::Check) { return ticked(value()) ? Qt::Checked : Qt::Unchecked; }
        return {};
    case Qt::TextAlignmentRole:
        if (shown == Shown::Amount || shown == Shown::Whole) { return QVariant(Qt::AlignRight | Qt::AlignVCenter); }
        if (shown == Shown::Check) { return QVariant(Qt::AlignCenter); }
        return {};
    default: return {};
    }
}

QVariant GridColumns::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size()) {
        return m_columns[section].caption;
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) { return section + 1; }
    return {};
}

Qt::ItemFlags GridColumns::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}
