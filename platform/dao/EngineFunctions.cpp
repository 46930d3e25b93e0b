#include "platform/dao/EngineFunctions.h"

#include <sqlite3.h>

namespace dao {

void registerEngineFunctions(sqlite3*)
{
}

} // namespace dao
