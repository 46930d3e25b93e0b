#include "schema/Catalogue.h"

#include "platform/dao/ServerSettings.h"

#include "schema/CatalogueBuilder.h"

#include <algorithm>

namespace schema {

namespace detail {

TableBuilder::TableBuilder(Db db, const char* name, int addedInStep, const char* purpose)
    : m_step(addedInStep)
{
    m_table.db = db;
    m_table.name = QString::fromLatin1(name);
    m_table.addedInStep = addedInStep;
    m_table.purpose = QString::fromUtf8(purpose);
}

TableBuilder& TableBuilder::step(int addedInStep)
{
    m_step = addedInStep;
    return *this;
}

TableBuilder& TableBuilder::text(const char* name, int size)
{
    CatalogueField f;
    f.name = QString::fromLatin1(name);
    f.type = f.baseType = dao::dbText;
    f.size = f.baseSize = size;
    f.allowZeroLength = true;
    f.addedInStep = m_step;
    m_table.fields.append(f);
    return *this;
}

TableBuilder& TableBuilder::texts(std::initializer_list<const char*> names, int size)
{
    for (const char* name : names) { text(name, size); }
    return *this;
}

TableBuilder& TableBuilder::field(const char* name, int type)
{
    CatalogueField f;
    f.name = QString::fromLatin1(name);
    f.type = f.baseType = type;
    f.size = f.baseSize = dao::defaultSize(type);
    f.allowZeroLength = type == dao::dbMemo;
    f.addedInStep = m_step;
    m_table.fields.append(f);
    return *this;
}

TableBuilder& TableBuilder::fields(int type, std::initializer_list<const char*> names)
{
    for (const char* name : names) { field(name, type); }
    return *this;
}

CatalogueField& TableBuilder::last()
{
    return m_table.fields.last();
}

TableBuilder& TableBuilder::zeroLength(bool allowed)
{
    last().allowZeroLength = allowed;
    return *this;
}

TableBuilder& TableBuilder::changedBy(int step, int newType, int newSize)
{
    CatalogueField& f = last();
    f.changedInStep = step;
    f.type = newType;
    f.size = newType == dao::dbText ? newSize : dao::defaultSize(newType);
    // The in-place change makes every field it rebuilds optional; a rebuilt
    // Text field accepts zero-length texts.
    f.required = false;
    f.allowZeroLength = newType == dao::dbText;
    return *this;
}

TableBuilder& TableBuilder::formatBy(int step, const char* format)
{
    last().format = QString::fromLatin1(format);
    last().formatSetInStep = step;
    return *this;
}

TableBuilder& TableBuilder::removedBy(int step)
{
    last().removedInStep = step;
    return *this;
}

TableBuilder& TableBuilder::replicationFields(int step)
{
    const int saved = m_step;
    m_step = step;
    field("InMaster", dao::dbBoolean);
    field("DateLastChanged", dao::dbDate).formatBy(step, kStampFormat);
    text("UniqueGUID", 50);
    m_step = saved;
    return *this;
}

static CatalogueIndex makeIndex(const char* name, const char* fields, int added, int removed)
{
    CatalogueIndex ix;
    ix.name = QString::fromLatin1(name);
    ix.fields = QString::fromLatin1(fields).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    ix.addedInStep = added;
    ix.removedInStep = removed;
    return ix;
}

TableBuilder& TableBuilder::primary(const char* name, const char* fields, int addedInStep, int removedInStep)
{
    CatalogueIndex ix = makeIndex(name, fields, addedInStep, removedInStep);
    ix.primary = true;
    ix.unique = true;
    m_table.indexes.append(ix);
    return *this;
}

TableBuilder& TableBuilder::index(const char* name, const char* fields, int addedInStep, int removedInStep)
{
    m_table.indexes.append(makeIndex(name, fields, addedInStep, removedInStep));
    return *this;
}

TableBuilder& TableBuilder::indexOfUnknownFields(const char* name, int removedInStep)
{
    m_table.indexes.append(makeIndex(name, "", 0, removedInStep));
    return *this;
}

TableBuilder& TableBuilder::tableRemovedBy(int step)
{
    m_table.removedInStep = step;
    return *this;
}

} // namespace detail

namespace {

QList<CatalogueTable> buildTables()
{
    QList<CatalogueTable> tables;
    detail::addSystemTables(tables);
    detail::addContractsTables(tables);
    detail::addOrderTables(tables);
    detail::addInventoryTables(tables);
    detail::addProviderTables(tables);
    detail::addPayoutTables(tables);
    detail::addLookupTables(tables);
    detail::addLogTables(tables);
    return tables;
}

bool exists(int added, int removed, int version)
{
    return added <= version && (removed == 0 || removed > version);
}

} // namespace

const QList<CatalogueTable>& catalogueTables()
{
    static const QList<CatalogueTable> tables = buildTables();
    return tables;
}

const QList<CatalogueQuery>& catalogueQueries()
{
    static const QList<CatalogueQuery> queries = detail::storedQueries();
    return queries;
}

const QStringList& namesOutsideCatalogue()
{
    static const QStringList names = {
        QStringLiteral("Order_Detail"), QStringLiteral("qbQuickBooksProducts"),
        QStringLiteral("whpoHeader"), QStringLiteral("whpoDetail"), QStringLiteral("whpoNotes"),
        QStringLiteral("whpoSummary"), QStringLiteral("sysQueryInvoice2A_SAC_DETAIL"),
    };
    return names;
}

const CatalogueTable* findTable(Db db, const QString& name)
{
    for (const CatalogueTable& t : catalogueTables()) {
        if (t.db == db && t.name.compare(name, Qt::CaseInsensitive) == 0) { return &t; }
    }
    return nullptr;
}

const CatalogueField* findField(const CatalogueTable& table, const QString& name)
{
    for (const CatalogueField& f : table.fields) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) { return &f; }
    }
    return nullptr;
}

