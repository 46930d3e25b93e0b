#pragma once
// The location's accounting system changed where a person sets it (the
// accounting integration wizard): the global data object takes it over, and
// what follows it (the main window's posting commands) follows at once,
// without a new start of the program.

#include <QtCore/QObject>

class AccountingSystemChange : public QObject {
    Q_OBJECT
public:
    // The one notifier of the program.
    static AccountingSystemChange& notifier();

    // Sets the global data object's accounting system and tells the listeners.
    void announce(int accountingSystem);

Q_SIGNALS:
    void changed(int accountingSystem);

private:
    AccountingSystemChange() = default;
};
