#pragma once
// What the backup and restore tests look at in a data folder: its files with
// their bytes and its entries, the folders of the running programs (the
// roster, the restore lock) left out; and a connection of another
// workstation on one of its databases.

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>

class AppError;
struct sqlite3;

// The error `action` raised; nothing when it raised none.
std::optional<AppError> errorOf(const std::function<void()>& action);

// Every file of a folder with its bytes, by relative path.
QMap<QString, QByteArray> contentsOf(const QString& folder);

// Every entry of a folder: no work folder of a backup or a restore is left.
QStringList entriesOf(const QString& folder);

// A connection of "another workstation" on one file of the folder.
class Session {
public:
    explicit Session(const QString& path);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    bool exec(const char* sql);
    qint64 count(const char* sql);

private:
    sqlite3* m_db = nullptr;
};
