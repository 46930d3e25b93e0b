#pragma once
// The promotion picker "Promotion Selection": a modal dialog that lists the
// active promotions valid when it opens, with their providers, and hands the
// chosen one back with the order's rep and installer overrides applied
// (promotions/PromotionSelection.h). It reads only. The order window opens it
// through promotionPicker::choosePromotion (core/PromotionPicker.h).

#include "core/PromotionPicker.h"

#include <QtWidgets/QDialog>

class QPushButton;
class RecordGrid;

class frmPromotions : public QDialog, public IPromotionPicker {
    Q_OBJECT
    Q_PROPERTY(QString PushedButton READ PushedButton WRITE setPushedButton)

public:
    explicit frmPromotions(QWidget* parent = nullptr);
    ~frmPromotions() override;

    void setInputs(const PromotionPickerInputs& inputs) override { m_inputs = inputs; }
    void setDataDatabase(std::shared_ptr<dao::Database> db) override { m_db = std::move(db); }
    void Load() override;
    QString PushedButton() const override { return m_pushedButton; }
    void setPushedButton(const QString& button) { m_pushedButton = button; }
    PromotionChoice choice() const override { return m_choice; }

    RecordGrid* dbGridCurrentPromotions() const { return m_grid; }
    QPushButton* cmdSelect() const { return m_cmdSelect; }
    QPushButton* cmdClose() const { return m_cmdClose; }

public Q_SLOTS:
    // Copies the grid's current promotion into the outputs and closes; a
    // failure shows the error box and the dialog stays open.
    void cmdSelect_Click();
    void cmdClose_Click();

private:
    std::shared_ptr<dao::Database> database() const;

    PromotionPickerInputs m_inputs;
    std::shared_ptr<dao::Database> m_db;
    PromotionChoice m_choice;
    QString m_pushedButton;
    RecordGrid* m_grid = nullptr;
    QPushButton* m_cmdSelect = nullptr;
    QPushButton* m_cmdClose = nullptr;
};
