#include "inventory/WindowParts.h"

#include "core/clsData.h"
#include "core/controls/BoundBox.h"
#include "core/controls/GridCombo.h"
#include "inventory/ScanGrid.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/VbValue.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/PrintPreview.h"
#include "platform/print/PrinterObject.h"

#include <QtGui/QIntValidator>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace inventory {

void showGreyReadOnly(QLineEdit* box, int maxLength)
{
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setMaxLength(maxLength);
    QPalette grey = box->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Window));
    box->setPalette(grey);
}

QLineEdit* unitCountBox(QWidget* parent)
{
    auto* box = named(new QLineEdit(QStringLiteral("0"), parent), "txtUnitCount");
    box->setValidator(new QIntValidator(box));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setMaximumWidth(90);
    box->setAlignment(Qt::AlignRight);
    return box;
}

QHBoxLayout* scanButtonRow(QPushButton* clear, std::initializer_list<QPushButton*> right)
{
    auto* row = new QHBoxLayout;
    row->addWidget(clear);
    row->addStretch(1);
    for (QPushButton* button : right) { row->addWidget(button); }
    clear->setAutoDefault(false);
    clear->setDefault(false);
    for (QPushButton* button : right) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    return row;
}

void scanAfterChoosingModel(GridCombo& model, ScanGrid& grid)
{
    const auto toGrid = [&model, &grid] {
        if (model.selectedRow() < 0) { return; }
        QMetaObject::invokeMethod(
            &grid,
            [&grid] {
                grid.setFocus(Qt::OtherFocusReason);
                grid.toNewLine();
            },
            Qt::QueuedConnection);
    };
    QObject::connect(&model, &QComboBox::activated, &grid, toGrid);
    // Enter after a typed model chooses nothing in the list: Qt takes it as
    // the end of the typing only.
    QObject::connect(&model, &GridCombo::keyDown, &grid, [toGrid](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) { toGrid(); }
    });
}

namespace {

// The location's setting as it stands now: Organization Information changes
// it while the program runs.
bool errorReportsToScreen()
{
    const std::shared_ptr<dao::Database> system = gclsData ? gclsData->dbSystem() : nullptr;
    if (!system) { return false; }
    const auto defaults = system->OpenRecordset(
        QStringLiteral("SELECT PrintErrorReportsToScreen FROM [Defaults] WHERE DefaultModule = :location"),
        dao::dbOpenSnapshot, 0, {{QStringLiteral("location"), gclsData->LocationNum()}});
    if (defaults->EOF_()) { return false; }
    const QVariant toScreen = defaults->Fields(0).Value();
    return !vb::IsNull(toScreen) && vb::CBool(toScreen);
}

} // namespace

bool printErrorReport(const std::function<void()>& print)
{
    if (!errorReportsToScreen()) {
        print();
        return true;
    }
    // Drawn on the printer's own paper, kept, and shown.
    const std::shared_ptr<print::PrintOutput> printer = print::Printer().output();
    auto recording = std::make_shared<print::RecordingOutput>(printer ? printer->pageFormat()
                                                                      : print::PdfOutput::defaultFormat());
    {
        const print::ScopedPrinterOutput onScreen(recording);
        print();
    }
    // Modal to the program: a scanning window that stays open is modal itself.
    for (const print::RecordingOutput::Recorded& recorded : recording->documents()) {
        print::showPrintPreview(std::make_shared<print::PrintDocument>(recorded.document), QSize(), printer, true);
    }
    return false;
}

} // namespace inventory
