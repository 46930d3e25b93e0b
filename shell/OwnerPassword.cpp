#include "shell/OwnerPassword.h"

#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

std::unique_ptr<QInputDialog> ownerPasswordBox(QWidget* parent, const QString& ownerRole, const QString& database)
{
    auto box = std::make_unique<QInputDialog>(parent);
    box->setWindowTitle(QStringLiteral("The Shop's Server:"));
    box->setInputMode(QInputDialog::TextInput);
    box->setTextEchoMode(QLineEdit::Password);
    box->setLabelText(QStringLiteral("This work reaches the whole of the shop's data in the database \"%1\" (bringing it "
                                     "to a new version, backing it up, restoring or repairing it, changing its tables), "
                                     "which only the shop's owner may do.\n\nThe password of the role %2:")
                          .arg(database, ownerRole));
    // The explanation is one long line: unwrapped, it made the box wider than the main window.
    if (auto* label = box->findChild<QLabel*>()) { label->setWordWrap(true); }
    return box;
}

std::optional<QString> askOwnerPassword(QWidget* parent, const QString& ownerRole, const QString& database)
{
    const std::unique_ptr<QInputDialog> box = ownerPasswordBox(parent, ownerRole, database);
    if (box->exec() != QDialog::Accepted) { return std::nullopt; }
    return box->textValue();
}
