#pragma once
// A person's account on a workstation of the shop: a home folder of its own
// (settings, password file, data location), in which the quenzar program runs
// whole in a process of its own, worked as tests/app/ProgramRun.cpp says.
// Two accounts stand for two workstations.

#include "platform/dao/postgres/PostgresStore.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

class WorkstationAccount {
public:
    struct Run {
        QProcess::ExitStatus status = QProcess::CrashExit;
        int code = -1;
        QString output;

        bool said(const QString& line) const { return output.contains(line); }
        // The lines written that start with `prefix`, without it.
        QStringList lines(const QString& prefix) const;
        // Ended without a crash, with exit code 0.
        bool endedCleanly() const { return status == QProcess::NormalExit && code == 0; }
    };

    // Runs the program: `password` the first user's and the login's,
    // `steps` what is done in the main window, `values` NAME=VALUE
    // arguments, `secret` the server role's password the person types.
    Run run(const QString& password, const QString& steps, const QStringList& values = {},
            const QString& secret = QString()) const;

    // The arguments that name the shop's server as the person types it
    // (without the secret).
    static QStringList serverValues(const dao::server::Settings& server);
    // The same, for a run whose person works on that server: a first run's
    // offer of a data folder declined and Set Preferences given the server.
    static QStringList workOnServer(const dao::server::Settings& server);

    // The program's settings name a data folder, as the preferences store it.
    void useFolder(const QString& folder) const;
    // The program's settings name the shop's server, as the preferences store it.
    void useServer(const dao::server::Settings& server) const;
    // The program's settings file of this account.
    QString settingsFile() const;

    QString file(const QString& name) const { return m_home.file(name); }

private:
    TempFolder m_home;
};

// A database for a shop on the program's test server, made as the README's
// set-up of a shop's server makes it: a role of its own that logs on with
// `secret` (createuser --pwprompt) and owns the database, UTF-8 with ICU's
// root locale (createdb --owner). The settings name them as a workstation
// types them: the loopback address, TLS "verify-full" with the server's
// certificate as its root. A fatal failure when it could not be made.
void makeReadmeShopDatabase(const QString& name, const QString& secret, dao::server::Settings& server);
