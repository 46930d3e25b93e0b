#pragma once
// The time edit box: a line box for a time of day typed as "7:30 PM",
// "7:30p" or "19:30". `Text` is what the box holds; when the user leaves the
// box, a time that reads is shown again in the box's `Format` ("h:nn AM/PM"
// unless changed). Text set by code is kept as it is.

#include <QtCore/QTime>
#include <QtWidgets/QLineEdit>
#include <optional>

class TimeEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText USER true)
    Q_PROPERTY(QString Format READ Format WRITE setFormat)

public:
    explicit TimeEdit(QWidget* parent = nullptr);

    QString Text() const { return text(); }
    // The time the box holds, or nothing when its text is empty or no time.
    std::optional<QTime> time() const;

    QString Format() const { return m_format; }
    void setFormat(const QString& picture) { m_format = picture; }

private:
    void normalize();

    QString m_format = QStringLiteral("h:nn AM/PM");
};
