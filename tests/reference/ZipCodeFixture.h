#pragma once
// A data database with the state and zip code tables and a few places of
// Missouri and Illinois, for the queries and the distance calculator; on the
// data folder or the shop's server (OnEveryStore<ZipCodeFixture>).

#include "core/Globals.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/MessageService.h"
#include "tests/orders/CatalogueTables.h"
#include "tests/support/WindowFixture.h"

#include <QtCore/QStringList>
#include <gtest/gtest.h>
#include <memory>

class ZipCodeFixture : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        if (HasFatalFailure()) { return; }
        createCatalogueTables(*db, {QStringLiteral("tblZipCode"), QStringLiteral("tlkpState")});
        exec("INSERT INTO tlkpState (StateCode, Name) VALUES ('MO', 'Missouri'), ('IL', 'Illinois'), "
             "('NY', 'New York')");
        // In list order of Missouri: Joplin, Kansas City, O'Fallon (two zip
        // codes), Saint Louis, Saint Peters, Springfield.
        exec("INSERT INTO tblZipCode (ZipCode, City, StateCode, Latitude, Longitude) VALUES "
             "('63368', 'O''Fallon', 'MO', 38.75443, -90.6908), "
             "('63366', 'O''Fallon', 'MO', 38.85918, -90.71964), "
             "('63101', 'Saint Louis', 'MO', 38.63463, -90.19109), "
             "('63376', 'Saint Peters', 'MO', 38.7866, -90.6216), "
             "('65806', 'Springfield', 'MO', 37.20339, -93.29768), "
             "('64801', 'Joplin', 'MO', 37.11224, -94.49567), "
             "('64106', 'Kansas City', 'MO', 39.10493, -94.57022), "
             "('62701', 'Springfield', 'IL', 39.80086, -89.64963), "
             "('60601', 'Chicago', 'IL', 41.88527, -87.62197)");
    }

    // One column of the rows of a recordset from its current row on, as text.
    static QStringList column(dao::Recordset& rs, const QString& field)
    {
        QStringList values;
        for (; !rs.EOF_(); rs.MoveNext()) { values << rs.Fields(field).Value().toString(); }
        return values;
    }
};
