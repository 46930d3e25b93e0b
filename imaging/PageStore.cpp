#include "imaging/PageStore.h"

#include "imaging/PageSet.h"
#include "imaging/TiffCodec.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QCryptographicHash>
#include <map>
#include <vector>

namespace imaging {

namespace {

const QString PageStoreSource = QStringLiteral("Pagelift");
constexpr long InvalidName = 3125;

QString bracketed(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char(']')) || name.contains(QLatin1Char('['))) {
        throw AppError(InvalidName, PageStoreSource,
                       QStringLiteral("'%1' isn't a valid name. Make sure that it doesn't include invalid characters "
                                      "or punctuation and that it isn't too long.")
                           .arg(name));
    }
    return QLatin1Char('[') + name + QLatin1Char(']');
}

QString whereClause(const OrderPagesKey& key)
{
    return QStringLiteral(" WHERE [LocationNum] = ") + QString::number(key.locationNum) + QStringLiteral(" AND ")
           + bracketed(key.fieldName) + QStringLiteral(" = ") + QString::number(key.orderNum);
}

// Page number -> digest of its bytes.
class Fingerprint {
public:
    void add(int docNum, const QByteArray& bytes)
    {
        m_pages[docNum] = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    }
    PagesFingerprint text() const
    {
        QByteArray out;
        for (const auto& [docNum, digest] : m_pages) {
            out += QByteArray::number(docNum) + ':' + digest.toHex() + ';';
        }
        return out;
    }

private:
    std::map<int, QByteArray> m_pages;
};

} // namespace

QString orderPagesSql(const OrderPagesKey& key)
{
    return QStringLiteral("SELECT * FROM ") + bracketed(key.tableName) + whereClause(key);
}

QString deleteOrderPagesSql(const OrderPagesKey& key)
{
    return QStringLiteral("DELETE * FROM ") + bracketed(key.tableName) + whereClause(key);
}

void ReadFromRecordset(const dao::Field& fld, int index, PageSet& pages)
{
    const QByteArray bytes = fld.Value().toByteArray();
    pages.loadPage(index, bytes.isEmpty() ? QImage() : decodeTiff(bytes));
}

PagesFingerprint LoadOrderPages(dao::Recordset& rows, PageSet& pages, const std::function<void()>& afterEachPage)
{
    Fingerprint read;
    if (rows.BOF() && rows.EOF_()) { return read.text(); }
    pages.setRowCountAtOpen(rows.RecordCount());
    rows.MoveFirst();
    while (!rows.EOF_()) {
        // LoadPage: the row's member, one more page, its image.
        const int docNum = rows.Fields(QStringLiteral("DocNum")).Value().toInt();
        const dao::Field& image = rows.Fields(QStringLiteral("DocImage"));
        ReadFromRecordset(image, docNum, pages);
        read.add(docNum, image.Value().toByteArray());
        if (afterEachPage) { afterEachPage(); }
        rows.MoveNext();
    }
    return read.text();
}

void WriteBlobField(const QByteArray& data, dao::Field& field)
{
    field.setValue(data);
}

PagesFingerprint storedFingerprint(dao::Database& db, const OrderPagesKey& key)
{
    Fingerprint stored;
    const auto rs = db.OpenRecordset(QStringLiteral("SELECT [DocNum], [DocImage] FROM ") + bracketed(key.tableName)
                                         + whereClause(key),
                                     dao::dbOpenSnapshot);
    for (; !rs->EOF_(); rs->MoveNext()) {
        stored.add(rs->Fields(0).Value().toInt(), rs->Fields(1).Value().toByteArray());
    }
    return stored.text();
}

PagesFingerprint ReplaceOrderPages(dao::Database& db, dao::Recordset& rows, const OrderPagesKey& key,
                                   const PageSet& pages, const PagesFingerprint& expected)
{
    // SaveOrderPages' images first: a page that cannot be stored stops the
    // save before anything is touched.
    std::vector<std::pair<int, QByteArray>> encoded;
    Fingerprint written;
    for (int index : pages.shownIndexes()) {
        encoded.emplace_back(index, encodeTiff(pages.image(index)));
        written.add(index, encoded.back().second);
    }

    dao::Transaction transaction(db);
    if (storedFingerprint(db, key) != expected) {
        throw AppError(PagesChangedError, PageStoreSource,
                       QStringLiteral("The pages of this order were saved from another window after this window "
                                      "read them."));
    }
    db.Execute(deleteOrderPagesSql(key), dao::dbFailOnError);
    try {
        for (const auto& [index, bytes] : encoded) {
            rows.AddNew();
            rows.Fields(QStringLiteral("LocationNum")).setValue(key.locationNum);
            rows.Fields(key.fieldName).setValue(key.orderNum);
            rows.Fields(QStringLiteral("DocNum")).setValue(index);
            WriteBlobField(bytes, rows.Fields(QStringLiteral("DocImage")));
            rows.Update();
        }
    } catch (...) {
        if (rows.EditMode() != 0) { rows.CancelUpdate(); }
        throw;
    }
    transaction.commit();
    return written.text();
}

} // namespace imaging
