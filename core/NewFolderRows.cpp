#include "core/NewFolderRows.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <utility>

namespace {

struct Registered {
    QString name;
    NewFolderRows rows;
};

QList<Registered>& registered()
{
    static QList<Registered> list;
    return list;
}

} // namespace

void registerNewFolderRows(const QString& name, NewFolderRows rows)
{
    for (Registered& entry : registered()) {
        if (entry.name == name) {
            entry.rows = std::move(rows);
            return;
        }
    }
    registered().append({name, std::move(rows)});
}

void unregisterNewFolderRows(const QString& name)
{
    registered().removeIf([&name](const Registered& entry) { return entry.name == name; });
}

void insertNewFolderRows(dao::Database& data)
{
    for (const Registered& entry : registered()) { entry.rows(data); }
}
