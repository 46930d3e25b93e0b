#pragma once
// How the record-entry framework finds the controls of an entry window that
// show table fields, and moves values between them and the row: blanking them
// for a new row, showing the bound row, reading them back before a save, and
// the check of required fields with the colours that mark a missing value.
//
// A control is bound when its dynamic property "DataField", upper-cased and cut
// at its first ";", is not empty; that text is its field name.
//
// Walk order. Every pass visits the bound controls of a window depth-first in
// child order: a widget comes before its children, and siblings come in the
// order in which they were given their parent (the order of construction for a
// window built in code, of addWidget for widgets put into a layout later), except
// that the pages of a stacked or tab widget come in page order whichever page
// is shown (raise() and lower() reorder a widget's children; nothing else here
// relies on them).
// Hidden and disabled controls are visited like any other; the window itself
// is not, nor are other windows inside it (pop-ups, dialogs) or what they hold.
// The order decides which empty required control a save marks.
//
// Control kinds and the value each is read and written by:
//   combo box     QComboBox (not a GridCombo)       chosen entry, ItemData = Qt::UserRole data
//   list box      QListWidget                       current row, ItemData = Qt::UserRole data
//   check box     QCheckBox                         Value 1 checked, 0 not, 2 greyed
//   label         QLabel                            Caption = text
//   text box      QLineEdit, QPlainTextEdit,        Text; Locked = read-only
//                 QTextEdit (not our edit boxes)
//   grid combo    GridCombo                         Value
//   date combo    DateCombo                         Date
//   time edit     TimeEdit                          Text
//   numeric edit  NumericEdit                       Value
//   other         LongEdit and any other widget     its user property (LongEdit: Value);
//                                                   read back: the text of a line box
//                                                   (LongEdit), else the user property
// The "default value property" of the rules is Text for text boxes and for
// combo and list boxes (the text of the chosen entry), Value for check boxes,
// Caption for labels, and the value property above for the rest.
//
// Values read back are typed by the field: empty text and Null become Null;
// Boolean fields -1/0; whole-number fields a qint32 (Big integer qint64);
// Currency a Currency parsed from the text shown; other numbers a double; Date,
// Time and Time stamp a wall-clock QDateTime (Qt::UTC as its timeSpec, a time of day on
// 1899-12-30); text fields the text as shown. A value the field cannot take
// raises AppError 13, which makes the read fail.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <optional>

class QColor;
class QObject;
class QWidget;
class DateCombo;

