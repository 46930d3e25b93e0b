#pragma once
// The engine's option and kind values, with the original numbers that callers pass.

namespace dao {

enum RecordsetTypeEnum : int {
    dbOpenTable = 1,
    dbOpenDynaset = 2,
    dbOpenSnapshot = 4,
    dbOpenForwardOnly = 8,
};

enum RecordsetOptionEnum : int {
    dbDenyWrite = 1,
    dbReadOnly = 4,
    dbAppendOnly = 8,
    dbFailOnError = 128,
    dbSeeChanges = 512,
    // Not the original engine's: the rows a recordset reads inside a
    // transaction are held for that transaction's writes until it ends, so
    // that another workstation cannot change them between this one's read
    // and its write. Only inside a transaction.
    dbLockRows = 0x10000,
};

enum EditModeEnum : int {
    dbEditNone = 0,
    dbEditInProgress = 1,
    dbEditAdd = 2,
};

enum WorkspaceTypeEnum : int {
    dbUseODBC = 1,
    dbUseJet = 2,
};

} // namespace dao
