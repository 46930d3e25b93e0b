#pragma once
// Private to the catalogue: a small builder that keeps the table definitions of
// the Catalogue*.cpp files close to how the tables read, one line per field.

#include "platform/dao/FieldTypes.h"
#include "schema/Catalogue.h"

#include <initializer_list>

namespace schema::detail {

// Width of a Text field that nothing fixes: the engine's default text size.
constexpr int kDefaultTextSize = 50;

// Widths of the fields that a step sizes somewhere, given to every field of
// that name so that joins and copies between tables never cut a value.
constexpr int kStateCode = 2;
constexpr int kZipCode = 15;
constexpr int kSalesmanCode = 20;
constexpr int kProductTypeCode = 20;

// The Format that step 16 gives every date-and-time stamp of replication.
inline constexpr const char* kStampFormat = "mm/dd/yyyy hh:nn:ss";

class TableBuilder {
public:
    TableBuilder(Db db, const char* name, int addedInStep, const char* purpose);

    // Fields that follow are added by this step (0: they are in the base files
    // or in the table when its creating step makes it).
    TableBuilder& step(int addedInStep);

    // Base text fields allow zero-length texts; fields made by the steps say
    // whether they do (zeroLength(false) after the field).
    TableBuilder& text(const char* name, int size = kDefaultTextSize);
    TableBuilder& texts(std::initializer_list<const char*> names, int size = kDefaultTextSize);
    TableBuilder& field(const char* name, int type);
    TableBuilder& fields(int type, std::initializer_list<const char*> names);

    // Modifiers of the field added last.
    TableBuilder& zeroLength(bool allowed);
    TableBuilder& changedBy(int step, int newType, int newSize);
    TableBuilder& formatBy(int step, const char* format);
    TableBuilder& removedBy(int step);

    // InMaster, DateLastChanged (with its Format) and UniqueGUID, added by step 16.
    TableBuilder& replicationFields(int step = 16);

    // Fields are given as "A;B", the way the steps set an index's Fields.
    TableBuilder& primary(const char* name, const char* fields, int addedInStep = 0, int removedInStep = 0);
    TableBuilder& index(const char* name, const char* fields, int addedInStep = 0, int removedInStep = 0);
    // An index known only by the name a step removes; what it covered is not known.
    TableBuilder& indexOfUnknownFields(const char* name, int removedInStep);

    TableBuilder& tableRemovedBy(int step);
    CatalogueTable build() const { return m_table; }

private:
    CatalogueField& last();
    CatalogueTable m_table;
    int m_step = 0;
};

// Appends the tables of one area of the catalogue.
void addSystemTables(QList<CatalogueTable>& out);
void addContractsTables(QList<CatalogueTable>& out);
void addOrderTables(QList<CatalogueTable>& out);
void addInventoryTables(QList<CatalogueTable>& out);
void addProviderTables(QList<CatalogueTable>& out);
void addPayoutTables(QList<CatalogueTable>& out);
void addLookupTables(QList<CatalogueTable>& out);
void addLogTables(QList<CatalogueTable>& out);
QList<CatalogueQuery> storedQueries();

} // namespace schema::detail
