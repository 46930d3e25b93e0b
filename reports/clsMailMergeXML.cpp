#include "reports/clsMailMergeXML.h"

#include "core/RequireDatabase.h"
#include "core/Globals.h"
#include "core/clsData.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSaveFile>
#include <QtCore/QXmlStreamWriter>

namespace {

// The row's columns as elements of the element being written.
void writeColumns(QXmlStreamWriter& xml, dao::Recordset& row, bool yield)
{
    for (int i = 0; i < row.FieldCount(); ++i) {
        dao::Field& field = row.Fields(i);
        const QVariant value = field.Value();
        xml.writeTextElement(field.Name().toUpper(), vb::IsNull(value) ? QString() : vb::CStr(value));
        // Long selections keep the windows answering.
        if (yield) { QCoreApplication::processEvents(); }
    }
}

} // namespace

bool clsMailMergeXML::GenerateXMLInvoice(dao::Recordset& rsInvoice, const QString& sXMLFile)
{
    const std::shared_ptr<dao::Database> dataDb = requireDataDatabase();
    dao::Database& data = *dataDb;
    rsInvoice.MoveFirst();
    if (rsInvoice.EOF_()) { throw AppError(3021, QStringLiteral("Quenzar"), QStringLiteral("No current record.")); }

    QSaveFile file(sXMLFile);
    if (!file.open(QIODevice::WriteOnly)) {
        throw AppError(75, QStringLiteral("Quenzar"), QStringLiteral("Path/File access error (%1)").arg(sXMLFile));
    }
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(false);
    xml.writeStartElement(QStringLiteral("DOCUMENT"));
    for (; !rsInvoice.EOF_(); rsInvoice.MoveNext()) {
        xml.writeStartElement(QStringLiteral("INVOICEHEADER"));
        writeColumns(xml, rsInvoice, true);
        const auto lines = data.OpenRecordset(
            QStringLiteral("SELECT * FROM [tblOrderDetail] WHERE [LocationNum] = :LocationNum AND  [CustNum] = :CustNum "
                           "AND  [OrderNum] = :OrderNum"),
            dao::dbOpenSnapshot, dao::dbReadOnly,
            {{QStringLiteral("LocationNum"), rsInvoice.Fields(QStringLiteral("LocationNum")).Value()},
             {QStringLiteral("CustNum"), rsInvoice.Fields(QStringLiteral("CustNum")).Value()},
             {QStringLiteral("OrderNum"), rsInvoice.Fields(QStringLiteral("OrderNum")).Value()}});
        for (; !lines->EOF_(); lines->MoveNext()) {
            xml.writeStartElement(QStringLiteral("INVOICEDETAIL"));
            writeColumns(xml, *lines, true);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    if (xml.hasError() || !file.commit()) {
        throw AppError(75, QStringLiteral("Quenzar"), QStringLiteral("Path/File access error (%1)").arg(sXMLFile));
    }
    return true;
}
