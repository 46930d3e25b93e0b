#include "orders/rules/ReceiverLines.h"

#include "platform/runtime/VbValue.h"

#include <algorithm>

namespace orders {

namespace {

bool isTrue(const QVariant& flag) { return !vb::IsNull(flag) && !vb::IsEmpty(flag) && vb::CBool(flag); }
bool isFalse(const QVariant& flag) { return !vb::IsNull(flag) && !vb::IsEmpty(flag) && !vb::CBool(flag); }
bool hasPosition(const OrderLine& line) { return !vb::IsNull(line.receiverLineNumber) && !vb::IsEmpty(line.receiverLineNumber); }
int positionOf(const OrderLine& line) { return hasPosition(line) ? line.receiverLineNumber.toInt() : 0; }
QString textOf(const QVariant& value) { return vb::IsNull(value) || vb::IsEmpty(value) ? QString() : value.toString(); }

const QString kOptionRequired = QStringLiteral("Option Required:");

} // namespace

ReceiverLines::ReceiverLines(QList<OrderLine> lines) : m_lines(std::move(lines)) {}

std::optional<Prompt> ReceiverLines::addEquipmentRefusal(const QString& orderNumText, const QString& providerValue)
{
    if (!(vb::Val(orderNumText) > 0)) {
        return Prompt{QStringLiteral("Please Save Order First"), PromptButtons::Notice, kOptionRequired};
    }
    return editEquipmentRefusal(providerValue);
}

std::optional<Prompt> ReceiverLines::editEquipmentRefusal(const QString& providerValue)
{
    if (providerValue.isEmpty()) {
        return Prompt{QStringLiteral("Please Select Promotion First"), PromptButtons::Notice, kOptionRequired};
    }
    return std::nullopt;
}

Prompt ReceiverLines::removeQuestion()
{
    return {QStringLiteral("Do you want to DELETE this Equipment?"), PromptButtons::Question,
            QStringLiteral("Delete Option")};
}

LinesOutcome ReceiverLines::remove(int index)
{
    LinesOutcome outcome;
    if (index < 0 || index >= m_lines.size()) { return outcome; }
    if (isTrue(m_lines[index].primaryReceiver)) { outcome.boxes = PrimaryReceiverBoxes{}; }
    outcome.removed = m_lines.takeAt(index);
    for (int i = 0; i < m_lines.size(); ++i) {
        if (!hasPosition(m_lines[i]) || positionOf(m_lines[i]) != i + 1) { setPosition(i, i + 1, outcome); }
    }
    return outcome;
}

LinesOutcome ReceiverLines::moveDown(int index) { return move(index, +1); }

LinesOutcome ReceiverLines::moveUp(int index) { return move(index, -1); }

LinesOutcome ReceiverLines::move(int index, int step)
{
    LinesOutcome outcome;
    if (index < 0 || index >= m_lines.size()) { return outcome; }
    const OrderLine& line = m_lines[index];
    if (!isFalse(line.incomeInReconciled) || !hasPosition(line)) { return outcome; }
    const int position = positionOf(line);
    if (step > 0 ? position == m_lines.size() : position <= 1) { return outcome; }
    setPosition(index, position + step, outcome);
    makePrimaryReceiver(index, outcome);
    // The neighbour in list order takes the place. With gaps in the numbers
    // the first or last line has none and moves alone.
    const int neighbour = index + step;
    if (neighbour >= 0 && neighbour < m_lines.size() && hasPosition(m_lines[neighbour])) {
        setPosition(neighbour, positionOf(m_lines[neighbour]) - step, outcome);
        makePrimaryReceiver(neighbour, outcome);
    }
    outcome.reapplyReceiverPays = true;
    sortByPosition();
    return outcome;
}

LinesOutcome ReceiverLines::doubleClick(int hitTestCode, int index)
{
    LinesOutcome outcome;
    if (hitTestCode != 0) {
        outcome.editEquipment = true;
        return outcome;
    }
    if (index < 0 || index >= m_lines.size()) { return outcome; }
    OrderLine& line = m_lines[index];
    if (isFalse(line.primaryReceiver)) {
        if (line.productTypeCode != QLatin1String("REC")) { return outcome; }
        if (positionOf(line) != 1) {
            outcome.prompt = Prompt{QStringLiteral("The Primary Receiver has to be first receiver on the Order.\n\n"
                                                   "Use the Up and Down Arrow on the Right to Move the Receiver to "
                                                   "the First Position"),
                                    PromptButtons::Notice, QStringLiteral("Invalid Receiver Position:")};
            return outcome;
        }
        if (vb::Trim(textOf(line.cardNumber)).isEmpty()) {
            // Nothing changes; the person is told why.
            outcome.prompt = Prompt{QStringLiteral("The Primary Receiver needs its Card Number.\n\n"
                                                   "Edit the Equipment and enter the Card Number, then choose it again."),
                                    PromptButtons::Notice, QStringLiteral("Card Number Required:")};
            return outcome;
        }
        setPrimary(index, outcome);
        return outcome;
    }
    outcome.boxes = PrimaryReceiverBoxes{};
    line.primaryReceiver = false;
    noteChanged(index, outcome);
    return outcome;
}

void ReceiverLines::makePrimaryReceiver(int index, LinesOutcome& outcome)
{
    const OrderLine& line = m_lines[index];
    if (positionOf(line) != 1 || vb::Trim(textOf(line.cardNumber)).isEmpty()) { return; }
    setPrimary(index, outcome);
}

void ReceiverLines::setPrimary(int index, LinesOutcome& outcome)
{
    OrderLine& primary = m_lines[index];
    primary.primaryReceiver = true;
    noteChanged(index, outcome);
    const PrimaryReceiverBoxes boxes{textOf(primary.serialNumber), textOf(primary.cardNumber)};
    outcome.boxes = boxes;
    // Every other line of another card loses the flag, a line without a card
    // number included; card numbers compare without regard to case.
    for (int i = 0; i < m_lines.size(); ++i) {
        OrderLine& other = m_lines[i];
        const bool sameCard = !vb::IsNull(other.cardNumber)
            && textOf(other.cardNumber).compare(boxes.cardNumber, Qt::CaseInsensitive) == 0;
        if (i == index || sameCard || isFalse(other.primaryReceiver)) { continue; }
        other.primaryReceiver = false;
        noteChanged(i, outcome);
    }
}

void ReceiverLines::setPosition(int index, int position, LinesOutcome& outcome)
{
    m_lines[index].receiverLineNumber = position;
    noteChanged(index, outcome);
}

void ReceiverLines::noteChanged(int index, LinesOutcome& outcome)
{
    const OrderLine& line = m_lines[index];
    for (OrderLine& changed : outcome.changed) {
        if (changed.orderLineItem == line.orderLineItem && changed.custNum == line.custNum) {
            changed = line;
            return;
        }
    }
    outcome.changed.append(line);
}

void ReceiverLines::sortByPosition()
{
    std::stable_sort(m_lines.begin(), m_lines.end(),
                     [](const OrderLine& a, const OrderLine& b) { return positionOf(a) < positionOf(b); });
}

} // namespace orders
