#pragma once
// The commission scales that payouts apply by volume: a scale
// (tlkpCommissionScaleHeader, numbered from the counter "ScaleID") and its
// ranges (tlkpCommissionScale, keyed by scale and the range number the person
// types). The windows make no rule of the ranges: they may overlap, leave
// gaps or run backwards.
//
// - frmCommissionScaleLst: every scale. Delete (for users with the delete
//   right) takes the scale with its ranges and refuses a scale that
//   installers or sales reps are set to.
// - frmCommissionScaleHeaderAdd: one scale with the grid of its ranges; ranges
//   are added once the scale is saved. Opening: ScaleID (-1 new),
//   PushedButton, Display.
// - frmCommissionScaleAdd: one range. Opening: ScaleID, ScaleNum (-1 new),
//   PushedButton, Display.
// Both entry windows ask to save changes when an existing row closes.

#include "core/entry/EntryWindow.h"
#include "core/entry/ListingWindow.h"

class ChildList;
class NumericEdit;
class QCheckBox;
class QLineEdit;
class QPushButton;
class RecordGrid;

class frmCommissionScaleLst : public ListingWindow {
    Q_OBJECT
public:
    explicit frmCommissionScaleLst(QWidget* parent = nullptr);

protected:
    void deleteCurrentRow(dao::Recordset& rs) override;
};

class frmCommissionScaleHeaderAdd : public EntryWindow {
    Q_OBJECT
public:
    explicit frmCommissionScaleHeaderAdd(QWidget* parent = nullptr);
    ~frmCommissionScaleHeaderAdd() override;

    qint32 ScaleID() const;
    bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) override;

    RecordGrid* gridTable() const;
    QPushButton* cmdAdd() const;
    QPushButton* cmdEdit() const;
    QPushButton* cmdDelete() const;

    QLineEdit* txtScaleID = nullptr;
    QLineEdit* txtScaleDescription = nullptr;

private:
    ChildList* m_ranges = nullptr;
};

class frmCommissionScaleAdd : public EntryWindow {
    Q_OBJECT
public:
    explicit frmCommissionScaleAdd(QWidget* parent = nullptr);

    qint32 ScaleID() const;
    qint32 ScaleNum() const;
    bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) override;

    QLineEdit* txtScaleID = nullptr;
    QLineEdit* txtScaleNum = nullptr;
    QLineEdit* txtScaleStartRange = nullptr;
    QLineEdit* txtScaleEndRange = nullptr;
    QCheckBox* chkProRatePriorRange = nullptr;
    QLineEdit* txtAmount = nullptr;
    QLineEdit* txtCommissionType = nullptr;
};
