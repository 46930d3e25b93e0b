#pragma once
// The entry window template: a child window that shows one row of one table
// in bound controls (DataField), adds a new row or changes a stored one, and
// saves it through its record-entry controller. A concrete window is its
// fields, its checks and its parameters (EntryWindow::Settings); it builds its
// controls into body() and overrides the callbacks only where it does more.
//
// Opening: create the window, set its key properties (properties named as the
// key fields: -1 or empty text for a new row), set PushedButton (0 new, 1
// stored), call Display. Save takes a new row's key from a counter of
// tblUniqueID (COUNTER) or from the key boxes (TYPED); a PROMPT window asks
// "Do you want to Save this Record First?" when an edited row with changes is
// closed. A typed key box is read-only while the window shows a stored row,
// and a typed number key must be a whole number.
//
// What every member gets from the template: bound text boxes that take at
// most their fields' sizes; a counter number drawn in the same transaction as
// the row it numbers, so that a save that fails spends none; a window that
// stays open with its edits when the save that closing asked for fails (and,
// where the window wants it, the same question for a new row typed into); every
// save, of a new row or a stored one, one transaction with the window's
// WriteWithRow; Close
// closing the window with its frame; Tab in the order of the layout, labels
// linked to their boxes; the place and size the window had when it last closed.

#include "core/RequireDatabase.h"
#include "core/entry/IDAOEntryForm.h"
#include "core/entry/KeyKind.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

class clsDAOEntry;
class GridCombo;
class QHBoxLayout;
class QPushButton;

namespace dao {
class Database;
}

class EntryWindow : public QWidget, public IDAOEntryForm {
public:
    // Tells of each row an entry window saved, by the window's name.
    class SavedRows;
    static SavedRows& savedRows();

    Q_OBJECT
    Q_PROPERTY(qint16 PushedButton READ PushedButton WRITE setPushedButton)

public:
    struct KeyField {
        KeyField(QString keyName, KeyKind keyKind = KeyKind::Long, QString emptyPrompt = {}, QString emptyTitle = {},
                 bool shownInCaption = true, bool givenByOpener = false, bool countsFromOne = false)
            : name(std::move(keyName)), kind(keyKind), prompt(std::move(emptyPrompt)), promptTitle(std::move(emptyTitle)),
              inCaption(shownInCaption), fromOpener(givenByOpener), fromOne(countsFromOne)
        {
        }
        QString name;             // the key column, and the window's key property of that name
        KeyKind kind;
        QString prompt;           // TYPED: message and title when its box is empty on the first save
        QString promptTitle;
        bool inCaption;           // named in the edit caption
        // TYPED: the opener gives the key (a location); the first save writes
        // it into its (hidden) box instead of reading it from there.
        bool fromOpener;
        bool fromOne;             // TYPED number: a value below 1 counts as missing too
    };

    struct Settings {
        QString windowName;       // "frmAdTrackerAdd": object name and error-box procedure texts
        QString table;            // "tlkpAdTracker"
        // COUNTER: the last key is drawn, the others come from the opener;
        // TYPED: every key is read from its box (a key the opener gives is
        // written into its box by the window, typically in PostLoad).
        QList<KeyField> keys;
        QString recordKind;       // "Ad Tracker": the caption "Enter New Ad Tracker"
        QString counterCode;      // COUNTER: the code in tblUniqueID; empty for TYPED keys
        bool promptOnClose = false;  // PROMPT
        // PROMPT: a new row the person typed into asks the same question when
        // it is closed, instead of dropping what was typed.
        bool promptOnCloseNew = false;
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

    // Whether the window shows the stored row that an opener's properties name
    // (PushedButton not 0 and the keys given, the last one among them): the
    // window openers bring this window forward instead of opening a second
    // one on the same row. A new row is each window's own.
    Q_INVOKABLE bool showsRecord(const QVariantMap& properties) const;

    // The key properties (named as the key fields); without a name, the last key.
    QVariant keyValue(const QString& name) const;
    void setKeyValue(const QString& name, const QVariant& key);
    QVariant keyValue() const;
    void setKeyValue(const QVariant& key);
    // The bound control of a key field (its key box), or nullptr.
    QWidget* keyBox(const QString& name) const;

    // The database the row lives in; the data database of the global data
    // object when none is set.
    void setDataDatabase(std::shared_ptr<dao::Database> db);
    std::shared_ptr<dao::Database> dataDatabase() const;
    // The same where the window needs one: error 91, named by the window, when
    // there is none.
    std::shared_ptr<dao::Database> database() const;

    // Runs a handler of the window: the hourglass while it runs (unless
    // `wait` is false), and a failure shown in the error box named by the
    // procedure ("cmdAdd_Click" is named "<window>.cmdAdd_Click"; a name with a
    // dot is used as it is). False when it failed.
    bool guarded(const QString& procedure, const std::function<void()>& action, bool wait = true);

    clsDAOEntry& entry() const { return *m_entry; }
    const Settings& settings() const { return m_settings; }
    QPushButton* cmdNew() const { return m_cmdNew; }
    QPushButton* cmdClose() const { return m_cmdClose; }

