#pragma once
// The commission overrides of a promotion: for one sales rep (a row of
// tblPromotionSalesReps) or one installer (tblPromotionInstaller), keyed by
// location, promotion and rep or installer, the commission of an outside sale
// (Commission, the default) and of an inside sale (Commission2). The two
// windows are twins; each is its settings. The rep or installer is chosen
// from the active ones of every location; the row takes the location the
// opener gives. Closing drops unsaved changes without a question.
//
// Opening (the promotion window's override grids): set PromoID, LocationNum
// and SALESMANCODE (empty for a new override) or InstallerID (-1 for a new
// one), PushedButton (0 new, 1 stored), then Display.

#include "core/entry/EntryWindow.h"

class GridCombo;
class NumericEdit;
class QLineEdit;

class CommissionOverrideWindow : public EntryWindow {
    Q_OBJECT

public:
    struct Twin {
        const char* windowName;
        const char* table;
        const char* caption;
        const char* recordKind;
        const char* key;         // the window's key property: "SALESMANCODE", "InstallerID"
        KeyKind keyKind;
        const char* field;       // the column the combo stores
        const char* comboName;
        const char* comboLabel;
        const char* comboSql;
        const char* missingPrompt;
        const char* missingTitle;
    };

    CommissionOverrideWindow(const Twin& twin, QWidget* parent);
    ~CommissionOverrideWindow() override;

    qint32 PromoID() const;
    qint32 LocationNum() const;

    bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) override;

    // The rep's or installer's list.
    GridCombo* combo() const { return m_combo; }

    QLineEdit* txtPromoID = nullptr;
    NumericEdit* dbCommission = nullptr;
    NumericEdit* dbCommission2 = nullptr;
    QLineEdit* txtLocationNum = nullptr;

private:
    void loadControls() override;

    Twin m_twin;
    GridCombo* m_combo = nullptr;
};

class frmPromotionSalesRepsAdd : public CommissionOverrideWindow {
    Q_OBJECT
public:
    explicit frmPromotionSalesRepsAdd(QWidget* parent = nullptr);
    QString SALESMANCODE() const;
    GridCombo* cboSalesmanCode() const { return combo(); }
};

class frmPromotionInstallerAdd : public CommissionOverrideWindow {
    Q_OBJECT
public:
    explicit frmPromotionInstallerAdd(QWidget* parent = nullptr);
    qint32 InstallerID() const;
    GridCombo* cboInstaller() const { return combo(); }
};
