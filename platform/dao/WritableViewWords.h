#pragma once
// What the stores' write triggers of a view (WritableViews.h) are made of:
// the words each store's triggers are written in, over one description.

#include "platform/dao/WritableViews.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <initializer_list>
#include <utility>

namespace dao::detail {

QString id(const QString& name);
bool listed(std::initializer_list<const char*> names, const QString& column);
QString refusedKeyMessage(const WritableView& v);
QString missingRowMessage(const WritableView& v, const ViewTable& t);
// Text for a literal of the triggers' own messages (fixed texts of the program's).
QString literal(const QString& text);

// How a store's triggers name a column and test it for a change.
struct TriggerWords {
    QString (*name)(const QString&);
    const char* changed;  // %1: the column's name
};

// "a = OLD.a AND b = OLD.b" (or NEW) over a table's key.
QString keyMatch(const ViewTable& t, const char* row, const TriggerWords& words);

// "a = NEW.a" for each of a table's own columns, and the test that any of them changed.
struct TableWrite {
    QString sets;
    QString changed;
};
TableWrite tableWrite(const ViewTable& t, const QStringList& columns, const TriggerWords& words);
// The test that a column no table takes changed (writing one is refused); empty when there is none.
QString refusedChange(const WritableView& v, const QStringList& columns, const TriggerWords& words);
// The new row's columns and their values.
std::pair<QString, QString> newRow(const WritableView& v, const QStringList& columns, const TriggerWords& words);

} // namespace dao::detail
