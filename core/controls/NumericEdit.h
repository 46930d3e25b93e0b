#pragma once
// The numeric edit box: a line box that takes a number with at most
// `DecimalPlaces` decimals (a leading "-" allowed) and shows every value set in
// it with exactly that many decimals. `Value` is the number (a qlonglong with
// no decimal places, else a double), or Null when the box is empty. Money is
// read from `text()` through Currency, never through the double.

#include <QtCore/QVariant>
#include <QtWidgets/QLineEdit>

class NumericEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QVariant Value READ Value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(int DecimalPlaces READ DecimalPlaces WRITE setDecimalPlaces)

public:
    explicit NumericEdit(QWidget* parent = nullptr);

    QVariant Value() const;
    // Null and empty text empty the box; a number, a Currency or numeric text
    // shows with `DecimalPlaces` decimals; anything else raises AppError 380.
    void setValue(const QVariant& value);

    // Never narrower than a number of six whole digits with its decimals at
    // the box's font: a layout short of room shrinks the box no further, so
    // no digit of an amount is hidden.
    QSize minimumSizeHint() const override;

    int DecimalPlaces() const { return m_decimals; }
    // 0 to 4.
    void setDecimalPlaces(int decimals);

Q_SIGNALS:
    void valueChanged(const QVariant& value);

private:
    void updateValidator();

    int m_decimals = 2;
    QVariant m_lastValue;
};
