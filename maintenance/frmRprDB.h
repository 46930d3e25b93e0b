#pragma once
// The selection window "Repair and Compact Database": lists the databases of
// the system database's table Databases, and repairs the chosen one with the
// global data object released, opening the databases again afterwards.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace maintenance {

class Reindex;

class frmRprDB : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString DataPath READ DataPath WRITE setDataPath)
    Q_PROPERTY(bool DatabaseNameNoSpace READ DatabaseNameNoSpace WRITE setDatabaseNameNoSpace)

public:
    explicit frmRprDB(QWidget* parent = nullptr);
    ~frmRprDB() override;

    // The folder of the databases, ending in "/".
    QString DataPath() const { return m_dataPath; }
    void setDataPath(const QString& sNewValue) { m_dataPath = sNewValue; }
    // True: the list reads the column DatabaseName; false: Database_NAME.
    bool DatabaseNameNoSpace() const { return m_databaseNameNoSpace; }
    void setDatabaseNameNoSpace(bool bDatabaseNameNoSpace) { m_databaseNameNoSpace = bDatabaseNameNoSpace; }

    // Fills the list; runs once, when the window is first shown.
    void Form_Load();

    QComboBox* fldDatabase() const { return m_fldDatabase; }
    QPushButton* cmdRepairCompact() const { return m_cmdRepairCompact; }
    QPushButton* cmdClose() const { return m_cmdClose; }
    // The repair window of the last repair, while it is open.
    Reindex* repairWindow() const { return m_repairWindow; }

public Q_SLOTS:
    void cmdRepairCompact_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();

    QString m_dataPath;
    bool m_databaseNameNoSpace = false;
    bool m_loaded = false;
    QGroupBox* m_fraSelection = nullptr;
    QComboBox* m_fldDatabase = nullptr;
    QPushButton* m_cmdRepairCompact = nullptr;
    QPushButton* m_cmdClose = nullptr;
    QLabel* m_label1 = nullptr;
    QPointer<Reindex> m_repairWindow;
};

// Opens the selection window on the global data object's folder, without waiting.
frmRprDB* showRepairCompactWindow(QWidget* parent = nullptr);

} // namespace maintenance
