#pragma once
// The box of a card or identity number: the order window's, and the tax
// number of an installer or sales rep. A user who may see such numbers reads
// and edits it as a plain text box. For anyone else a stored number shows as
// "****" and its last four characters (or "****" alone), never in the clear:
// typing into the box replaces the whole number, a number typed into an empty
// box is taken whole, and what is typed is masked again once the person
// leaves the box. The bound value (`Text`) is the number itself.

#include <QtWidgets/QWidget>

class QLineEdit;

class CardNumberBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText NOTIFY textChanged USER true)

public:
    enum class Shown {
        Clear,     // the number as it is
        LastFour,  // "****" and the last four characters
        Nothing,   // "****"; typing is echoed as dots
    };

    explicit CardNumberBox(QWidget* parent = nullptr);

    QString Text() const { return m_value; }
    void setText(const QString& text);

    Shown shown() const { return m_shown; }
    void setShown(Shown shown);

    // What the box shows now.
    QString shownText() const;
    QLineEdit* lineEdit() const { return m_edit; }

    // The masked form of a number as `shown` shows it.
    static QString masked(const QString& number, Shown shown);
    // How the logged-in user is shown such numbers: whole with the right, else by their last four.
    static Shown shownToUser();

Q_SIGNALS:
    void textChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool showsMask() const { return m_shown != Shown::Clear && !m_replacing && !m_value.isEmpty(); }
    void showValue();
    void typed(const QString& text);

    QLineEdit* m_edit;
    QString m_value;
    Shown m_shown = Shown::Clear;
    // The person is typing a new number over a masked one.
    bool m_replacing = false;
};
