#pragma once
// Upgrade steps 17 to 22: the MatchOnID setting and the third Word invoice
// (17), the index clean-up (18), invoice notes and the "all" Dish Network union
// (19), report page settings, the user's default printer flag and the order
// indexes (20), the last report entries and the reconciled flag of a payment
// batch (21), and the ModelNumber index (22), which the original never ran and
// this program runs on its way to step 23.
//
// Each step reads and writes the system and data databases of one data object;
// the step bodies take the two databases so that a test can hand them any pair
// of files (one opened read-only, say).

class clsData;
namespace dao {
class Database;
}

namespace schema {

// The two files a step of this range touches.
struct StepDatabases {
    dao::Database& system;  // System.MDB
    dao::Database& data;    // DATA.MDB
};

bool DBVersion17(clsData& data);
bool DBVersion18(clsData& data);
bool DBVersion19(clsData& data);
bool DBVersion20(clsData& data);
bool DBVersion21(clsData& data);
bool DBVersion22(clsData& data);

namespace steps17to22 {
bool step17(StepDatabases db);
bool step18(StepDatabases db);
bool step19(StepDatabases db);
bool step20(StepDatabases db);
bool step21(StepDatabases db);
bool step22(StepDatabases db);
} // namespace steps17to22

} // namespace schema
