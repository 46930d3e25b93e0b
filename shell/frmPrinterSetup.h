#pragma once
// Printer Setup: the choice of the printer (an installed one, or "Save as
// PDF") and of the page (paper size and orientation) that the program prints
// on. It prints nothing: OK keeps the choice in the printer it was given,
// Cancel leaves that as it was.

#include <QtWidgets/QDialog>

class QComboBox;
class QPrinter;
class QRadioButton;

class frmPrinterSetup : public QDialog {
    Q_OBJECT
public:
    explicit frmPrinterSetup(QPrinter& printer, QWidget* parent = nullptr);

    QComboBox* cboPrinter() const { return m_printer; }
    QComboBox* cboPaperSize() const { return m_paper; }
    QRadioButton* optPortrait() const { return m_portrait; }
    QRadioButton* optLandscape() const { return m_landscape; }

    void accept() override;

private:
    QPrinter& m_target;
    QComboBox* m_printer;
    QComboBox* m_paper;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
};
