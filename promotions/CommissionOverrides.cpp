#include "promotions/CommissionOverrides.h"

#include "core/controls/BoundBox.h"
#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"
#include "core/funcDAOResultset.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

EntryWindow::Settings overrideSettings(const CommissionOverrideWindow::Twin& twin)
{
    EntryWindow::Settings s;
    s.windowName = QLatin1String(twin.windowName);
    s.table = QLatin1String(twin.table);
    // Promotion and location come from the opener; the rep or installer is chosen
    // (a new installer override comes with -1: none chosen yet).
    s.keys = {{QStringLiteral("PromoID"), KeyKind::Long},
              {QStringLiteral("LocationNum"), KeyKind::Long, {}, {}, false},
              {QLatin1String(twin.key), twin.keyKind, QLatin1String(twin.missingPrompt), QLatin1String(twin.missingTitle),
               false, false, true}};
    s.recordKind = QLatin1String(twin.recordKind);
    return s;
}

const CommissionOverrideWindow::Twin kSalesReps = {
    "frmPromotionSalesRepsAdd", "tblPromotionSalesReps", "Sales Rep Commision by Promotion",
    "Sales Rep Commision by Promotion", "SALESMANCODE", KeyKind::Text, "SalesmanCode", "cboSalesmanCode",
    "SalesmanCode:",
    "SELECT SALESMANCODE, SALESMANFULLNAME, LocationNum FROM [tlkpSalesman] WHERE [ACTIVE] = TRUE "
    "ORDER BY SALESMANFULLNAME",
    "Please Select SALEMANCODE", "SALEMONCODE Required:"};

// The installer's number is the 32-bit number tlkpInstaller keys it by.
const CommissionOverrideWindow::Twin kInstallers = {
    "frmPromotionInstallerAdd", "tblPromotionInstaller", "Installer Commission by Promotion",
    "Installer Commision by Promotion", "InstallerID", KeyKind::Long, "InstallerID", "cboInstaller", "Installer:",
    "SELECT INSTALLERID, Installer, LocationNum FROM [tlkpInstaller] WHERE [ACTIVE] = TRUE ORDER BY Installer",
    "Please Select Installer", "Installer Required:"};

} // namespace

CommissionOverrideWindow::CommissionOverrideWindow(const Twin& twin, QWidget* parent)
    : EntryWindow(overrideSettings(twin), parent), m_twin(twin)
{
    setWindowTitle(QLatin1String(twin.caption));
    QWidget* page = body();
    txtPromoID = boundTo(new QLineEdit(page), "PromoID", "txtPromoID");
    txtPromoID->setMaxLength(8);
    txtPromoID->setReadOnly(true);
    txtPromoID->setFocusPolicy(Qt::NoFocus);
    m_combo = lookupCombo(page, twin.field, twin.comboName);
    m_combo->setMinimumContentsLength(20);
    dbCommission = boundTo(new NumericEdit(page), "Commission", "dbCommission");
    dbCommission2 = boundTo(new NumericEdit(page), "Commission2", "dbCommission2");
    txtLocationNum = boundTo(new QLineEdit(page), "LocationNum", "txtLocationNum");
    txtLocationNum->setMaxLength(8);
    txtLocationNum->hide();

    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("PromoID:"), page), 0, 0);
    grid->addWidget(txtPromoID, 0, 1);
    grid->addWidget(new QLabel(QLatin1String(twin.comboLabel), page), 1, 0);
    grid->addWidget(m_combo, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Commission Outside:"), page), 2, 0);
    grid->addWidget(dbCommission, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("(Default)"), page), 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Commission Inside:"), page), 3, 0);
    grid->addWidget(dbCommission2, 3, 1);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);

    cmdNew()->setText(QStringLiteral("&Save "));
    cmdClose()->setText(QStringLiteral("C&lose"));
}

CommissionOverrideWindow::~CommissionOverrideWindow() = default;

qint32 CommissionOverrideWindow::PromoID() const { return keyValue(QStringLiteral("PromoID")).toInt(); }

qint32 CommissionOverrideWindow::LocationNum() const { return keyValue(QStringLiteral("LocationNum")).toInt(); }

void CommissionOverrideWindow::loadControls()
{
    // Without its list the window still shows the row (after the error box);
    // Save then asks for a choice.
    fillLookup(*m_combo, QLatin1String(m_twin.comboSql));
}

bool CommissionOverrideWindow::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    if (PushedButton() != 1) {
        // A new override belongs to the opener's promotion and location.
        txtPromoID->setText(QString::number(PromoID()));
        txtLocationNum->setText(QString::number(LocationNum()));
        return true;
    }
    return EntryWindow::PostLoad(rsIn);
}

frmPromotionSalesRepsAdd::frmPromotionSalesRepsAdd(QWidget* parent) : CommissionOverrideWindow(kSalesReps, parent) {}

QString frmPromotionSalesRepsAdd::SALESMANCODE() const { return keyValue(QStringLiteral("SALESMANCODE")).toString(); }

frmPromotionInstallerAdd::frmPromotionInstallerAdd(QWidget* parent) : CommissionOverrideWindow(kInstallers, parent) {}

qint32 frmPromotionInstallerAdd::InstallerID() const { return keyValue(QStringLiteral("InstallerID")).toInt(); }
