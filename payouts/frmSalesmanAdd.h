#pragma once
// The sales-rep window: one row of tlkpSalesman, keyed by location and the
// sales-rep code that the person types for a new rep. A stored rep's code is
// shown but cannot be changed here: customers and orders refer to it. A rep
// is saved with a salesman type; without one the window says where types are
// made and saves nothing.
//
// Opening (the sales-rep listing): set LocationNum and SalesmanCode (empty for
// a new rep), PushedButton (0 new, 1 stored), then Display.

#include "core/entry/EntryWindow.h"
#include "payouts/PayeeControls.h"

class GridCombo;
class QLineEdit;
class QTabWidget;

class frmSalesmanAdd : public EntryWindow {
    Q_OBJECT

public:
    explicit frmSalesmanAdd(QWidget* parent = nullptr);

    qint32 LocationNum() const;
    void setLocationNum(qint32 location);
    QString SalesmanCode() const;
    void setSalesmanCode(const QString& code);

    // IDAOEntryForm, where this window does more than the template.
    bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) override;
    bool PreSave() override;
    Q_INVOKABLE void Display() override;

    QTabWidget* vsTab = nullptr;
    QLineEdit* txtSalesmanCode = nullptr;
    QLineEdit* txtSalesmanFullName = nullptr;
    GridCombo* cboSalesmanTypeID = nullptr;
    QLineEdit* txtReportsToSalesmanCode = nullptr;
    QLineEdit* txtLocationNum = nullptr;
    PayeeControls payee;

private:
    void Load();

    bool m_loaded = false;
};
