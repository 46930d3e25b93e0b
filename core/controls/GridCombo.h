#pragma once
// The grid combo of the entry and listing windows: an editable combo whose
// drop-down is a table of several columns. Rows are added as tab-separated
// lines; the edit part shows the bound column of the chosen row, and `Value`
// is the text of the edit part (what the user typed or the bound column of the
// row chosen). The row whose bound column equals that text (without regard to
// case) is the selected row, whose columns `Columns(n).Value` answers.

#include <QtCore/QVariant>
#include <QtWidgets/QComboBox>

class QStandardItemModel;
class QTableView;

class GridCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QVariant Value READ Value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(int BoundColumn READ BoundColumn WRITE setBoundColumn)
    Q_PROPERTY(int Rows READ Rows)

public:
    // One column of the selected row; `Value` is Null when no row is selected or
    // the row has no such column.
    struct Column {
        QVariant Value;
    };

    explicit GridCombo(QWidget* parent = nullptr);
    ~GridCombo() override;

    // Empties the list; the edit part keeps its text.
    void RemoveAll();
    // Adds one row; its columns are the tab-separated parts of the line.
    void AddItem(const QString& line);
    int Rows() const;
    Column Columns(int n) const;
    // The selected row (see above), or -1.
    int selectedRow() const;

    QVariant Value() const;
    // Null and empty text empty the edit part; any other value shows as its
    // text, and the row whose bound column holds that text becomes the current one.
    void setValue(const QVariant& value);

    int BoundColumn() const { return modelColumn(); }
    void setBoundColumn(int column);

    void showPopup() override;
    void hidePopup() override;

Q_SIGNALS:
    void valueChanged(const QVariant& value);
    void dropDown();
    void closeUp();
    // Every key pressed while the combo has the focus, before the combo acts on it.
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    // The text that key produces, when it produces one.
    void keyPress(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStandardItemModel* m_model;
    QTableView* m_table;
    QString m_lastValue;
};
