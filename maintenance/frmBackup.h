#pragma once
// The backup window "Back Up Company File": writes every file of the data
// folder into one zip archive, with the databases closed meanwhile and opened
// again afterwards.

#include "maintenance/ArchiveWindow.h"

namespace maintenance {

class frmBackup : public ArchiveWindow {
    Q_OBJECT
public:
    explicit frmBackup(QWidget* parent = nullptr);

    QPushButton* cmdBackup() const { return runButton(); }

public Q_SLOTS:
    void cmdBackup_Click();

protected:
    void browsed(const QString& path) override;
};

} // namespace maintenance
