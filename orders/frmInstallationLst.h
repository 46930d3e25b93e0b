#pragma once
// The installers' schedule: the active orders of every location with their
// scheduled installation day and time slot, narrowed to the day, the
// Sunday-to-Saturday week (cut at the turn of the year) or the month of a
// picked date, and to the open, the closed or all installations. Edit opens
// the order in the order window; Add and Delete are never enabled. Print hands
// the listed rows to the report file "instlst.rpt" of the database folder and
// prints it through the report engine.

#include "core/entry/ListingWindow.h"

#include <QtCore/QDate>
#include <QtCore/QVariantMap>

class DateCombo;
class QComboBox;

namespace orders {
// The report file of the installation listing.
inline const QString kInstallationReport = QStringLiteral("instlst.rpt");
} // namespace orders

class frmInstallationLst : public ListingWindow {
    Q_OBJECT

public:
    explicit frmInstallationLst(QWidget* parent = nullptr);

    QComboBox* cboFilterBy() const { return m_cboFilterBy; }
    QComboBox* cboStatus() const { return m_cboStatus; }
    DateCombo* datScheduledDate() const { return m_datScheduledDate; }

public Q_SLOTS:
    void cboFilterBy_Click();
    void datScheduledDate_CloseUp();
    void cboStatus_Click();

protected:
    void loadControls() override;
    void openListing() override;
    bool printsListing() const override;
    void printListing() override;

private:
    // Opens the listing for the filter choice and date as the base result,
    // chooses "All" in "Status:" and shows it.
    void listWindowOf(const QString& filterBy, const QDate& picked);
    // The base result under the status choice.
    void applyStatus();
    QString statusFilter() const;

    QComboBox* m_cboFilterBy = nullptr;
    QComboBox* m_cboStatus = nullptr;
    DateCombo* m_datScheduledDate = nullptr;
    // The base result, narrowed to the status choice by its filter.
    std::shared_ptr<dao::Recordset> m_base;
};
