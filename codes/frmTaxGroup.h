#pragma once
// The tax groups (tlkpTaxGroup): a group gathers tax items of one location
// into one rate, its total, which order entry charges. The listing shows the
// groups of every location; every user may delete a group, and its members go
// with it. The group window keeps one group with the grid of its members,
// which it adds, changes and removes through the member window; the total rate
// shown is the one stored, which every change of the members stores anew in
// its own transaction. Members added to a group that is then never saved are
// removed when the window closes.
//
// Opening: set LocationNum and TaxGroupCode (empty for a new group),
// PushedButton (0 new, 1 stored), then Display.

#include "core/entry/EntryWindow.h"
#include "core/entry/ListingWindow.h"

#include <QtCore/QStringList>

class ChildList;
class NumericEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace dao {
class RecordsetModel;
}

class frmTaxGroupLst : public ListingWindow {
    Q_OBJECT
public:
    explicit frmTaxGroupLst(QWidget* parent = nullptr);

protected:
    QVariantMap newRowProperties() const override;
    void deleteCurrentRow(dao::Recordset& rs) override;
};

class frmTaxGroupAdd : public EntryWindow {
    Q_OBJECT
public:
    explicit frmTaxGroupAdd(QWidget* parent = nullptr);
    ~frmTaxGroupAdd() override;

    bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) override;
    bool WriteWithRow() override;
    bool PostSave() override;

    // The member list: the members of the group that have a tax item.
    void LoadTaxGroupItems();
    dao::RecordsetModel* membersModel() const;

    QLabel* vseHeader = nullptr;
    QLineEdit* txtTaxGroupCode = nullptr;
    QCheckBox* chkStatus = nullptr;
    QLineEdit* txtDescription = nullptr;
    NumericEdit* dbTotalTaxRate = nullptr;
    QTableView* gridTable = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QLineEdit* txtLocationNum = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    qint32 location() const;
    // The group's code: the stored one, or what is typed for a new group.
    QString groupCode() const;
    // The total of the members now, in the total box.
    void showTotal();
    // The member list and what the group window adds to the template's.
    ChildList* makeMembers();
    // Members of codes this window added under while never saved, and whose
    // group has no row, are removed.
    void removeUnsavedMembers(dao::Database& db);

    ChildList* m_members = nullptr;
    bool m_shown = false;
    QStringList m_unsavedCodes;
};
