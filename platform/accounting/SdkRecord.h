#pragma once
// A record of the accounting package, or the fields of a request: named
// elements, each a text, a number, a flag, a nested record (a reference, an
// address block) or a list of records. An element the package left out is
// absent: readers test for it with has(), or read it as empty text, 0, false
// or an empty record.

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace accounting {

class Record {
public:
    Record() = default;
    explicit Record(QJsonObject elements) : m_elements(std::move(elements)) {}

    bool has(const QString& name) const;
    bool isEmpty() const { return m_elements.isEmpty(); }

    // Text of an element: texts as they are, whole numbers in decimal, other
    // numbers as the package wrote them; empty when absent.
    QString text(const QString& name) const;
    // A whole number (numeric text is read too); `absent` when there is none.
    qint64 number(const QString& name, qint64 absent = 0) const;
    bool flag(const QString& name) const;
    Record record(const QString& name) const;
    QList<Record> list(const QString& name) const;
    // A list of texts, such as the host's supported versions.
    QStringList texts(const QString& name) const;

    void setText(const QString& name, const QString& value);
    void setNumber(const QString& name, qint64 value);
    void setFlag(const QString& name, bool value);
    void setRecord(const QString& name, const Record& value);
    void setTexts(const QString& name, const QStringList& values);
    void appendToList(const QString& name, const Record& value);

    // A reference to a list element by its list identifier.
    static Record reference(const QString& listId);

    const QJsonObject& json() const { return m_elements; }

private:
    QJsonObject m_elements;
};

} // namespace accounting
