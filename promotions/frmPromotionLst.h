#pragma once
// The promotion listing: the promotions of every provider, each with its
// provider's name (a promotion whose provider is gone is not listed), by
// provider and promotion number. A toggle moves the listing from the active
// promotions to all of them, to the inactive ones and back; its caption names
// the state the next click shows and the status band the state shown. The
// state shown stays when the person comes back to the listing.
//
// Delete (for users with the delete right) takes the promotion with its
// receiver positions and overrides, and refuses a promotion that orders name.

#include "core/entry/ListingWindow.h"

class QLabel;

class frmPromotionLst : public ListingWindow {
    Q_OBJECT

public:
    enum class State { Active, All, Inactive };

    explicit frmPromotionLst(QWidget* parent = nullptr);

    State state() const { return m_state; }
    QPushButton* cmdPromotionToggle() const { return m_toggle; }
    QLabel* statusBand() const { return m_status; }

    // The statement of a state.
    static QString listingSql(State state);

public Q_SLOTS:
    void cmdPromotionToggle_Click();

protected:
    void deleteCurrentRow(dao::Recordset& rs) override;

private:
    void showState(State state);

    State m_state = State::Active;
    QPushButton* m_toggle = nullptr;
    QLabel* m_status = nullptr;
};
