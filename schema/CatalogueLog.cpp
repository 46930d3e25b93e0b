// Login sessions, the change log and the replication tables of DATA.MDB, and
// the engine's own catalogue tables that the query builder reads.

#include "schema/CatalogueBuilder.h"

namespace schema::detail {

using namespace dao;

void addLogTables(QList<CatalogueTable>& out)
{
    const Db D = Db::Data;

    // Step 14 deletes an index `Primary` and one `PrimaryKey`, each when present;
    // which of them the base files hold is not known, the base key is taken as
    // `PrimaryKey`. The times are written as quoted date-and-time texts.
    out.append(TableBuilder(D, "tblLoginLog", 0, "One row per login; the main window stamps the logout.")
                   .step(14).field("LocationNum", dbInteger)
                   .step(0)
                   .field("SessionNum", dbLong)
                   .text("UserName")
                   .fields(dbDate, {"InTime", "OutTime"})
                   .texts({"OSUserName", "WorkstationName"})
                   .primary("PrimaryKey", "SessionNum", 0, 14)
                   .primary("PrimaryKey", "LocationNum;SessionNum", 14)
                   .index("SessionNum", "SessionNum", 0, 18)
                   .build());

    // LocationNum is a Long in the three replication tables, as step 16 makes it.
    out.append(TableBuilder(D, "tblChanges", 16, "The record-level change log, one row per changed field.")
                   .text("TableName", 50)
                   .field("LocationNum", dbLong)
                   .text("FieldName", 50)
                   .field("DateLastChanged", dbDate).formatBy(16, kStampFormat)
                   .field("FieldType", dbInteger) // the field's engine type
                   .text("OldValue", 255)
                   .text("NewValue", 255)
                   .text("ChangedBy", 50)
                   .text("UniqueGUID", 50)
                   .primary("PrimaryKey", "TableName;LocationNum;FieldName;DateLastChanged", 16)
                   .index("GUID", "UniqueGUID", 16)
                   .build());

    out.append(TableBuilder(D, "tblConflicts", 16, "Replication conflicts.")
                   .field("SyncNum", dbLong)
                   .text("TableName", 50)
                   .text("UniqueGUID", 50)
                   .field("DateOverWritten", dbDate).formatBy(16, kStampFormat)
                   .text("OriginalValue", 255)
                   .text("NewValue", 255)
                   .step(26)
                   .text("FieldName", 255) // the field both sides changed; several: "City; Phone"
                   .primary("PrimaryKey", "SyncNum;TableName;UniqueGUID;DateOverWritten", 16)
                   .build());

    out.append(TableBuilder(D, "tblDeletedRecords", 16, "Deletions to be carried to the other stores.")
                   .text("TableName", 50)
                   .text("Criteria", 255) // the WHERE text of the deletion
                   .field("InMaster", dbBoolean)
                   .field("DateLastChanged", dbDate).formatBy(16, kStampFormat)
                   .field("LocationNum", dbLong)
                   .primary("PrimaryKey", "LocationNum;TableName;DateLastChanged", 16)
                   .build());

    // Every database file has the engine's catalogue; the query builder may read
    // any of the three.
    for (Db db : {Db::Data, Db::System, Db::Contracts}) {
        CatalogueTable objects = TableBuilder(db, "MSysObjects", 0,
                                              "The engine's list of a file's objects: tables are types 1 and 5 "
                                              "with flags 0, and type 4.")
                                     .field("Id", dbLong)
                                     .text("Name", 255)
                                     .field("Type", dbInteger)
                                     .field("Flags", dbLong)
                                     .fields(dbDate, {"DateCreate", "DateUpdate"})
                                     .fields(dbMemo, {"Connect", "Database"})
                                     .build();
        objects.engineOwned = true;
        out.append(objects);

        CatalogueTable queries = TableBuilder(db, "MSysQueries", 0, "The engine's parts of each stored query.")
                                     .field("ObjectId", dbLong)
                                     .field("Attribute", dbByte)
                                     .field("Expression", dbMemo)
                                     .texts({"Name1", "Name2"}, 255)
                                     .build();
        queries.engineOwned = true;
        out.append(queries);
    }
}

} // namespace schema::detail
