#pragma once
// The long edit box: a line box for a whole number of 32 bits. `Value` is the
// number, or Null when the box is empty.

#include <QtCore/QVariant>
#include <QtWidgets/QLineEdit>

class LongEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QVariant Value READ Value WRITE setValue NOTIFY valueChanged USER true)

public:
    explicit LongEdit(QWidget* parent = nullptr);

    QVariant Value() const;
    // Null and empty text empty the box; a number or numeric text is rounded to
    // a whole number (halves to even). Anything else raises AppError 380, a
    // number beyond 32 bits AppError 6.
    void setValue(const QVariant& value);

Q_SIGNALS:
    void valueChanged(const QVariant& value);

private:
    QVariant m_lastValue;
};
