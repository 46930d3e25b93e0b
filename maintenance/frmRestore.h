#pragma once
// The restore window "Restore Company Backup": tests a backup archive and
// puts its files into a folder, by default the data folder, with the
// databases closed meanwhile and opened again afterwards.

#include "maintenance/ArchiveWindow.h"

namespace maintenance {

class frmRestore : public ArchiveWindow {
    Q_OBJECT
public:
    explicit frmRestore(QWidget* parent = nullptr);

    QPushButton* cmdRestore() const { return runButton(); }

public Q_SLOTS:
    void cmdRestore_Click();

protected:
    void browsed(const QString& path) override;

private:
    // A restore went through: the button stays disabled.
    bool m_restored = false;
};

} // namespace maintenance
