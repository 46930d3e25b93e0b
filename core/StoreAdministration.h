#pragma once
// The data folder's and the shop's server's administrations (see
// core/DataAdministration.h) as far as the program's core does them: the
// roster, the hold of an upgrade, the files that are not rows and the
// exchange's databases. The maintenance subsystem derives its own from
// these, adding the backup, the restore and the compaction.

#include "core/DataAdministration.h"
#include "platform/dao/ServerSettings.h"

class FolderAdministration : public DataAdministration {
public:
    explicit FolderAdministration(QString folder) : m_folder(std::move(folder)) {}

    QString dataFolder() const override { return m_folder; }
    QString fixedPlace() const override { return {}; }
    QString rosterName() const override { return m_folder + QStringLiteral("DATA.MDB"); }
    QList<RosterEntry> roster() const override;
    std::unique_ptr<DataHold> holdForUpgrade(int waitMs) const override;
    QString reportsFolder() const override { return m_folder; }
    std::optional<QString> sharedFilesFolder() const override { return std::nullopt; }
    bool hasReplicaFiles() const override { return true; }
    ExchangeDatabases exchangeDatabases(const QString& dataFile, const QString& systemFile) const override;
    QString describe() const override { return m_folder; }

private:
    QString m_folder;
};

class ServerAdministration : public DataAdministration {
public:
    // `server` answers the server each piece of work goes to.
    explicit ServerAdministration(ServerSource server) : m_server(std::move(server)) {}

    // The server this piece of work goes to.
    dao::server::Settings settings() const;

    QString dataFolder() const override { return {}; }
    QString fixedPlace() const override;
    QString rosterName() const override;
    QList<RosterEntry> roster() const override;
    std::unique_ptr<DataHold> holdForUpgrade(int waitMs) const override;
    QString reportsFolder() const override;
    std::optional<QString> sharedFilesFolder() const override;
    bool hasReplicaFiles() const override { return false; }
    ExchangeDatabases exchangeDatabases(const QString& dataFile, const QString& systemFile) const override;
    QString describe() const override;

private:
    ServerSource m_server;
};
