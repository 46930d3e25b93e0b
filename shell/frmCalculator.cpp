#include "shell/frmCalculator.h"

#include "platform/runtime/MessageService.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

QLabel* valueLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMargin(4);
    label->setBackgroundRole(QPalette::Base);
    label->setAutoFillBackground(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QGroupBox* frame(const QString& name, const QString& caption, QLabel* content, QWidget* parent)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

} // namespace

frmCalculator::frmCalculator(QWidget* parent)
    : QDialog(parent),
      m_display(valueLabel(QStringLiteral("lblDisplay"), this)),
      m_running(valueLabel(QStringLiteral("lblRunning"), this)),
      m_memory(valueLabel(QStringLiteral("lblMemory1"), this))
{
    setObjectName(QStringLiteral("frmCalculator"));
    setWindowTitle(QStringLiteral("Easy Calculator"));
    setModal(false);

    QFont large = m_display->font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    m_display->setFont(large);
    m_display->setMinimumHeight(m_display->fontMetrics().height() + 12);

    auto* totals = new QHBoxLayout;
    totals->addWidget(frame(QStringLiteral("Frame1"), QStringLiteral("Running Total"), m_running, this));
    totals->addWidget(frame(QStringLiteral("Frame2"), QStringLiteral("Memory Contents"), m_memory, this));

    auto* keys = new QGridLayout;
    using K = Calculator::Key;
    addKey(*keys, QStringLiteral("cmdMemory3"), QStringLiteral("MC"), K::MemoryClear, 0, 0);
    addKey(*keys, QStringLiteral("cmdMemory2"), QStringLiteral("MR"), K::MemoryRecall, 0, 1);
    addKey(*keys, QStringLiteral("cmdMemory1"), QStringLiteral("M+"), K::MemoryStore, 0, 2);
    addKey(*keys, QStringLiteral("cmdClear"), QStringLiteral("CE"), K::ClearEntry, 0, 3);
    addKey(*keys, QStringLiteral("cmdClearAll"), QStringLiteral("CA"), K::ClearAll, 0, 4);
    const int digitRows[10] = {4, 3, 3, 3, 2, 2, 2, 1, 1, 1};
    for (int d = 0; d <= 9; ++d) {
        addKey(*keys, QStringLiteral("cmdDigits(%1)").arg(d), QString::number(d), Calculator::digit(d),
               digitRows[d], d == 0 ? 0 : (d - 1) % 3);
    }
    addKey(*keys, QStringLiteral("Command1"), QStringLiteral("."), K::Point, 4, 1);
    addKey(*keys, QStringLiteral("cmdPlusMinus"), QStringLiteral("+/-"), K::PlusMinus, 4, 2);
    addKey(*keys, QStringLiteral("cmdDivide"), QStringLiteral("/"), K::Divide, 1, 3);
    addKey(*keys, QStringLiteral("cmdTimes"), QStringLiteral("*"), K::Times, 2, 3);
    addKey(*keys, QStringLiteral("cmdMinus"), QStringLiteral("-"), K::Minus, 3, 3);
    addKey(*keys, QStringLiteral("cmdPlus"), QStringLiteral("+"), K::Plus, 4, 3);
    addKey(*keys, QStringLiteral("cmdSquareRoot"), QStringLiteral("sqrt"), K::SquareRoot, 1, 4);
    addKey(*keys, QStringLiteral("cmdOver"), QStringLiteral("1/X"), K::Reciprocal, 2, 4);
    addKey(*keys, QStringLiteral("cmdSin"), QStringLiteral("Sin"), K::Sine, 3, 4);
    addKey(*keys, QStringLiteral("cmdCos"), QStringLiteral("Cos"), K::Cosine, 4, 4);
    addKey(*keys, QStringLiteral("cmdEquals"), QStringLiteral("="), K::Equals, 5, 0, 5);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_display);
    layout->addLayout(totals);
    layout->addLayout(keys);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    showState();
}

frmCalculator::~frmCalculator() = default;

void frmCalculator::addKey(QGridLayout& grid, const QString& name, const QString& caption, Calculator::Key key,
                           int row, int column, int columnSpan)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    // The keys take no focus, so Enter never presses the key clicked last.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    button->setMinimumSize(48, 32);
    connect(button, &QPushButton::clicked, this, [this, key] { press(key); });
    grid.addWidget(button, row, column, 1, columnSpan);
}

void frmCalculator::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        press(Calculator::Key::Equals);
        return;
    }
    const QString text = event->text();
    static const QString typed = QStringLiteral("0123456789.+-*/=");
    if (text.size() == 1 && typed.contains(text)) {
        press(Calculator::keyOf(text));
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmCalculator::press(Calculator::Key key)
{
    const QString message = m_calculator.press(key);
    showState();
    if (!message.isEmpty()) { MsgBox(message, MsgButtons::OKOnly); }
}

void frmCalculator::showState()
{
    m_display->setText(m_calculator.display());
    m_running->setText(m_calculator.runningTotal());
    m_memory->setText(m_calculator.memoryLabel());
}
