#include "codes/CodeWindows.h"

#include "core/MessageBoxes.h"
#include "core/clsData.h"
#include "core/controls/BoundBox.h"
#include "core/funcDAOResultset.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <algorithm>

namespace codes {

ListingWindow::Settings codeListingSettings(const CodeListing& listing)
{
    ListingWindow::Settings s;
    s.windowName = listing.windowName;
    s.caption = listing.caption;
    s.listingSql = QStringLiteral("SELECT * FROM [") + listing.table + u']';
    s.keys = listing.keys;
    s.recordKind = listing.recordKind;
    s.entryWindow = listing.entryWindow;
    s.variant = ListingWindow::Variant::Plain;
    s.deleteByRight = listing.deleteRule == DeleteRule::ByRight;
    s.deleteForEveryone = listing.deleteRule == DeleteRule::Everyone;
    return s;
}

EntryWindow::Settings codeEntrySettings(const QString& windowName, const QString& table,
                                        QList<EntryWindow::KeyField> keys, const QString& recordKind)
{
    EntryWindow::Settings s;
    s.windowName = windowName;
    s.table = table;
    s.keys = std::move(keys);
    s.recordKind = recordKind;
    return s;
}

void useCodeButtons(EntryWindow& window)
{
    window.cmdNew()->setText(QStringLiteral("&Save "));
    window.cmdClose()->setText(QStringLiteral("C&lose"));
}

qint32 workstationLocation() { return gclsData ? gclsData->LocationNum() : 0; }

void fitToCharacters(QLineEdit* box, int characters)
{
    const int shown = std::clamp(characters, 2, 50);
    const QMargins margins = box->textMargins();
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QString(shown, u'0')) + margins.left() + margins.right() + 16);
}

QLineEdit* textBox(QWidget* parent, const char* field, const char* name, int length)
{
    auto* box = boundTo(new QLineEdit(parent), field, name);
    box->setMaxLength(length);
    fitToCharacters(box, length);
    return box;
}

QLineEdit* hiddenBox(QWidget* parent, const char* field, const char* name)
{
    auto* box = boundTo(new QLineEdit(parent), field, name);
    box->hide();
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

bool writeWithSave(const QString& procedure, const std::function<void()>& writes)
{
    try {
        writes();
        return true;
    } catch (const std::exception& e) {
        ShowErrorBox(procedure, e);
        return false;
    }
}

} // namespace codes
