#pragma once
// Helpers shared by the tests of every folder.

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <ostream>

#include <functional>

class QByteArray;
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

// Writes and reads a whole file as bytes (a failed write fails the test).
void writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);

// Runs `action` and checks that it raised an AppError with this number, source
// and description.
void expectAppError(const std::function<void()>& action, long number, const QString& source,
                    const QString& description);
