#pragma once
// The door into the document imaging library: a caller names the rows of a
// table that hold the pages of one order, hands over an open database and a
// window caption, and calls OpenViewer, which shows the pages in a new viewer
// window (frmTiffView). Everything after that happens inside that window.
//
// The program creates the class by its name ("Pagelift", through the
// component classes of core/) and sets its properties by name, so that the
// order window needs nothing of this library but the name. None of the
// properties is read back.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <memory>

namespace dao {
class Database;
class Recordset;
}

class frmTiffView;

class Pagelift : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint32 LocationNum READ locationNum WRITE setLocationNum)
    Q_PROPERTY(qint32 OrderNum READ orderNum WRITE setOrderNum)
    Q_PROPERTY(QString TableName READ tableName WRITE setTableName)
    Q_PROPERTY(QString FieldName READ fieldName WRITE setFieldName)
    Q_PROPERTY(QString FormCaption READ formCaption WRITE setFormCaption)
    Q_PROPERTY(std::shared_ptr<dao::Database> DBObject READ dbObject WRITE setDBObject)

public:
    // The name the class is created by.
    static QString className() { return QStringLiteral("Pagelift"); }

    explicit Pagelift(QObject* parent = nullptr);
    ~Pagelift() override;

    // Opens the pages of the order the properties name in a new viewer window,
    // shown without an owner and not modally, its pages loaded. Raises to the
    // caller whatever fails (no database: 91); no window is shown then.
    Q_INVOKABLE void OpenViewer();

    void setLocationNum(qint32 value) { m_locationNum = value; }
    void setOrderNum(qint32 value) { m_orderNum = value; }
    void setTableName(const QString& value) { m_tableName = value; }
    void setFieldName(const QString& value) { m_fieldName = value; }
    void setFormCaption(const QString& value) { m_formCaption = value; }
    // Kept by reference: the database stays the caller's.
    void setDBObject(std::shared_ptr<dao::Database> value);

    // The window the last OpenViewer opened, while it is open.
    frmTiffView* viewer() const;

private:
    // For the property system only.
    qint32 locationNum() const { return m_locationNum; }
    qint32 orderNum() const { return m_orderNum; }
    QString tableName() const { return m_tableName; }
    QString fieldName() const { return m_fieldName; }
    QString formCaption() const { return m_formCaption; }
    std::shared_ptr<dao::Database> dbObject() const { return m_db; }

    qint32 m_locationNum = 0;
    qint32 m_orderNum = 0;
    QString m_tableName;
    QString m_fieldName;
    QString m_formCaption;
    std::shared_ptr<dao::Database> m_db;
    QPointer<frmTiffView> m_viewer;
    std::shared_ptr<dao::Recordset> m_rows;
};

namespace imaging {
// Makes the class known to the program's component classes by its name.
void registerClasses();
}
