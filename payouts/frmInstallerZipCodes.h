#pragma once
// One zip code that an installer serves (a row of tlkpInstallerZipCodes,
// keyed by location, installer and zip code). Opened from the installer
// window: LocationNum and InstallerID name the installer, ZipCode is empty to
// add a zip code or names the row to show, then PushedButton (0 add, 1 show)
// and Display. The zip code is typed; all three columns are the key, so a
// stored row is only shown: to change a served zip code the person deletes it
// in the installer window and adds the new one.

#include "core/entry/EntryWindow.h"

class QLineEdit;

class frmInstallerZipCodes : public EntryWindow {
    Q_OBJECT

public:
    explicit frmInstallerZipCodes(QWidget* parent = nullptr);

    qint32 InstallerID() const;
    void setInstallerID(qint32 installer);
    QString ZipCode() const;
    void setZipCode(const QString& zipCode);
    qint32 LocationNum() const;
    void setLocationNum(qint32 location);

    bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) override;

    QLineEdit* txtInstallerId = nullptr;
    QLineEdit* txtZipCode = nullptr;
    QLineEdit* txtLocationNum = nullptr;

protected:
    // The row by its three key columns, each bound as a value: a zip code
    // with quotes in it finds its row like any other.
    QString rowSql() const override;
    QVariantMap rowParameters() const override;
};
