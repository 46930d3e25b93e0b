#include "core/NewFolderRows.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <utility>

namespace {

// Functions registered by name, run in the order of registration; a name
// registered again keeps its place and takes the new function.
template <class Function>
class Registry {
public:
    void add(const QString& name, Function function)
    {
        for (Entry& entry : m_entries) {
            if (entry.name == name) {
                entry.function = std::move(function);
                return;
            }
        }
        m_entries.append({name, std::move(function)});
    }
    void remove(const QString& name)
    {
        m_entries.removeIf([&name](const Entry& entry) { return entry.name == name; });
    }
    QStringList names() const
    {
        QStringList out;
        for (const Entry& entry : m_entries) { out << entry.name; }
        return out;
    }
    template <class... Args>
    void runAll(Args&... args) const
    {
        for (const Entry& entry : m_entries) { entry.function(args...); }
    }

private:
    struct Entry {
        QString name;
        Function function;
    };
    QList<Entry> m_entries;
};

Registry<NewFolderRows>& rowSets()
{
    static Registry<NewFolderRows> registry;
    return registry;
}

Registry<FolderRowsUpdate>& rowUpdates()
{
    static Registry<FolderRowsUpdate> registry;
    return registry;
}

Registry<NewFolderFiles>& fileSets()
{
    static Registry<NewFolderFiles> registry;
    return registry;
}

} // namespace

void registerNewFolderRows(const QString& name, NewFolderRows rows) { rowSets().add(name, std::move(rows)); }

void unregisterNewFolderRows(const QString& name) { rowSets().remove(name); }

void insertNewFolderRows(dao::Database& data) { rowSets().runAll(data); }

QStringList newFolderRowsNames() { return rowSets().names(); }

void registerFolderRowsUpdate(const QString& name, FolderRowsUpdate update)
{
    rowUpdates().add(name, std::move(update));
}

void unregisterFolderRowsUpdate(const QString& name) { rowUpdates().remove(name); }

void updateFolderRows(dao::Database& data) { rowUpdates().runAll(data); }

void registerNewFolderFiles(const QString& name, NewFolderFiles files) { fileSets().add(name, std::move(files)); }

void unregisterNewFolderFiles(const QString& name) { fileSets().remove(name); }

void copyNewFolderFiles(const QString& folder) { fileSets().runAll(folder); }