    // The save; true when the row was written. A new row gets its key first.
    bool saveRecord();
    // What closing asks of a window with unsaved changes ("Do you want to
    // Save this Record First?"): true when the window may go (saved, or the
    // person said No, or nothing to ask), false to keep it (Cancel, or the
    // save failed).
    bool settleChanges();

public Q_SLOTS:
    // The Save button.
    void Save();

protected:
    // The area the concrete window builds its controls in.
    QWidget* body() const { return m_body; }
    // The row of Save and Close; a window may put its own commands there.
    QHBoxLayout* buttonBand() const { return m_buttonBand; }
    // What the window fills once, before its first row is shown (its look-up
    // lists, settings of its location); a failure goes to the error box named
    // "<window>.Form_Load" and the row is shown all the same.
    virtual void loadControls() {}
    // A look-up list filled from `sql` on the window's database (its first
    // column the value). With `storedRowSql` (one parameter, ":value"), a
    // stored value that the list no longer offers (an inactive sales rep) is
    // added from its row and chosen each time a stored row is shown. Errors go
    // to the caller.
    void fillLookup(GridCombo& combo, const QString& sql, const QString& storedRowSql = {});
    // "SELECT * FROM <table> WHERE <key> = :key0 AND ..." over every key: the
    // keys are bound (rowParameters), so that showing another row opens the
    // statement kept from the last one.
    virtual QString rowSql() const;
    // Values bound to the named parameters (":name") of rowSql; in the
    // template, each key's value as its literal would give it.
    virtual QVariantMap rowParameters() const;
    QString editCaption() const;
    QString newCaption() const;
    // The person came back to the window (its frame became the active one).
    virtual void windowActivated() {}
    // TYPED: the window's own checks of the typed keys on the first save,
    // after the empty-key prompts; false stops the save (the window said why).
    virtual bool acceptTypedKeys() { return true; }
    // TYPED: a key the window works out itself for a new row (the next line
    // number of an order), inside the row's transaction, after the typed keys
    // were taken; false stops the save.
    virtual bool numberNewRow(dao::Database&) { return true; }
    // Before every save (the Save button and the question on closing), outside
    // its transaction: the window's checks of its own state that may say why
    // nothing is saved; false saves nothing.
    virtual bool readyToSave() { return true; }
    // A save (saveRecord) ended without storing the row: refused by a check,
    // by the store, or failed; a box said why, and the window keeps what the
    // person typed.
    virtual void saveFailed() {}
    // The save that "Yes" to the question on closing runs; true when the row
    // was written. The template's save unless the window saves its own way.
    virtual bool saveOnClosing() { return saveRecord(); }
    // The databases close for a re-open (DatabaseReopen): the window lets go
    // of its row's recordset; a window with recordsets of its own drops them too.
    virtual void databasesClosing();
    // And are open again: a stored row is read again by its key (the window
    // closes when the folder now open has no such row); a new row keeps what
    // was typed and is bound to the database now open.
    virtual void databasesReopened();
    // The window closed because its stored row is not in the folder now open.
    bool leftWithFolder() const { return m_leftWithFolder; }

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool isCounter() const { return !m_settings.counterCode.isEmpty(); }
    // loadControls, once.
    void loadOnce();
    // The look-up lists' stored values that their lists no longer offer.
    void keepStoredLookupValues();
    // The first save of a new row: its key and the INSERT in one transaction.
    bool insertNewRow();
    // The save of a stored row, in a transaction of its own.
    bool updateStoredRow();
    // COUNTER: the next number; TYPED: the typed keys. False when a key is missing.
    bool takeNewKey(dao::Database& db);
    // Whether the key is typed into its box on the first save.
    bool isTyped(const KeyField& key) const;
    // A COUNTER key box is read-only, grey, no tab stop and at most 8 characters;
    // TYPED key boxes are read-only while a stored row is shown.
    void showKeyBoxLocked();

    Settings m_settings;
    std::unique_ptr<clsDAOEntry> m_entry;
    GivenDatabase m_db;
    qint16 m_pushedButton = 0;
    bool m_placed = false;
    bool m_leftWithFolder = false;
    bool m_controlsLoaded = false;
    struct Lookup {
        GridCombo* combo;
        QString storedRowSql;
    };
    QList<Lookup> m_lookups;
    QWidget* m_body = nullptr;
    // The key boxes found so far, by key name in upper case.
    mutable QHash<QString, QPointer<QWidget>> m_keyBoxes;
    QPushButton* m_cmdNew = nullptr;
    QPushButton* m_cmdClose = nullptr;
    QHBoxLayout* m_buttonBand = nullptr;
};

class EntryWindow::SavedRows : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void rowSaved(const QString& windowName);
};

// Opens a new instance of the entry window `name` from another window through
// the window openers, with these properties (keys, PushedButton), on the
// opener's database `db` unless that is the global data database (which the
// window finds itself), and shows it with Display; `after` runs next.
QWidget* openEntryWindow(const QString& name, const QVariantMap& properties, std::shared_ptr<dao::Database> db,
                         const std::function<void(QWidget&)>& after = {});
