#pragma once
// A new shop as a person makes one, with the reference rows (states, counties,
// zip codes, the first rows of the sales lookups) on either store: a data
// folder made once for all the test processes of the build, or a shop made
// once per build on the test program's server; each test works on a copy of
// its own (the folder's files, or a database copied from the made one). The
// global data object opens the copy as the program does, upgrade and schema
// check included.

#include "platform/dao/postgres/PostgresStore.h"
#include "tests/support/TestStores.h"
#include "tests/support/TestSupport.h"

#include <memory>

namespace dao {
class Database;
}

class ReferenceShop {
public:
    enum class Made {
        // As its maker left it: a data folder not yet opened (a shop on the
        // server is upgraded by its making).
        New,
        // Opened once by the program since, the upgrade behind it.
        Opened,
    };

    // The copy; a fatal failure of the test when it cannot be made.
    explicit ReferenceShop(Store store, Made made = Made::New);
    ~ReferenceShop();

    Store store() const { return m_store; }
    // A new connection to the copy's data database.
    std::shared_ptr<dao::Database> openData() const;
    // Opens the global data object (gclsData) on the copy as the program does;
    // false, with the test failed saying why, when that ends the program.
    bool open() const;

private:
    void copy(Made made);

    Store m_store;
    TempFolder m_folder;
    dao::server::Settings m_server;
};
