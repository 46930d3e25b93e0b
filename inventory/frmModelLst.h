#pragma once
// The model listing: the equipment models, opening on the active ones. The
// view button names the view its next click shows: All, then Inactive, then
// Active again. Add and Edit open the model window; Delete deletes the model
// whatever units or lines carry its number (they keep their copy of it).

#include "core/entry/ListingWindow.h"

class QLabel;
class QPushButton;

class frmModelLst : public ListingWindow {
    Q_OBJECT

public:
    explicit frmModelLst(QWidget* parent = nullptr);

    QPushButton* cmdStatusToggle() const { return m_cmdStatusToggle; }
    QLabel* vseStatus() const { return m_vseStatus; }

public Q_SLOTS:
    void cmdStatusToggle_Click();

private:
    QPushButton* m_cmdStatusToggle = nullptr;
    QLabel* m_vseStatus = nullptr;
};
