#pragma once
// A member of a tax group (tlkpTaxGroupItems), shown modally by the group
// window: a tax item of the group's location chosen from a list. A new member
// is added by each Save, so several items can be added one after another; an
// existing member chosen to be another tax item is changed to it. Every change
// stores the group's new total rate in the same transaction.
//
// Opening: set LocationNum, TaxGroupCode (and TaxItemCode for an existing
// member), PushedButton (0 new, 1 existing), then Display.

#include "core/entry/EntryWindow.h"

#include <QtCore/QStringList>

class GridCombo;
class QLineEdit;

class frmTaxGroupItemAdd : public EntryWindow {
    Q_OBJECT
public:
    explicit frmTaxGroupItemAdd(QWidget* parent = nullptr);

    bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) override;
    bool WriteWithRow() override;
    bool PostSave() override;
    Q_INVOKABLE void Display() override;

    // The tax items this window added as members, in the order saved.
    QStringList addedTaxItems() const { return m_added; }

    QLineEdit* txtTaxGroupCode = nullptr;
    GridCombo* cboTaxItemCode = nullptr;
    QLineEdit* txtLocationNum = nullptr;

private:
    void loadControls() override;
    qint32 location() const;
    QString groupCode() const;
    // The member's tax item chosen now.
    QString chosenItem() const;

    QStringList m_added;
    // The tax item a saved member was changed to, until the save is committed.
    QString m_changedTo;
};
