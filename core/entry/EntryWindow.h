#pragma once
// The entry window template: a child window that shows one row of one table
// in bound controls (DataField), adds a new row or changes a stored one, and
// saves it through its record-entry controller. A concrete window is its
// fields, its checks and its parameters (EntryWindow::Settings); it builds its
// controls into body() and overrides the callbacks only where it does more.
//
// Opening: create the window, set its key property (a property named as the
// key field: -1 or empty text for a new row), set PushedButton (0 new, 1
// stored), call Display. Save draws a COUNTER key from tblUniqueID or takes a
// TYPED key from the key box; a PROMPT window asks "Do you want to Save this
// Record First?" when an edited row with changes is closed.

#include "core/entry/IDAOEntryForm.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>
#include <memory>

class clsDAOEntry;
class QLineEdit;
class QPushButton;

namespace dao {
class Database;
}

class EntryWindow : public QWidget, public IDAOEntryForm {
    Q_OBJECT
    Q_PROPERTY(qint16 PushedButton READ PushedButton WRITE setPushedButton)

public:
    enum class KeyKind { Number, Text };

    struct Settings {
        QString windowName;    // "frmAdTrackerAdd": object name and error-box procedure texts
        QString table;         // "tlkpAdTracker"
        QString keyField;      // "AdTrackerID": the key column and the key property's name
        KeyKind keyKind = KeyKind::Number;
        QString recordKind;    // "Ad Tracker": the caption "Enter New Ad Tracker"
        QString counterCode;   // COUNTER: the code in tblUniqueID; empty for a TYPED key
        QString keyPrompt;     // TYPED: message and title when the key box is empty
        QString keyPromptTitle;
        bool promptOnClose = false;  // PROMPT
    };

    explicit EntryWindow(Settings settings, QWidget* parent = nullptr);
    ~EntryWindow() override;

    // IDAOEntryForm, as the template does it.
    bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) override;
    bool ValidateFields() override { return true; }
    bool PreSave() override { return true; }
    bool PostSave() override;
    bool PreDelete() override { return true; }
    bool PostDelete() override { return false; }
    bool Delete() override { return false; }
    void setSQLRecordset(std::shared_ptr<dao::Recordset>) override {}
    Q_INVOKABLE void Display() override;
    void AddNew() override {}
    qint16 PushedButton() const override { return m_pushedButton; }
    void setPushedButton(qint16 mode) override { m_pushedButton = mode; }
    QWidget* entryWindow() override { return this; }

    // The key property (named as the key field).
    QVariant keyValue() const;
    void setKeyValue(const QVariant& key);

    // The database the row lives in; the data database of the global data
    // object when none is set.
    void setDataDatabase(std::shared_ptr<dao::Database> db);
    std::shared_ptr<dao::Database> dataDatabase() const;

    clsDAOEntry& entry() const { return *m_entry; }
    const Settings& settings() const { return m_settings; }
    QPushButton* cmdNew() const { return m_cmdNew; }
    QPushButton* cmdClose() const { return m_cmdClose; }

public Q_SLOTS:
    // The Save button.
    void Save();

protected:
    // The area the concrete window builds its controls in.
    QWidget* body() const { return m_body; }
    // The key box (bound to the key field); a COUNTER key box is made read-only here.
    void setKeyBox(QLineEdit* box);
    QLineEdit* keyBox() const { return m_keyBox; }
    // "SELECT * FROM <table> WHERE <key> = <key literal>".
    virtual QString rowSql() const;
    QString editCaption() const;
    QString newCaption() const;

    void closeEvent(QCloseEvent* event) override;

private:
    Settings m_settings;
    std::unique_ptr<clsDAOEntry> m_entry;
    std::shared_ptr<dao::Database> m_db;
    qint16 m_pushedButton = 0;
    QWidget* m_body = nullptr;
    QLineEdit* m_keyBox = nullptr;
    QPushButton* m_cmdNew = nullptr;
    QPushButton* m_cmdClose = nullptr;
};
