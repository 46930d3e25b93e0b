#pragma once
// The box that asks the shop owner's password for work on the whole of a
// shop on its server (an upgrade, a backup, a restore, a repair). Its
// explanation wraps, so the box stays within a main window of 1024 pixels.

#include <QtCore/QString>
#include <memory>
#include <optional>

class QInputDialog;
class QWidget;

// The box, not yet shown.
std::unique_ptr<QInputDialog> ownerPasswordBox(QWidget* parent, const QString& ownerRole, const QString& database);
// Shows the box modally; the password typed, or none when cancelled.
std::optional<QString> askOwnerPassword(QWidget* parent, const QString& ownerRole, const QString& database);