const CatalogueIndex* findIndex(const CatalogueTable& table, const QString& name)
{
    for (const CatalogueIndex& ix : table.indexes) {
        if (ix.name.compare(name, Qt::CaseInsensitive) == 0) { return &ix; }
    }
    return nullptr;
}

const CatalogueQuery* findQuery(Db db, const QString& name)
{
    for (const CatalogueQuery& q : catalogueQueries()) {
        if (q.db == db && q.name.compare(name, Qt::CaseInsensitive) == 0) { return &q; }
    }
    return nullptr;
}

QList<CatalogueTable> schemaAtVersion(int version)
{
    QList<CatalogueTable> result;
    for (const CatalogueTable& t : catalogueTables()) {
        if (t.engineOwned || !exists(t.addedInStep, t.removedInStep, version)) { continue; }
        CatalogueTable copy = t;
        copy.fields.clear();
        copy.indexes.clear();
        for (const CatalogueField& f : t.fields) {
            if (!exists(f.addedInStep, f.removedInStep, version)) { continue; }
            CatalogueField shown = f;
            if (f.changedInStep > version) {
                shown.type = f.baseType;
                shown.size = f.baseSize;
                shown.changedInStep = 0;
            }
            if (f.formatSetInStep > version) {
                shown.format.clear();
                shown.formatSetInStep = 0;
            }
            copy.fields.append(shown);
        }
        for (const CatalogueIndex& ix : t.indexes) {
            if (exists(ix.addedInStep, ix.removedInStep, version)) { copy.indexes.append(ix); }
        }
        result.append(copy);
    }
    return result;
}

QList<CatalogueQuery> queriesAtVersion(int version)
{
    QList<CatalogueQuery> result;
    for (const CatalogueQuery& q : catalogueQueries()) {
        if (q.addedInStep > version) { continue; }
        CatalogueQuery copy = q;
        copy.parameters.erase(std::remove_if(copy.parameters.begin(), copy.parameters.end(),
                                             [version](const CatalogueParameter& p) {
                                                 return p.addedInStep > version;
                                             }),
                              copy.parameters.end());
        copy.sqlSetInSteps.erase(std::remove_if(copy.sqlSetInSteps.begin(), copy.sqlSetInSteps.end(),
                                                [version](int s) { return s > version; }),
                                 copy.sqlSetInSteps.end());
        result.append(copy);
    }
    return result;
}

QString databaseFileName(Db db)
{
    switch (db) {
    case Db::Data: return QStringLiteral("DATA.MDB");
    case Db::System: return QStringLiteral("System.MDB");
    case Db::Contracts: return QStringLiteral("Contracts.MDB");
    }
    return QString();
}

dao::server::ShopDatabase shopDatabaseOf(Db db)
{
    switch (db) {
    case Db::Data: return dao::server::ShopDatabase::Data;
    case Db::System: return dao::server::ShopDatabase::System;
    case Db::Contracts: return dao::server::ShopDatabase::Contracts;
    }
    return dao::server::ShopDatabase::Data;
}

} // namespace schema
