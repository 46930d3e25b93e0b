#include "inventory/frmModelAdd.h"

#include "core/controls/BoundBox.h"
#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"
#include "core/controls/TextLimit.h"
#include "core/funcDAOResultset.h"
#include "inventory/ModelRules.h"
#include "inventory/OnHandCount.h"
#include "core/controls/BoxEvents.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace {

EntryWindow::Settings modelSettings()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmModelAdd");
    s.table = QStringLiteral("tlkpModel");
    s.keys = {{QStringLiteral("ModelID"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Equipment Models");
    s.counterCode = QStringLiteral("ModelID");
    // What was typed into a model, new or stored, is not lost to a Close.
    s.promptOnClose = true;
    s.promptOnCloseNew = true;
    return s;
}

// Applies a rule's outcome to a list.
void follow(GridCombo* list, const inventory::ListRule& rule)
{
    if (rule.value.isValid()) { list->setValue(rule.value); }
    list->setEnabled(rule.enabled);
}

} // namespace

frmModelAdd::frmModelAdd(QWidget* parent) : EntryWindow(modelSettings(), parent)
{
    setWindowTitle(QStringLiteral("Equipment Models"));
    QWidget* page = body();
    txtModelID = boundTo(new QLineEdit(page), "ModelID", "txtModelID");
    txtModelDesc = boundTo(new QLineEdit(page), "ModelDesc", "txtModelDesc");
    limitTextLength(txtModelDesc, 50);
    txtModelNumber = boundTo(new QLineEdit(page), "ModelNumber", "txtModelNumber");
    limitTextLength(txtModelNumber, 30);
    upperCaseTyping(txtModelNumber);
    cboManufacturerID = lookupCombo(page, "ManufacturerID", "cboManufacturerID");
    cboProgrammingProviderID = lookupCombo(page, "ProgrammingProviderID", "cboProgrammingProviderID");
    cboProductLineID = lookupCombo(page, "ProductLineID", "cboProductLineID");
    cboProductTypeCode = lookupCombo(page, "ProductTypeCode", "cboProductTypeCode");
    // One column: the item type is shown as it is stored.
    cboItemType = boundTo(new GridCombo(page), "ItemType", "cboItemType");
    cboItemType->setListColumn(0);
    for (const QString& type : inventory::itemTypes()) { cboItemType->AddItem(type); }
    cboBarCodeScanNum = lookupCombo(page, "BarCodeScanNum", "cboBarCodeScanNum");
    for (const inventory::ScanMode& mode : inventory::scanModes()) {
        cboBarCodeScanNum->AddItem(QString::number(mode.code) + u'\t' + mode.text);
    }
    dbCost = boundTo(new NumericEdit(page), "Cost", "dbCost");
    dbPrice = boundTo(new NumericEdit(page), "Price", "dbPrice");
    // What is in stock, worked out from the units: a count typed here would
    // say nothing of the stock (no part of the program keeps it).
    dbOnHand = new NumericEdit(page);
    dbOnHand->setObjectName(QStringLiteral("dbOnHand"));
    dbOnHand->setDecimalPlaces(0);
    dbOnHand->setReadOnly(true);
    dbOnHand->setFocusPolicy(Qt::NoFocus);
    dbOnHand->setToolTip(QStringLiteral("The units of this model in stock at every location: received, and neither "
                                        "on an order nor out with an installer."));
    chkActive = boundTo(new QCheckBox(page), "Active", "chkActive");
    for (GridCombo* list : {cboManufacturerID, cboProgrammingProviderID, cboProductLineID, cboProductTypeCode,
                            cboItemType, cboBarCodeScanNum}) {
        list->setMinimumContentsLength(24);
    }

    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("Model ID:"), txtModelID);
    form->addRow(QStringLiteral("Model Description:"), txtModelDesc);
    form->addRow(QStringLiteral("Model Number:"), txtModelNumber);
    form->addRow(QStringLiteral("Manufacturer ID:"), cboManufacturerID);
    // Providers are made elsewhere: an empty list says where.
    m_providerHint = new QLabel(QStringLiteral("No programming provider yet: providers are made in "
                                               "Accounting > Programming Provider."),
                                page);
    m_providerHint->setObjectName(QStringLiteral("lblProviderHint"));
    m_providerHint->setWordWrap(true);
    m_providerHint->hide();
    form->addRow(QStringLiteral("Programming Provider ID:"), cboProgrammingProviderID);
    form->addRow(QString(), m_providerHint);
    form->addRow(QStringLiteral("Product Line:"), cboProductLineID);
    form->addRow(QStringLiteral("Product Type Code:"), cboProductTypeCode);
    form->addRow(QStringLiteral("Item Type:"), cboItemType);
    form->addRow(QStringLiteral("Bar Codes to Scan:"), cboBarCodeScanNum);
    form->addRow(QStringLiteral("Cost:"), dbCost);
    form->addRow(QStringLiteral("Price:"), dbPrice);
    form->addRow(QStringLiteral("On Hand:"), dbOnHand);
    form->addRow(QStringLiteral("Active:"), chkActive);

    connect(cboProductTypeCode, &GridCombo::closeUp, this, &frmModelAdd::applyProductTypeRule);
    BoxEvents::onKeyRelease(cboProductTypeCode, [this] { applyProductTypeRule(); });
    connect(cboItemType, &GridCombo::closeUp, this, &frmModelAdd::applyItemTypeRule);
    BoxEvents::onKeyRelease(cboItemType, [this] { applyItemTypeRule(); });
}

