#pragma once
// The boxes where a user ID or a user's password is typed: each character
// becomes what the program takes (core/LoginText.h) as it is typed.

#include <QtGui/QValidator>

class UpperCaseValidator : public QValidator {
    Q_OBJECT
public:
    // `password`: a password's box (its double quotes dropped), else a user ID's.
    explicit UpperCaseValidator(bool password, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;

private:
    bool m_password;
};
