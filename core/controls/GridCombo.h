#pragma once
// The grid combo of the entry and listing windows: a combo whose drop-down is
// a table of several columns. Rows are added as tab-separated lines.
//
// Two ways to show the value:
// - typed (the default): an editable combo; the edit part shows the bound
//   column of the chosen row, and `Value` is the text of the edit part (what
//   the user typed or the bound column of the row chosen);
// - look-up (a `ListColumn` set): a drop-down list that shows the list column
//   (a description) of the row whose bound column holds the value, and stores
//   that bound column (a code) as `Value`. A value without a row shows as
//   itself, except Null, empty text and 0, which show nothing.
// In both the row whose bound column equals the value (without regard to
// case) is the selected row, whose columns `Columns(n).Value` answers.

#include <QtCore/QVariant>
#include <QtWidgets/QComboBox>

class QStandardItemModel;
class QTableView;

class GridCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QVariant Value READ Value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(int BoundColumn READ BoundColumn WRITE setBoundColumn)
    Q_PROPERTY(int ListColumn READ ListColumn WRITE setListColumn)
    Q_PROPERTY(int Rows READ Rows)

public:
    // One column of the selected row; `Value` is Null when no row is selected or
    // the row has no such column.
    struct Column {
        QVariant Value;
    };

    explicit GridCombo(QWidget* parent = nullptr);
    // A look-up combo from the start: the same as setListColumn(listColumn)
    // on a new combo, without making the edit part it lets go of.
    GridCombo(QWidget* parent, int listColumn);
    ~GridCombo() override;

    // Empties the list; the value stays.
    void RemoveAll();
    // Adds one row; its columns are the tab-separated parts of the line.
    void AddItem(const QString& line);
    int Rows() const;
    Column Columns(int n) const;
    // The selected row (see above), or -1.
    int selectedRow() const;

    QVariant Value() const;
    // Null and empty text empty the combo; any other value shows as its text
    // (or its row's description), and its row becomes the current one.
    void setValue(const QVariant& value);

    int BoundColumn() const { return m_boundColumn; }
    void setBoundColumn(int column);
    // The column a look-up combo shows; -1 for a typed combo.
    int ListColumn() const { return m_listColumn; }
    void setListColumn(int column);
    bool isLookup() const { return m_listColumn >= 0; }

    void showPopup() override;
    void hidePopup() override;

Q_SIGNALS:
    void valueChanged(const QVariant& value);
    void dropDown();
    // The drop-down the person opened has closed; a row chosen in it is the
    // combo's row (and value) by then.
    void closeUp();
    // Every key pressed while the combo has the focus, before the combo acts on it.
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    // The text that key produces, when it produces one.
    void keyPress(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int rowOf(const QString& value) const;
    QString boundText(int row) const;
    // Shows the look-up value: its row's description, itself, or nothing.
    void showLookupValue();
    void chooseRow(int row);
    // The table the rows drop down in, made the first time it is needed.
    QTableView* dropDownTable();
    // The close-up held back until the row chosen in the drop-down is taken.
    void finishCloseUp();

    QStandardItemModel* m_model;
    QTableView* m_table = nullptr;
    QString m_lastValue;
    QString m_lookupValue;
    int m_boundColumn = 0;
    int m_listColumn = -1;
    bool m_showing = false;
    bool m_dropped = false;
    bool m_closeUpPending = false;
};
