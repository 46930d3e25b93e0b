#include "codes/frmUniqueID.h"

#include "codes/CodeRules.h"
#include "codes/CodeWindows.h"
#include "core/controls/BoundBox.h"
#include "core/entry/clsDAOEntry.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <utility>

namespace {

const QString LastIDField = QStringLiteral("LastID");

codes::LastID lastIDOf(const QVariant& value)
{
    if (vb::IsNull(value) || vb::IsEmpty(value)) { return std::nullopt; }
    return static_cast<qint64>(vb::CDbl(value));
}

QString shownText(codes::LastID value) { return value ? QString::number(*value) : QStringLiteral("empty"); }

QString numbersGivenOutAgain(qint64 from, qint64 to)
{
    return from == to ? QStringLiteral("the number ") + QString::number(to)
                      : QStringLiteral("the numbers ") + QString::number(from) + QStringLiteral(" to ") + QString::number(to);
}

} // namespace

frmUniqueIDLst::frmUniqueIDLst(QWidget* parent)
    : ListingWindow(codes::codeListingSettings({QStringLiteral("frmUniqueIDLst"), QStringLiteral("Unique ID Listing"),
                                                QStringLiteral("tblUniqueID"), {{QStringLiteral("UniqueIDCode"), KeyKind::Text}},
                                                QStringLiteral("Unique ID Code"), QStringLiteral("frmUniqueIDCodeAdd"),
                                                codes::DeleteRule::Never}),
                    parent)
{
}

frmUniqueIDCodeAdd::frmUniqueIDCodeAdd(QWidget* parent)
    : EntryWindow(codes::codeEntrySettings(QStringLiteral("frmUniqueIDCodeAdd"), QStringLiteral("tblUniqueID"),
                                           {{QStringLiteral("UniqueIDCode"), KeyKind::Text,
                                             QStringLiteral("Please Enter Unique ID  Code:"),
                                             QStringLiteral("Unique ID CODE IS REQUIRED:")}},
                                           QStringLiteral("Unique ID Code Detail")),
                  parent)
{
    setWindowTitle(QStringLiteral("Unique ID Code Detail"));
    codes::useCodeButtons(*this);
    txtUniqueIDCode = codes::textBox(body(), "UniqueIDCode", "txtUniqueIDCode", 30);
    txtLastID = codes::textBox(body(), "LastID", "txtLastID", 8);
    // A counter's number is whole: a sign, a decimal point or letters would
    // be saved as some other number.
    txtLastID->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), txtLastID));
    auto* form = new QFormLayout(body());
    form->addRow(QStringLiteral("Unique ID Code:"), txtUniqueIDCode);
    form->addRow(QStringLiteral("Last ID:"), txtLastID);
}

codes::LastID frmUniqueIDCodeAdd::storedLastID()
{
    const auto rs = entry().DBConnection()->OpenRecordset(
        QStringLiteral("SELECT LastID FROM [tblUniqueID] WHERE [UniqueIDCode] = :code"), dao::dbOpenSnapshot, 0,
        {{QStringLiteral("code"), keyValue().toString()}});
    return rs->EOF_() ? std::nullopt : lastIDOf(rs->Fields(0).Value());
}

void frmUniqueIDCodeAdd::CheckBeforeWrite()
{
    if (!std::exchange(m_checked, false)) { return; }
    const codes::LastID now = storedLastID();
    if (now == m_storedAtCheck) { return; }
    throw AppError(3197, QStringLiteral("frmUniqueIDCodeAdd"),
                   QStringLiteral("Numbers were drawn under ") + keyValue().toString()
                       + QStringLiteral(" while the save was asked: its Last ID is now ") + shownText(now)
                       + QStringLiteral(". Nothing was saved."));
}

bool frmUniqueIDCodeAdd::PreSave()
{
    m_checked = false;
    // A new counter is only inserted; an existing code refuses it.
    if (entry().AddMode()) { return true; }
    const codes::LastID typed = codes::lastIDFromText(txtLastID->text());
    // One spelling of the number ("007" is 7), so that only another number is a change.
    txtLastID->setText(typed ? QString::number(*typed) : QString());

    const ColumnDescriptor* shownColumn = nullptr;
    for (const ColumnDescriptor& column : entry().columns()) {
        if (column.ColName.compare(LastIDField, Qt::CaseInsensitive) == 0) { shownColumn = &column; }
    }
    if (!shownColumn) { return true; }
    const codes::LastID shown = lastIDOf(shownColumn->BaseValue);

    // Read again inside the save's transaction (CheckBeforeWrite): a number
    // drawn while the person reads a question here fails the save rather than
    // being written over.
    const QString code = keyValue().toString();
    const codes::LastID stored = storedLastID();
    m_storedAtCheck = stored;
    m_checked = true;

    switch (codes::checkCounterSave(shown, typed, stored)) {
    case codes::CounterSave::Unchanged:
    case codes::CounterSave::Save: return true;
    case codes::CounterSave::Moved: {
        MsgBox(QStringLiteral("Numbers were drawn under ") + code + QStringLiteral(" since it was shown: its Last ID is now ")
                   + shownText(stored) + QStringLiteral(", not ") + shownText(shown)
                   + QStringLiteral(".\r\nNothing was saved; check the Last ID and save again."),
               MsgButtons::OKOnly | MsgButtons::Exclamation, QStringLiteral("Unique ID Changed:"));
        // The next save is checked against what is stored now.
        entry().AddColumn(LastIDField, stored ? QVariant(*stored) : QVariant(), shownColumn->ColType,
                          shownColumn->Required, false);
        entry().setShownValue(LastIDField, stored ? QVariant(*stored) : QVariant());
        return false;
    }
    case codes::CounterSave::Lowered: {
        const qint64 now = stored.value_or(0);
        const qint64 lowered = typed.value_or(0);
        return MsgBox(QStringLiteral("Lowering the Last ID of ") + code + QStringLiteral(" from ") + QString::number(now)
                          + QStringLiteral(" to ") + QString::number(lowered) + QStringLiteral(" gives ")
                          + numbersGivenOutAgain(lowered + 1, now)
                          + QStringLiteral(" out again to new records.\r\nDo you want to save it?"),
                      MsgButtons::YesNo | MsgButtons::Exclamation | MsgButtons::DefaultButton2,
                      QStringLiteral("Unique ID Lowered:"))
            == MsgAnswer::Yes;
    }
    }
    return true;
}
