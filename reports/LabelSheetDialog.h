#pragma once
// What the label sheet windows share: "Please Select Print Option", the
// number of sheets ("Print " ... "Sheet(s)") and the starting label, both 1
// when the window opens, OK and Cancel. The focus starts in the starting
// label, which must be a number; Cancel closes the window and touches nothing.

#include <QtWidgets/QDialog>

class NumericEdit;
class QPushButton;

namespace reports {

// The text a starting label outside the sheets is refused with: the number
// of positions after a sign place (a blank before zero or a positive number).
QString startingLabelRange(int positions);

} // namespace reports

class LabelSheetDialog : public QDialog {
    Q_OBJECT

public:
    LabelSheetDialog(const QString& objectName, const QString& caption, QWidget* parent = nullptr);
    ~LabelSheetDialog() override;

    NumericEdit* fldCopies = nullptr;
    NumericEdit* fldLabel = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

public Q_SLOTS:
    virtual void OkButton_Click() = 0;

protected:
    void showEvent(QShowEvent* event) override;
    // Leaving the starting label: it must be a number.
    virtual void fldLabel_LostFocus();
};
