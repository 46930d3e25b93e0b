#pragma once
// Opening the entry windows of this folder from another window: a new
// instance through the window openers, its key properties and PushedButton
// set, on the opener's own database when that is not the global data
// database, and shown with Display.

#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <memory>

class QLineEdit;
class QWidget;

namespace dao {
class Database;
}

namespace promotions {

QWidget* openEntryWindow(const QString& name, const QVariantMap& properties, std::shared_ptr<dao::Database> db);

// Each letter typed into the box becomes its capital; text the program sets stays as it is.
void upperCaseTyping(QLineEdit* box);

} // namespace promotions
