#include "promotions/EntryOpening.h"

#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/entry/EntryWindow.h"

#include <QtWidgets/QLineEdit>

namespace promotions {

QWidget* openEntryWindow(const QString& name, const QVariantMap& properties, std::shared_ptr<dao::Database> db)
{
    if (gclsData && db == gclsData->dbData()) { db.reset(); }
    return windowOpeners().openNew(name, properties, [db](QWidget& window) {
        if (auto* entry = qobject_cast<EntryWindow*>(&window); entry && db) { entry->setDataDatabase(db); }
        invokeDisplay(window);
    });
}

void upperCaseTyping(QLineEdit* box)
{
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& typed) {
        const QString upper = typed.toUpper();
        if (upper == typed) { return; }
        const int cursor = box->cursorPosition();
        box->setText(upper);
        box->setCursorPosition(cursor);
    });
}

} // namespace promotions
