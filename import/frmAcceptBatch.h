#pragma once
// The dialog "Accept Import Batch": who entered the batch, how many members it
// holds and from which table, with the user's notes; "&Accept" or "&Cancel".

#include <QtWidgets/QDialog>

class QLineEdit;
class QPlainTextEdit;

namespace qximport {

class frmAcceptBatch : public QDialog {
    Q_OBJECT
public:
    explicit frmAcceptBatch(QWidget* parent = nullptr);

    void fill(long recordCount, const QString& enteredBy, const QString& importTable);

    QString ProcessStatus() const { return m_status; }
    QString Notes() const { return m_notes; }
    long RecordCount() const { return m_count; }

private:
    QLineEdit* m_txtEnteredBy;
    QLineEdit* m_txtNumberofRecords;
    QLineEdit* m_txtImportTable;
    QPlainTextEdit* m_txtNotes;
    QString m_status;
    QString m_notes;
    long m_count = 0;
};

} // namespace qximport
