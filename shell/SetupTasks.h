#pragma once
// The set-up tasks of a location and their ticks, kept in its row of
// `SetupCheckList` in the system database (`RecordNum` holds the location
// number, one flag per task, -1 done and 0 not done).

#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <array>
#include <optional>

namespace dao {
class Database;
}

namespace setupTasks {

enum Task {
    Organization,
    SetupDirectory,
    SetupUser,
    AccountingSystem,
    ProgrammingProvider,
    PromotionSetup,
    EquipmentSetup,
    Installer,
    SalesRep,
    Advertising,
};
constexpr int TaskCount = 10;

// How a task's button opens its window.
enum class Opening {
    NewWindow,          // a new instance of the window, not modal
    PreferencesDialog,  // the settings routine with the preferences dialog forced
    IntegrationWizard,  // a new wizard, modal; the box is ticked when it finishes
};

struct TaskInfo {
    const char* field;          // the flag's field of SetupCheckList
    const char* checkBox;       // object name and caption of the check box
    const char* checkCaption;
    const char* button;         // object name and caption of the button
    const char* buttonCaption;
    const char* window;         // the window opened, by its opener name
    Opening opening;
};
const TaskInfo& info(Task task);

// What the folder already holds of a task's work, made through the task's
// window or any other way (a menu, another workstation): the number of rows
// it made, or nothing for a task the data does not show (directories, users,
// the accounting link). The organisation counts when its row has a name;
// installers and sales reps are the location's own.
std::optional<int> rowsMade(dao::Database& data, dao::Database& system, Task task, qint16 location);

// The text beside a task's box: how many rows are there ("2 on file"), or
// that none is yet ("None yet"); empty for a task the data does not show.
QString madeText(Task task, const std::optional<int>& rows);

// The ticks of one location as read from its row. A location without a row
// shows every task not done.
class Ticks {
public:
    // Reads the row of the location with
    // "Select * FROM [SetupCheckList] Where [RecordNum] = <location>".
    static Ticks read(dao::Database& system, qint16 location);

    qint16 location() const { return m_location; }
    bool hasRow() const { return m_hasRow; }
    bool isDone(Task task) const { return m_done[task]; }
    void setDone(Task task, bool done) { m_done[task] = done; }
    bool changed() const { return m_done != m_read; }

    // Writes the flags changed since the read in one transaction. A location
    // that has no row gets one, holding every flag, once anything is ticked,
    // so that the list of any location remembers what was done.
    void write(dao::Database& system);

private:
    qint16 m_location = 0;
    bool m_hasRow = false;
    std::array<bool, TaskCount> m_read{};
    std::array<bool, TaskCount> m_done{};
};

} // namespace setupTasks
