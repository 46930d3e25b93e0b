#pragma once
// "System Data Acesss Info": which versions of the data-access and printing
// libraries this workstation runs, with their release labels. Modal; OK
// closes it. Its opener sets PeachTreeSDK, the text of the last row.

#include <QtWidgets/QDialog>

class QGridLayout;
class QLineEdit;

class frmSystemInfo : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString PeachTreeSDK READ PeachTreeSDK WRITE setPeachTreeSDK)
public:
    explicit frmSystemInfo(QWidget* parent = nullptr);
    ~frmSystemInfo() override;

    QString PeachTreeSDK() const { return m_peachTreeSDK; }
    void setPeachTreeSDK(const QString& value) { m_peachTreeSDK = value; }

    // The text of a row's box by its object name ("txtJetVersion", ...).
    QString rowText(const QString& box) const;

    // Fills the rows in order; the first failure shows its description and
    // leaves the rows after it empty.
    void Form_Load();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* addRow(QGridLayout& grid, const QString& labelName, const QString& caption,
                      const QString& boxName);

    QString m_peachTreeSDK;
    bool m_loaded = false;
};
