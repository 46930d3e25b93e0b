#pragma once
// The equipment (model) pick list: the active models by model number, one of
// which the person picks with Select (or a double-click); the window then
// closes holding the model's ModelID and PushedButton "Select". Close leaves
// it with PushedButton "Cancel". It reads only.

#include <QtWidgets/QWidget>
#include <memory>

class QPushButton;
class RecordGrid;

namespace dao {
class Database;
}

class frmModels : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int ModelID READ ModelID)
    Q_PROPERTY(QString PushedButton READ PushedButton)

public:
    explicit frmModels(QWidget* parent = nullptr);
    ~frmModels() override;

    // The data database it reads; the program's open one unless set.
    void setDataDatabase(std::shared_ptr<dao::Database> db) { m_db = std::move(db); }
    // Reads the models again; a failure goes to the caller.
    void Load();

    int ModelID() const { return m_modelId; }
    QString PushedButton() const { return m_pushedButton; }
    RecordGrid* gridModels() const { return m_grid; }
    QPushButton* cmdSelect() const { return m_cmdSelect; }
    QPushButton* cmdClose() const { return m_cmdClose; }

public Q_SLOTS:
    void cmdSelect_Click();
    void cmdClose_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::shared_ptr<dao::Database> m_db;
    RecordGrid* m_grid = nullptr;
    QPushButton* m_cmdSelect = nullptr;
    QPushButton* m_cmdClose = nullptr;
    int m_modelId = -1;
    QString m_pushedButton;
    bool m_loaded = false;
};
