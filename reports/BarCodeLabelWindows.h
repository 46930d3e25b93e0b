#pragma once
// The bar-code label definitions (tlkpBarcodeLabel in the system database):
// their listing, the entry window of one definition, and "Print BarCode
// Labels", which picks a definition with a catalogued label report and hands
// it to "Generate Bar Code Labels".

#include "core/entry/EntryWindow.h"
#include "core/entry/ListingWindow.h"

#include <QtWidgets/QDialog>
#include <vector>

class GridCombo;
class QComboBox;
class QLineEdit;
class QPushButton;

// "Barcode Label Listing". Print prints the current definition's label report
// as its file stands.
class frmBarCodeLblLst : public ListingWindow {
    Q_OBJECT
public:
    explicit frmBarCodeLblLst(QWidget* parent = nullptr);

protected:
    bool printsListing() const override { return true; }
    void printListing() override;
};

// One definition. Its key is drawn from the counter "BarcodeID" of the data
// database at the first save and stays with the window.
class frmBarCodeLblAdd : public EntryWindow {
    Q_OBJECT
    Q_PROPERTY(QVariant BarCodeId READ BarCodeId WRITE setBarCodeId)
public:
    explicit frmBarCodeLblAdd(QWidget* parent = nullptr);

    QVariant BarCodeId() const { return keyValue(); }
    void setBarCodeId(const QVariant& id) { setKeyValue(id); }
    void Display() override;

    QLineEdit* txtBarcodeID = nullptr;
    QLineEdit* txtDescription = nullptr;
    QLineEdit* txtPrefix = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* txtSuffix = nullptr;
    GridCombo* cboRptName = nullptr;

protected:
    bool numberNewRow(dao::Database& db) override;

private:
    void fillReports();
    bool m_reportsFilled = false;
};

// "Print BarCode Labels".
class frmBarCodeLabelsSelection : public QDialog {
    Q_OBJECT
public:
    explicit frmBarCodeLabelsSelection(QWidget* parent = nullptr);

    // One definition whose label report is in the catalogue.
    struct Choice {
        QString prefix;
        QString suffix;
        QString rptName;
        qint32 lastNum = 0;
        QString description;
        qint16 numOfLabels = 0;
        qint16 barCodeId = 0;
    };
    const std::vector<Choice>& choices() const { return m_choices; }

    QComboBox* SelRpt = nullptr;
    QComboBox* PrtDest = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

public Q_SLOTS:
    void OkButton_Click();

private:
    void loadChoices();
    std::vector<Choice> m_choices;
};
