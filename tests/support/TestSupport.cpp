#include "tests/support/TestSupport.h"

#include "platform/runtime/AppError.h"

#include <QtCore/QFile>
#include <QtCore/QVariant>
#include <gtest/gtest.h>

void PrintTo(const QString& value, std::ostream* os)
{
    *os << '"' << value.toStdString() << '"';
}

void PrintTo(const QVariant& value, std::ostream* os)
{
    if (!value.isValid()) { *os << "Empty"; return; }
    if (value.isNull()) { *os << "Null"; return; }
    *os << value.metaType().name() << '(' << value.toString().toStdString() << ')';
}

TempFolder::TempFolder() = default;

QString TempFolder::path() const
{
    return m_dir.path() + u'/';
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void expectAppError(const std::function<void()>& action, long number, const QString& source,
                    const QString& description)
{
    try {
        action();
        ADD_FAILURE() << "no error raised, expected " << number;
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), number);
        EXPECT_EQ(error.source(), source);
        EXPECT_EQ(error.description(), description);
    }
}
