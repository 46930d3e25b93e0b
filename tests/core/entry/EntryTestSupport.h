#pragma once
// A data database with the reference table, and the reference windows over it.

#include "core/Globals.h"
#include "core/ListingWindows.h"
#include "core/WindowOpeners.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/MessageService.h"
#include "tests/core/entry/ReferenceWindows.h"
#include "tests/support/WindowFixture.h"

#include <gtest/gtest.h>
#include <memory>

class EntryFixture : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        createReferenceTables(*db);
        registerReferenceWindows();
    }

    // An entry window opened as its listing opens it.
    std::unique_ptr<frmRefContactAdd> open(qint32 key, qint16 mode)
    {
        auto w = std::make_unique<frmRefContactAdd>();
        w->setDataDatabase(db);
        w->setKeyValue(key);
        w->setPushedButton(mode);
        w->Display();
        return w;
    }

    void insert(qint32 id, const QString& name, const QString& amount = QStringLiteral("NULL"))
    {
        db->Execute(QStringLiteral("INSERT INTO tblRefContact (ContactID, ContactName, Amount, Active) VALUES (%1, '%2', %3, 0)")
                        .arg(id)
                        .arg(QString(name).replace(u'\'', QLatin1String("''")), amount),
                    dao::dbFailOnError);
    }

    QVariant value(qint32 id, const QString& field)
    {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM tblRefContact WHERE ContactID = %1").arg(id),
                                    dao::dbOpenSnapshot);
        if (rs->EOF_()) { return QStringLiteral("<no row>"); }
        return rs->Fields(field).Value();
    }

    // The first field as a number (counts and keys), in place of the shared value.
    long scalar(const QString& sql)
    {
        auto rs = db->OpenRecordset(sql, dao::dbOpenSnapshot);
        return rs->Fields(0).Value().toLongLong();
    }
};

inline QString prompt(const QString& message, const QString& field)
{
    return QStringLiteral("System Prompt: ") + message + QStringLiteral("\n\nProblem Field: ") + field;
}
