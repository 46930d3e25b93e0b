#include "payouts/frmInstallerZipCodes.h"

#include "core/controls/BoundBox.h"
#include "core/controls/BoundControls.h"

#include <QtGui/QColor>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

const QString kLocation = QStringLiteral("LocationNum");
const QString kInstaller = QStringLiteral("InstallerID");
const QString kZipCode = QStringLiteral("ZipCode");

EntryWindow::Settings zipCodeSettings()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmInstallerZipCodes");
    s.table = QStringLiteral("tlkpInstallerZipCodes");
    // The opener gives the installer; its boxes hold it, so only the zip code is typed.
    s.keys = {{kLocation, KeyKind::Long, {}, {}, false},
              {kInstaller, KeyKind::Long},
              {kZipCode, KeyKind::Text, QStringLiteral("Please Enter a ZipCode"), QStringLiteral("ZipCode Required:"),
               false}};
    s.recordKind = QStringLiteral("Installer ZipCode");
    return s;
}

} // namespace

frmInstallerZipCodes::frmInstallerZipCodes(QWidget* parent) : EntryWindow(zipCodeSettings(), parent)
{
    setWindowTitle(QStringLiteral("Installer ZipCodes"));
    cmdNew()->setText(QStringLiteral("&Save "));
    cmdClose()->setText(QStringLiteral("C&lose"));

    txtInstallerId = boundTo(new QLineEdit(body()), "InstallerID", "txtInstallerId");
    txtInstallerId->setReadOnly(true);
    txtInstallerId->setFocusPolicy(Qt::NoFocus);
    txtZipCode = boundTo(new QLineEdit(body()), "ZipCode", "txtZipCode");
    txtLocationNum = boundTo(new QLineEdit(body()), "LocationNum", "txtLocationNum");
    txtLocationNum->setReadOnly(true);
    txtLocationNum->hide();

    // Wide enough for its caption.
    setMinimumWidth(fontMetrics().horizontalAdvance(newCaption()) + 160);
    auto* form = new QFormLayout(body());
    form->addRow(QStringLiteral("Installer ID:"), txtInstallerId);
    form->addRow(QStringLiteral("Zip Code:"), txtZipCode);
}

qint32 frmInstallerZipCodes::InstallerID() const { return keyValue(kInstaller).toInt(); }

void frmInstallerZipCodes::setInstallerID(qint32 installer) { setKeyValue(kInstaller, installer); }

QString frmInstallerZipCodes::ZipCode() const { return keyValue(kZipCode).toString(); }

void frmInstallerZipCodes::setZipCode(const QString& zipCode) { setKeyValue(kZipCode, zipCode); }

qint32 frmInstallerZipCodes::LocationNum() const { return keyValue(kLocation).toInt(); }

void frmInstallerZipCodes::setLocationNum(qint32 location) { setKeyValue(kLocation, location); }

bool frmInstallerZipCodes::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    if (!EntryWindow::PostLoad(rsIn)) { return false; }
    if (PushedButton() == 0) {
        // A new row is the opener's installer; Save reads the key from these boxes.
        BoundControls::setDefaultValue(txtInstallerId, InstallerID());
        BoundControls::setDefaultValue(txtLocationNum, LocationNum());
    }
    // Looks as locked as it is; set after every load, since a save's checks
    // give a box its normal colours back.
    BoundControls::setBackColor(txtInstallerId, QColor(0xE0, 0xE0, 0xE0));
    return true;
}

QString frmInstallerZipCodes::rowSql() const
{
    return QStringLiteral("SELECT * FROM tlkpInstallerZipCodes WHERE [LocationNum] = :location"
                          " AND [InstallerID] = :installer AND [ZipCode] = :zip");
}

QVariantMap frmInstallerZipCodes::rowParameters() const
{
    return {{QStringLiteral("location"), LocationNum()},
            {QStringLiteral("installer"), InstallerID()},
            {QStringLiteral("zip"), ZipCode()}};
}
