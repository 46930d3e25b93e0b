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

class NumericEdit;
class QCheckBox;
class QLineEdit;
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

    RecordGrid* gridTable() const { return m_grid; }
    QPushButton* cmdAdd() const { return m_cmdAdd; }
    QPushButton* cmdEdit() const { return m_cmdEdit; }
    QPushButton* cmdDelete() const { return m_cmdDelete; }

    QLineEdit* txtScaleID = nullptr;
    QLineEdit* txtScaleDescription = nullptr;

public Q_SLOTS:
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();

protected:
    void windowActivated() override;

private:
    void openRange(const QVariantMap& properties);

    RecordGrid* m_grid = nullptr;
    QPushButton* m_cmdAdd = nullptr;
    QPushButton* m_cmdEdit = nullptr;
    QPushButton* m_cmdDelete = nullptr;
    bool m_rangesOpened = false;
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