namespace BoundControls {

enum class ControlKind { ComboBox, ListBox, CheckBox, Label, TextBox, GridCombo, DateCombo, TimeEdit, NumericEdit, Other };

ControlKind kindOf(const QObject* control);
// Combo and list boxes: the controls that have a list of entries to choose from.
bool isListControl(ControlKind kind);
// The kinds whose background marks a missing required value.
bool isMarkedKind(ControlKind kind);
// Grid combo, date combo and numeric edit: the controls whose value (rather
// than their DataChanged flag) the change snapshot remembers.
bool isValueControl(const QObject* control);
// The value the snapshot remembers of a value control: Value, Date or Value.
QVariant snapshotValue(const QWidget* control);

// The control's field name, or empty text when it is not bound.
QString GetDataField(const QObject* control);
// Binds the control to a field (its DataField; empty text unbinds it). The
// windows bind their controls with it, so that a shared walk under way (see
// below) finds the window's controls again.
void SetDataField(QWidget* control, const QString& field);
// The bound controls of the window in walk order.
QList<QWidget*> boundControls(const QWidget* window);

// While one is alive for a window, the passes over its bound controls
// (boundControls, and GetDataField of the controls found) share one walk of
// the window and one reading of each control's field, instead of a walk and
// a reading at every pass: a save and the showing of its row again walk the
// window once. A control bound anew through SetDataField, or one destroyed,
// makes the next pass walk the window again. Scopes of one window nest.
class SharedWalk {
public:
    explicit SharedWalk(const QWidget* window);
    ~SharedWalk();
    SharedWalk(const SharedWalk&) = delete;
    SharedWalk& operator=(const SharedWalk&) = delete;

private:
    const QWidget* m_window;
};

// The default value property (see above).
QVariant defaultValue(const QWidget* control);
// Writes it; for a combo or list box empty text clears the choice and other
// text chooses the entry of that text. Raises AppError 380 for a value the
// control cannot take.
void setDefaultValue(QWidget* control, const QVariant& value);
// Empty when the default value is empty text; Null (an empty numeric or long
// edit) is not empty.
bool isEmpty(const QWidget* control);
// The null-date look: AllowNullDate True, Date empty, NullDateLabel "__/__/____".
void setNullDateLook(DateCombo* combo);

// List helpers of the rules, for combo and list boxes.
int listCount(const QWidget* list);
int listIndex(const QWidget* list);
void setListIndex(QWidget* list, int index);
// Chooses the first entry whose ItemData equals the value; Null changes nothing,
// and so does a value that no entry holds.
void selectByItemData(QWidget* list, const QVariant& value);
// The ItemData of the chosen entry (0 for an entry that has none), -1 when
// nothing is chosen.
int chosenItemData(const QWidget* list);
// Checks the check box when the flag is exactly -1 (True), else clears it.
void setCheckBox(QWidget* checkBox, const QVariant& flag);

// The per-control rules, with the field's type (and Format) as plain values.
// Each runs under a TransferGuard: the control's DataChanged ends False.
//
// Blanking for a new row (the field's type decides what an empty control holds).
void blankControl(QWidget* control, int fieldType);
// Showing the row's value. `format` is the field's "Format" property (invalid
// when it has none); a time edit showing a date needs it. Raises the error that
// stopped it (AppError).
void showValue(QWidget* control, int fieldType, const QVariant& value, const QVariant& format = QVariant());
// The control's value as the read-back table names it, untyped.
QVariant controlValue(const QWidget* control);
// The value read back for a field of this type (see above). Raises AppError 13.
QVariant readBack(const QWidget* control, int fieldType);

// Colours. BackColor is the palette's Base (and Button) colour, ForeColor its
// Text (and WindowText, ButtonText) colour; normal is the application's.
QColor BackColor(const QWidget* control);
QColor ForeColor(const QWidget* control);
void setBackColor(QWidget* control, const QColor& color);
void setForeColor(QWidget* control, const QColor& color);
QColor normalBackColor(const QWidget* control);
QColor normalForeColor(const QWidget* control);
QColor markRed();    // 255 = &HFF
QColor markWhite();  // &HFFFFFF
// A required control found empty: a marked kind gets a red background, white
// text (and the focus when asked); any other control red text.
void markMissing(QWidget* control, bool giveFocus);
// A control that passed the check: a marked kind gets its normal background
// (a locked text box that is required keeps its own), then normal text.
void markPassed(QWidget* control, bool required);

// The required check of one control taken as required, for a window that
// wants it before its save: an empty control is marked (without the focus),
// the prompt "Unable to Update Record" / "<Field in words> - a value is
// required" is shown and the answer is False; otherwise its colours become
// normal and the answer is True.
bool PreSaveValue(QWidget* ctrl);

// What the passes need of the bound row and of the controller's column list;
// the record-entry controller implements it over its recordset.
struct FieldInfo {
    int type = 0;
    int size = 0;
    bool required = false;
    QVariant format;  // the field's "Format" property; invalid when it has none
};

struct ColumnInfo {
    int type = 0;
    bool required = false;
};

class BoundRow {
public:
    virtual ~BoundRow() = default;
    // The field of the bound recordset, or nothing when it has no such field.
    virtual std::optional<FieldInfo> field(const QString& name) const = 0;
    // The field's value in the current row; raises AppError (3021) without one.
    virtual QVariant value(const QString& name) const = 0;
    // Declares the field's column (not a key) with its value as base and current value.
    virtual void addColumn(const QString& name, const QVariant& value, int type, bool required) = 0;
    // The column of a field, or nothing when the list has none.
    virtual std::optional<ColumnInfo> column(const QString& name) const = 0;
    // Sets the column's current value; False when there is no such column.
    virtual bool updateColumn(const QString& name, const QVariant& value) = 0;
    // Cancels the edit of the bound recordset when it is in one.
    virtual void cancelEdit() = 0;
};

// The passes of the record-entry controller. Messages go through the message
// service; prompts are the framework prompt (ShowFieldProblem).
void MoveBlankToCtrl(BoundRow& row, const QString& field, QWidget* control);
// Every bound control; an error ends the pass silently. The caller then sets
// its Dirty flag False.
void MoveBlankToForm(BoundRow& row, const QWidget* window);
void MoveColToCtrl(BoundRow& row, const QString& field, QWidget* control);
bool MoveDBRowToForm(BoundRow& row, const QWidget* window);
bool MoveCtrlToColumn(BoundRow& row, const QString& field, QWidget* control);
// Reads the window back with the required check; stops at the first control
// that is required and empty, holds text longer than its field's size or
// text that cannot be stored, or cannot be read (each marked, its page shown
// and the focus in it). The prompt names the field in words and says why.
bool MoveFormToDBRow(BoundRow& row, const QWidget* window);

// Every bound text box, multi-line box and editable combo of a text field
// takes at most the field's size (core/controls/TextLimit.h).
void limitToFieldSizes(BoundRow& row, const QWidget* window);
// The check of a bound box that the person leaves: a value its field cannot
// take (a time or date that reads as none, text in a number field, text that
// cannot be stored) is marked and the framework prompt "Unable to Accept
// Value" names the field in words and says why; a value it can take clears an
// earlier mark. False when refused.
bool checkLeftControl(BoundRow& row, QWidget* control);
// Whether a control's value is checked when it is left: text, time, date,
// numeric and long boxes.
bool isCheckedOnLeaving(const QObject* control);

// The framework prompt for a failed step, with the error's number and
// description when there is one.
void promptFieldProblem(const QString& message, const QString& step, const std::exception* error);

// The name a person knows a bound control by: the text of the label that
// names it (without its access key and its colon), else a check box's own
// text, its accessible name, or its DataField as the window wrote it.
QString fieldInWords(const QWidget* control);
// What a save or a leave check says after "Problem Field: ": the field in
// words, a dash and why its value cannot be taken.
QString fieldProblem(const QWidget* control, const QString& why);
// Why a value read back for a field of this type was refused, from the error
// that refused it ("is not a date", "holds a NUL character", ...).
QString refusalReason(const QWidget* control, int fieldType, const std::exception& error);
// Shows the page of every tab or stacked widget that holds the control, so
// that the control can take the focus.
void revealControl(QWidget* control);

} // namespace BoundControls
