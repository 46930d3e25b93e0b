#pragma once
// Indexes the store keeps of its own beside the shop's: on the shop's server,
// an index of the lower case of each case-blind text column that leads one
// of the shop's indexes, so that a search by the start of a name is served by
// an index as on a file. They follow the shop's indexes as these are made and
// dropped; a shop made before they were kept gets them when it is opened.

namespace dao {

class Database;

// Makes the store's own indexes that are missing and drops those whose
// column no longer leads an index; nothing on a file or a database opened
// read-only. Two workstations opening the shop at once take turns.
void ensureStoreIndexes(Database& db);

} // namespace dao