qint32 frmModelAdd::ModelID() const { return keyValue().toInt(); }

void frmModelAdd::setModelID(qint32 model) { setKeyValue(model); }

void frmModelAdd::loadControls()
{
    fillLookup(*cboManufacturerID, QStringLiteral("SELECT ManufacturerID, CompanyName FROM [tlkpManufacturer]"));
    fillLookup(*cboProgrammingProviderID, QStringLiteral("SELECT ProgrammingProviderID, ProgrammingProviderDescription "
                                                         "FROM [tlkpProgrammingProviders]"));
    fillLookup(*cboProductTypeCode, QStringLiteral("SELECT ProductTypeCode, Description FROM [tlkpProductTypeCode]"));
    fillLookup(*cboProductLineID, QStringLiteral("SELECT ProductLineID, Description FROM [tlkpProductLine]"));
    m_providerHint->setVisible(cboProgrammingProviderID->Rows() == 0);
}

void frmModelAdd::showOnHand()
{
    const std::shared_ptr<dao::Database> db = dataDatabase();
    const QString model = txtModelNumber->text().trimmed();
    dbOnHand->setValue(db && !model.isEmpty() ? QVariant(inventory::unitsOnHand(*db, model)) : QVariant(0));
}

bool frmModelAdd::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    if (!EntryWindow::PostLoad(rsIn)) { return false; }
    if (PushedButton() == 0) {
        // A new model: no rule has run yet. It starts in product line 1, the
        // line whose units order entry takes.
        cboItemType->setEnabled(true);
        cboBarCodeScanNum->setEnabled(true);
        cboProductLineID->setValue(1);
        showOnHand();
        return true;
    }
    applyProductTypeRule();
    applyItemTypeRule();
    showOnHand();
    return true;
}

void frmModelAdd::applyProductTypeRule()
{
    const inventory::ListRule rule = inventory::productTypeRule(cboProductTypeCode->Value());
    follow(cboItemType, rule);
    // A receiver made serialized is scanned: its scan mode opens at once, also
    // where an earlier item type had locked it at "No BarCode", since the item
    // type list, locked now, can no longer be chosen to open it.
    if (rule.value.isValid()) { applyItemTypeRule(); }
}

void frmModelAdd::applyItemTypeRule() { follow(cboBarCodeScanNum, inventory::itemTypeRule(cboItemType->Value())); }
