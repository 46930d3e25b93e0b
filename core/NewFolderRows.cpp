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

struct RegisteredFiles {
    QString name;
    NewFolderFiles files;
};

QList<RegisteredFiles>& registeredFiles()
{
    static QList<RegisteredFiles> list;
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

void registerNewFolderFiles(const QString& name, NewFolderFiles files)
{
    for (RegisteredFiles& entry : registeredFiles()) {
        if (entry.name == name) {
            entry.files = std::move(files);
            return;
        }
    }
    registeredFiles().append({name, std::move(files)});
}

void unregisterNewFolderFiles(const QString& name)
{
    registeredFiles().removeIf([&name](const RegisteredFiles& entry) { return entry.name == name; });
}

void copyNewFolderFiles(const QString& folder)
{
    for (const RegisteredFiles& entry : registeredFiles()) { entry.files(folder); }
}
