#pragma once
// Helpers shared by the tests of every folder.

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <ostream>

class QVariant;

// Lets GoogleTest print Qt strings and values in failure messages.
void PrintTo(const QString& value, std::ostream* os);
void PrintTo(const QVariant& value, std::ostream* os);

// A temporary folder for one test, removed afterwards. path() ends in '/'.
class TempFolder {
public:
    TempFolder();
    QString path() const;
    QString file(const QString& name) const { return path() + name; }

private:
    QTemporaryDir m_dir;
};
