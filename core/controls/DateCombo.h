#pragma once
// The date combo: a date box with a calendar drop-down that can also be empty.
// Dates are typed in the US form mm/dd/yyyy (m/d/yyyy and m/d/yy are taken too,
// and the digits alone, mmddyyyy or mmddyy);
// an empty combo shows `NullDateLabel`, "__/__/____" unless changed.
//
// `Date` is a wall-clock QDateTime at midnight (Qt::UTC as its timeSpec), or empty text
// when the combo is empty, so that an empty combo and a date compare as
// different values. `Date` takes a date, the canonical stored text, US text or
// a serial day number; empty text or Null empties the combo when `AllowNullDate`
// is True and is refused (the date stays) when it is False. Text that is no
// date raises AppError 380. Typed text becomes the value as soon as it reads as
// a date with a four-digit year, and a date with a two-digit year when the box
// is left. Text that never reads as a date stays in the box as typed
// (hasInvalidText) while `Date` keeps the last date it held.

#include <QtCore/QDate>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class QCalendarWidget;
class QFrame;
class QLineEdit;
class QToolButton;

class DateCombo : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QVariant Date READ Date WRITE setDate NOTIFY valueChanged USER true)
    Q_PROPERTY(bool AllowNullDate READ AllowNullDate WRITE setAllowNullDate)
    Q_PROPERTY(QString NullDateLabel READ NullDateLabel WRITE setNullDateLabel)
    Q_PROPERTY(QString Text READ Text)

public:
    explicit DateCombo(QWidget* parent = nullptr);
    ~DateCombo() override;

    QVariant Date() const;
    void setDate(const QVariant& value);
    // The date itself; invalid when empty.
    QDate date() const { return m_date; }
    bool isNull() const { return !m_date.isValid(); }
    // The box holds typed text that reads as no date.
    bool hasInvalidText() const;

    bool AllowNullDate() const { return m_allowNull; }
    void setAllowNullDate(bool allow) { m_allowNull = allow; }
    QString NullDateLabel() const;
    void setNullDateLabel(const QString& label);

    // What the box shows: the date as mm/dd/yyyy, the null-date label when empty,
    // or the text being typed.
    QString Text() const;

    QLineEdit* lineEdit() const { return m_edit; }
    // Opens and closes the calendar drop-down.
    void showPopup();
    void hidePopup();
    QCalendarWidget* calendar() const { return m_calendar; }

Q_SIGNALS:
    void valueChanged(const QVariant& date);
    void dropDown();
    void closeUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void commit(const QDate& date);
    void showValue();
    void onTextEdited(const QString& text);
    void onEditingFinished();

    QLineEdit* m_edit;
    QToolButton* m_button;
    QFrame* m_popup = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    QDate m_date;
    bool m_allowNull = false;
};
