#pragma once
// The installer listing ("Installer Listing"): the installers of every
// location, by name. Add and Edit open the installer window.

#include "payouts/PayeeListing.h"

class frmInstallerLst : public PayeeListing {
    Q_OBJECT

public:
    explicit frmInstallerLst(QWidget* parent = nullptr);
};
