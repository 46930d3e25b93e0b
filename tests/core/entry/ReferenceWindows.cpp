#include "tests/core/entry/ReferenceWindows.h"

#include "core/WindowOpeners.h"
#include "core/controls/BoundBox.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/TableDef.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

namespace {

EntryWindow::Settings contactSettings()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmRefContactAdd");
    s.table = QStringLiteral("tblRefContact");
    s.keys = {{QStringLiteral("ContactID"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Contact");
    s.counterCode = QStringLiteral("ContactID");
    s.promptOnClose = true;
    return s;
}

ListingWindow::Settings listingSettings()
{
    ListingWindow::Settings s;
    s.windowName = QStringLiteral("frmRefContactLst");
    s.caption = QStringLiteral("Contact Listing");
    s.listingSql = QStringLiteral("SELECT * FROM [tblRefContact]");
    s.keys = {{QStringLiteral("ContactID"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Contact");
    s.entryWindow = QStringLiteral("frmRefContactAdd");
    s.variant = ListingWindow::Variant::Search;
    s.searchSql = QStringLiteral(
        "SELECT [SearchBy], [SearchTypeID] FROM [tlkpSearchBy] WHERE [Table] = 'Contact' ORDER BY [OrderBy]");
    s.searchTag = QStringLiteral("Contact");
    s.filterBanner = QStringLiteral("Contact Filter On - Click Here to Clear");
    return s;
}

} // namespace

frmRefContactAdd::frmRefContactAdd(QWidget* parent) : EntryWindow(contactSettings(), parent)
{
    auto* form = new QFormLayout(body());
    txtContactID = boundTo(new QLineEdit(body()), "ContactID", "txtContactID");
    txtContactName = boundTo(new QLineEdit(body()), "ContactName", "txtContactName");
    cboKind = boundTo(new GridCombo(body()), "Kind", "cboKind");
    cboKind->AddItem(QStringLiteral("RETAIL\tWalk-in customer"));
    cboKind->AddItem(QStringLiteral("DEALER\tReseller"));
    numAmount = boundTo(new NumericEdit(body()), "Amount", "numAmount");
    dtcStartDate = boundTo(new DateCombo(body()), "StartDate", "dtcStartDate");
    chkActive = boundTo(new QCheckBox(QStringLiteral("Active"), body()), "Active", "chkActive");
    txtNotes = boundTo(new QPlainTextEdit(body()), "Notes", "txtNotes");
    form->addRow(QStringLiteral("Contact ID:"), txtContactID);
    form->addRow(QStringLiteral("Name:"), txtContactName);
    form->addRow(QStringLiteral("Kind:"), cboKind);
    form->addRow(QStringLiteral("Amount:"), numAmount);
    form->addRow(QStringLiteral("Start Date:"), dtcStartDate);
    form->addRow(QString(), chkActive);
    form->addRow(QStringLiteral("Notes:"), txtNotes);
    resize(420, 360);
}

frmRefContactLst::frmRefContactLst(QWidget* parent) : ListingWindow(listingSettings(), parent) {}

void createReferenceTables(dao::Database& db)
{
    using namespace dao;
    TableDef t = db.CreateTableDef(QStringLiteral("tblRefContact"));
    auto add = [&t](const char* name, int type, int size = 0, bool required = false) {
        FieldDef f = t.CreateField(QLatin1String(name), type, size);
        f.setRequired(required);
        f.setAllowZeroLength(false);
        t.Fields().Append(f);
    };
    add("ContactID", dbLong, 0, true);
    add("ContactName", dbText, 50, true);
    add("Kind", dbText, 10);
    add("Amount", dbCurrency);
    add("StartDate", dbDate);
    add("Active", dbBoolean);
    add("Notes", dbMemo);
    db.TableDefs().Append(t);
    Index key = t.CreateIndex(QStringLiteral("PrimaryKey"));
    key.setFields(QStringLiteral("ContactID"));
    key.setPrimary(true);
    key.setUnique(true);
    t.Indexes().Append(key);

    db.Execute(QStringLiteral("CREATE TABLE tblUniqueID (UniqueIDCode %1 COLLATE NOCASE PRIMARY KEY, LastID %2)")
                   .arg(declaredType(dbText, 50), declaredType(dbLong)),
               dbFailOnError);
    db.Execute(QStringLiteral("INSERT INTO tblUniqueID VALUES ('ContactID', 0)"), dbFailOnError);
    db.Execute(QStringLiteral("CREATE TABLE tlkpSearchBy ([Table] %1 COLLATE NOCASE, SearchBy %1 COLLATE NOCASE, "
                              "SearchTypeID %2, OrderBy %2)")
                   .arg(declaredType(dbText, 50), declaredType(dbInteger)),
               dbFailOnError);
    db.Execute(QStringLiteral("INSERT INTO tlkpSearchBy VALUES ('Contact', 'ContactName', 1, 1), "
                              "('Contact', 'Notes', 1, 2), ('Contact', 'StartDate', 4, 3), ('Other', 'Kind', 1, 1)"),
               dbFailOnError);
}

void registerReferenceWindows()
{
    windowOpeners().registerOpener(QStringLiteral("frmRefContactAdd"), [] { return new frmRefContactAdd; });
    windowOpeners().registerOpener(QStringLiteral("frmRefContactLst"), [] { return new frmRefContactLst; });
}
