#include "tests/downloads/DownloadsTestSupport.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/postgres/ServerLogon.h"
#include "platform/dao/postgres/ServerRoles.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateText.h"

#include "tests/support/PgCluster.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QUuid>
#include <gtest/gtest.h>

DownloadsFolder::DownloadsFolder(Store store) : m_store(store), m_data(m_store.openDatabase(Data))
{
    QDir().mkpath(importFolder());
}

DownloadsFolder::~DownloadsFolder()
{
    if (m_data) { m_data->Close(); }
}

std::shared_ptr<dao::Database> DownloadsFolder::openDataAsClerk() const
{
    if (store() != Store::Server) { return openData(); }
    const QString user = QStringLiteral("STMTCLERK");
    const QString password = QStringLiteral("Stmt-Clerk-95");
    UserRights rights;
    rights.commissions = true;
    addUser(user, password, rights);
    dao::server::Settings clerk = dao::server::personalSettings(server(), user, password);
    clerk.passFile.clear();
    return dao::Database::openServer(clerk, dao::server::ShopDatabase::Data);
}

void DownloadsFolder::nameInWorkstationSettings() const
{
    m_store.nameInSettings();
    if (store() != Store::Server) { return; }
    // A role of the server's own (roles are not a database's), named after
    // the test's database, with the owner's rights on the shop's data.
    dao::server::Settings workstation = server();
    workstation.role = workstation.database + QStringLiteral("_clerk");
    const QString secret = QUuid::createUuid().toString(QUuid::Id128);
    ASSERT_EQ(PgCluster::instance()->runAsOwner(QStringLiteral("postgres"),
                                                QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'; GRANT %3 TO %1")
                                                    .arg(workstation.role, secret, PgCluster::owner())),
              QString());
    workstation.password.clear();
    workstation.passFile = path() + QStringLiteral(".pgpass");
    QFile file(workstation.passFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(dao::server::passFileWithSecret(QByteArray(), workstation, secret));
    file.close();
    // libpq reads no password file that others may read.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QSettings settings;
    workstation.save(settings);
    settings.sync();
}

QString DownloadsFolder::writeStatement(const QString& name, const QStringList& lines) const
{
    const QString file = importFolder() + name;
    QByteArray bytes;
    for (const QString& line : lines) { bytes += line.toLatin1() + "\r\n"; }
    writeBytes(file, bytes);
    return file;
}

QString valueText(const QVariant& value)
{
    if (value.isNull() || !value.isValid()) { return QStringLiteral("<null>"); }
    if (value.metaType() == QMetaType::fromType<Currency>()) {
        const qint64 raw = value.value<Currency>().raw();
        const qint64 magnitude = raw < 0 ? -raw : raw;
        return QStringLiteral("%1%2.%3")
            .arg(raw < 0 ? QStringLiteral("-") : QString())
            .arg(magnitude / 10000)
            .arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
    }
    if (value.metaType().id() == QMetaType::QDateTime) { return DateText::toCanonical(value.toDateTime()); }
    if (value.metaType().id() == QMetaType::Bool) { return value.toBool() ? QStringLiteral("True") : QStringLiteral("False"); }
    return value.toString();
}

QStringList DownloadsFolder::rows(const QString& sql) const
{
    QStringList out;
    auto rs = m_data->OpenRecordset(sql, dao::dbOpenSnapshot);
    for (; !rs->EOF_(); rs->MoveNext()) {
        QStringList values;
        for (int i = 0; i < rs->FieldCount(); ++i) { values.append(valueText(rs->Fields(i).Value())); }
        out.append(values.join(u'|'));
    }
    return out;
}

QVariant DownloadsFolder::scalar(const QString& sql) const
{
    auto rs = m_data->OpenRecordset(sql, dao::dbOpenSnapshot);
    return rs->EOF_() ? QVariant() : rs->Fields(0).Value();
}

void DownloadsFolder::execute(const QString& sql) const { m_data->Execute(sql, dao::dbFailOnError); }

QStringList DownloadsFolder::filesOf(const QString& folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    return files;
}
