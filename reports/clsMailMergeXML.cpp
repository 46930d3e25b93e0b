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

#include <QtCore/QSaveFile>
#include <QtCore/QXmlStreamWriter>

namespace {

bool startsName(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool continuesName(QChar c)
{
    return startsName(c) || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.') ||
           c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_SpacingCombining;
}

// Whether XML 1.0 has a place for the character in text: tab, line feed,
// carriage return and every character from the blank on, but for the
// surrogate halves standing alone and U+FFFE, U+FFFF.
bool xmlText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') { return false; }
        if (c == 0xFFFE || c == 0xFFFF) { return false; }
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !QChar::isLowSurrogate(text.at(i + 1).unicode())) { return false; }
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

// The row's columns as elements of the element being written. A value that
// XML cannot hold fails the document, naming the column and the order.
void writeColumns(QXmlStreamWriter& xml, dao::Recordset& row, const QString& order)
{
    for (int i = 0; i < row.FieldCount(); ++i) {
        dao::Field& field = row.Fields(i);
        const QVariant value = field.Value();
        const QString text = vb::IsNull(value) ? QString() : vb::CStr(value);
        if (!xmlText(text)) {
            throw AppError(5, QStringLiteral("Quenzar"),
                           QStringLiteral("The XML invoice cannot hold the value of %1 of order %2: it has characters XML "
                                          "does not allow.")
                               .arg(field.Name(), order));
        }
        xml.writeTextElement(clsMailMergeXML::elementName(field.Name()), text);
    }
}

QString orderOf(dao::Recordset& header)
{
    return vb::CStr(header.Fields(QStringLiteral("LocationNum")).Value()) + QLatin1Char('-') +
           vb::CStr(header.Fields(QStringLiteral("OrderNum")).Value());
}

} // namespace

QString clsMailMergeXML::elementName(const QString& column)
{
    QString name = column.toUpper();
    for (QChar& c : name) {
        if (!continuesName(c)) { c = QLatin1Char('_'); }
    }
    if (name.isEmpty() || !startsName(name.front())) { name.prepend(QLatin1Char('_')); }
    return name;
}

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
        const QString order = orderOf(rsInvoice);
        writeColumns(xml, rsInvoice, order);
        const auto lines = data.OpenRecordset(
            QStringLiteral("SELECT * FROM [tblOrderDetail] WHERE [LocationNum] = :LocationNum AND  [CustNum] = :CustNum "
                           "AND  [OrderNum] = :OrderNum"),
            dao::dbOpenSnapshot, dao::dbReadOnly,
            {{QStringLiteral("LocationNum"), rsInvoice.Fields(QStringLiteral("LocationNum")).Value()},
             {QStringLiteral("CustNum"), rsInvoice.Fields(QStringLiteral("CustNum")).Value()},
             {QStringLiteral("OrderNum"), rsInvoice.Fields(QStringLiteral("OrderNum")).Value()}});
        for (; !lines->EOF_(); lines->MoveNext()) {
            xml.writeStartElement(QStringLiteral("INVOICEDETAIL"));
            writeColumns(xml, *lines, order);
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
