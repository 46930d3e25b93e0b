#include "reports/designer/frmReportDesigner.h"

#include "core/CommonDialog.h"
#include "core/FileFunctions.h"
#include "core/ReportsFolder.h"
#include "core/clsData.h"
#include "core/entry/TemplateWindow.h"
#include "core/WaitCursor.h"
#include "platform/dao/Database.h"
#include "platform/dao/TableDef.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/PrintPreview.h"
#include "platform/print/PrinterObject.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportXml.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "reports/designer/DesignCanvas.h"
#include "reports/designer/DesignDocument.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtGui/QUndoStack>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFontComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

using designer::DesignCanvas;
using designer::DesignDocument;
using designer::ItemAddress;

namespace {

constexpr int kReferenceRole = Qt::UserRole;
constexpr int kDatabaseRole = Qt::UserRole + 1;

// The data sources: databases, their tables and fields, and the report's
// formula fields; a field or formula drags as its reference.
class DesignerFieldTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    QStringList mimeTypes() const override { return {DesignCanvas::fieldMimeType()}; }
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        if (items.isEmpty() || items.first()->data(0, kReferenceRole).toString().isEmpty()) { return nullptr; }
        auto* data = new QMimeData;
        const QString payload = items.first()->data(0, kReferenceRole).toString() + QLatin1Char('\t') +
                                items.first()->data(0, kDatabaseRole).toString();
        data->setData(DesignCanvas::fieldMimeType(), payload.toUtf8());
        data->setText(items.first()->data(0, kReferenceRole).toString());
        return data;
    }
};

QSpinBox* twipsBox(QWidget* parent, const char* name)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(0, 30000);
    box->setSingleStep(15);
    box->setSuffix(QStringLiteral(" tw"));
    return box;
}

template <class W>
W* namedWidget(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

frmReportDesigner::frmReportDesigner(QWidget* parent)
    : QWidget(parent), m_doc(std::make_unique<DesignDocument>()), m_application(std::make_unique<report::Application>())
{
    setObjectName(QStringLiteral("frmReportDesigner"));
    setWindowTitle(QStringLiteral("Quenzar - Report Designer"));

    vseTab = namedWidget(new QTabWidget(this), "vseTab");
    vseTab->addTab(buildDesignPage(), QStringLiteral("Design"));
    m_previewPage = namedWidget(new QWidget(vseTab), "vseTabPreview");
    auto* previewLayout = new QVBoxLayout(m_previewPage);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    vseTab->addTab(m_previewPage, QStringLiteral("Preview"));
    vseTab->setEnabled(false);

    cmdSave = namedWidget(new QPushButton(QStringLiteral("&Save Report"), this), "cmdSave");
    cmdNew = namedWidget(new QPushButton(QStringLiteral("&New Report"), this), "cmdNew");
    cmdOpen = namedWidget(new QPushButton(QStringLiteral("&Open Report"), this), "cmdOpen");
    cmdExit = namedWidget(new QPushButton(QStringLiteral("E&xit"), this), "cmdExit");
    lblReportFile = namedWidget(new QLabel(this), "lblReportFile");
    lblReportFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long path is shortened in the middle rather than widening the window.
    lblReportFile->setMinimumWidth(120);
    lblReportFile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdNew);
    buttons->addWidget(cmdOpen);
    buttons->addWidget(lblReportFile, 1);
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(vseTab, 1);
    layout->addLayout(buttons);

    connect(cmdSave, &QPushButton::clicked, this, &frmReportDesigner::cmdSave_Click);
    connect(cmdNew, &QPushButton::clicked, this, &frmReportDesigner::cmdNew_Click);
    connect(cmdOpen, &QPushButton::clicked, this, &frmReportDesigner::cmdOpen_Click);
    connect(cmdExit, &QPushButton::clicked, this, [this] {
        if (auto* frame = parentWidget(); frame && frame->inherits("QMdiSubWindow")) {
            frame->close();
        } else {
            close();
        }
    });
    connect(vseTab, &QTabWidget::currentChanged, this, &frmReportDesigner::vseTab_Switch);
    connect(m_doc.get(), &DesignDocument::changed, this, [this] {
        showProperties();
        showReportLists();
    });
    connect(m_canvas, &DesignCanvas::selectionChanged, this, &frmReportDesigner::showProperties);
    setReportFile(QString(), false);
}

void frmReportDesigner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_placed) { return; }
    m_placed = true;
    // As large as the main window's area allows, up to the size that shows the
    // page, the data sources and the properties side by side.
    TemplateWindow::placeOnOpening(*this, QSize(1180, 800));
}

frmReportDesigner::~frmReportDesigner() = default;

QWidget* frmReportDesigner::buildDesignPage()
{
    auto* page = namedWidget(new QWidget(this), "vseTabDesign");
    m_canvas = new DesignCanvas(*m_doc, page);

    toolbar = namedWidget(new QToolBar(page), "tbDesigner");
    // Undo and Redo keep their short captions, so the toolbar does not move;
    // what they would undo or redo is in their tips.
    QUndoStack& steps = m_doc->undoStack();
    actUndo = new QAction(QStringLiteral("&Undo"), this);
    actUndo->setShortcut(QKeySequence::Undo);
    actUndo->setEnabled(false);
    connect(actUndo, &QAction::triggered, &steps, &QUndoStack::undo);
    connect(&steps, &QUndoStack::canUndoChanged, actUndo, &QAction::setEnabled);
    connect(&steps, &QUndoStack::undoTextChanged, actUndo, [this](const QString& text) { actUndo->setToolTip(QStringLiteral("Undo ") + text); });
    actRedo = new QAction(QStringLiteral("&Redo"), this);
    actRedo->setShortcut(QKeySequence::Redo);
    actRedo->setEnabled(false);
    connect(actRedo, &QAction::triggered, &steps, &QUndoStack::redo);
    connect(&steps, &QUndoStack::canRedoChanged, actRedo, &QAction::setEnabled);
    connect(&steps, &QUndoStack::redoTextChanged, actRedo, [this](const QString& text) { actRedo->setToolTip(QStringLiteral("Redo ") + text); });
    toolbar->addAction(actUndo);
    toolbar->addAction(actRedo);
    toolbar->addSeparator();
    const auto insertAction = [this](const QString& text, report::ItemKind kind) {
        QAction* a = toolbar->addAction(text);
        connect(a, &QAction::triggered, this, [this, kind] { insertItem(static_cast<int>(kind)); });
        return a;
    };
    actText = insertAction(QStringLiteral("Text"), report::ItemKind::Text);
    actLine = insertAction(QStringLiteral("Line"), report::ItemKind::Line);
    actBox = insertAction(QStringLiteral("Box"), report::ItemKind::Box);
    actSpecial = insertAction(QStringLiteral("Special Field"), report::ItemKind::Special);
    actSummary = insertAction(QStringLiteral("Summary"), report::ItemKind::Summary);
    toolbar->addSeparator();
    actDelete = toolbar->addAction(QStringLiteral("Delete"));
    connect(actDelete, &QAction::triggered, this, [this] {
        const ItemAddress at = m_canvas->selectedItem();
        if (at.valid()) {
            m_canvas->selectSection(at.section);
            m_doc->removeItem(at);
        }
    });
    toolbar->addSeparator();
    actReportHeader = toolbar->addAction(QStringLiteral("Report Header"));
    connect(actReportHeader, &QAction::triggered, this, [this] { m_canvas->selectSection(m_doc->addSection(report::SectionKind::ReportHeader)); });
    actReportFooter = toolbar->addAction(QStringLiteral("Report Footer"));
    connect(actReportFooter, &QAction::triggered, this, [this] { m_canvas->selectSection(m_doc->addSection(report::SectionKind::ReportFooter)); });

    treeFields = new DesignerFieldTree(page);
    treeFields->setObjectName(QStringLiteral("treeFields"));
    treeFields->setHeaderLabel(QStringLiteral("Data Sources"));
    treeFields->setDragEnabled(true);
    treeFields->setDragDropMode(QAbstractItemView::DragOnly);

    auto* left = new QTabWidget(page);
    left->setObjectName(QStringLiteral("tabSources"));
    left->addTab(treeFields, QStringLiteral("Fields"));

    // The panels beside the page scroll, so that the window fits a small
    // screen whole, its buttons in reach; the toolbar runs across the page.
    const auto scrolling = [page](QWidget* panel, const char* name) {
        auto* scroll = namedWidget(new QScrollArea(page), name);
        scroll->setWidget(panel);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setMinimumWidth(panel->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
        return scroll;
    };
    left->addTab(scrolling(buildReportPanel(), "scrReport"), QStringLiteral("Report"));

    auto* splitter = new QSplitter(page);
    splitter->setObjectName(QStringLiteral("splDesign"));
    splitter->addWidget(left);
    splitter->addWidget(m_canvas);
    splitter->addWidget(scrolling(buildPropertyPanel(), "scrProperties"));
    splitter->setStretchFactor(1, 1);
    splitter->setCollapsible(1, false);
    splitter->setSizes({240, 640, 260});
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolbar);
    layout->addWidget(splitter, 1);
    return page;
}

QWidget* frmReportDesigner::buildPropertyPanel()
{
    auto* panel = namedWidget(new QWidget(this), "vseProperties");
    m_itemPanel = new QGroupBox(QStringLiteral("Item"), panel);
    lblKind = namedWidget(new QLabel(m_itemPanel), "lblKind");
    txtText = namedWidget(new QLineEdit(m_itemPanel), "txtText");
    cboSource = namedWidget(new QComboBox(m_itemPanel), "cboSource");
    cboSource->setEditable(true);
    cboSource->setInsertPolicy(QComboBox::NoInsert);
    cboSpecial = namedWidget(new QComboBox(m_itemPanel), "cboSpecial");
    for (const report::SpecialField f :
         {report::SpecialField::PageNumber, report::SpecialField::TotalPages, report::SpecialField::PageNofM,
          report::SpecialField::PrintDate, report::SpecialField::PrintTime, report::SpecialField::RecordNumber,
          report::SpecialField::RecordCount, report::SpecialField::GroupNumber, report::SpecialField::ReportTitle}) {
        cboSpecial->addItem(report::specialFieldName(f), static_cast<int>(f));
    }
    cboFont = namedWidget(new QFontComboBox(m_itemPanel), "cboFont");
    spnFontSize = namedWidget(new QDoubleSpinBox(m_itemPanel), "spnFontSize");
    spnFontSize->setRange(4, 96);
    spnFontSize->setDecimals(1);
    chkBold = namedWidget(new QCheckBox(QStringLiteral("Bold"), m_itemPanel), "chkBold");
    chkItalic = namedWidget(new QCheckBox(QStringLiteral("Italic"), m_itemPanel), "chkItalic");
    chkUnderline = namedWidget(new QCheckBox(QStringLiteral("Underline"), m_itemPanel), "chkUnderline");
    txtFormat = namedWidget(new QLineEdit(m_itemPanel), "txtFormat");
    cboAlign = namedWidget(new QComboBox(m_itemPanel), "cboAlign");
    cboAlign->addItems({QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
    spnX = twipsBox(m_itemPanel, "spnX");
    spnY = twipsBox(m_itemPanel, "spnY");
    spnWidth = twipsBox(m_itemPanel, "spnWidth");
    spnHeight = twipsBox(m_itemPanel, "spnHeight");
    auto* styles = new QHBoxLayout;
    styles->addWidget(chkBold);
    styles->addWidget(chkItalic);
    styles->addWidget(chkUnderline);
    auto* itemForm = new QFormLayout(m_itemPanel);
    itemForm->addRow(QStringLiteral("Kind:"), lblKind);
    itemForm->addRow(QStringLiteral("Text:"), txtText);
    itemForm->addRow(QStringLiteral("Field:"), cboSource);
    itemForm->addRow(QStringLiteral("Special:"), cboSpecial);
    itemForm->addRow(QStringLiteral("Font:"), cboFont);
    itemForm->addRow(QStringLiteral("Size:"), spnFontSize);
    itemForm->addRow(styles);
    itemForm->addRow(QStringLiteral("Format:"), txtFormat);
    itemForm->addRow(QStringLiteral("Alignment:"), cboAlign);
    itemForm->addRow(QStringLiteral("Left:"), spnX);
    itemForm->addRow(QStringLiteral("Top:"), spnY);
    itemForm->addRow(QStringLiteral("Width:"), spnWidth);
    itemForm->addRow(QStringLiteral("Height:"), spnHeight);

    m_sectionPanel = new QGroupBox(QStringLiteral("Section"), panel);
    spnSectionHeight = twipsBox(m_sectionPanel, "spnSectionHeight");
    chkSuppress = namedWidget(new QCheckBox(QStringLiteral("Suppress"), m_sectionPanel), "chkSuppress");
    chkNewPageBefore = namedWidget(new QCheckBox(QStringLiteral("New Page Before"), m_sectionPanel), "chkNewPageBefore");
    chkNewPageAfter = namedWidget(new QCheckBox(QStringLiteral("New Page After"), m_sectionPanel), "chkNewPageAfter");
    auto* sectionForm = new QFormLayout(m_sectionPanel);
    sectionForm->addRow(QStringLiteral("Height:"), spnSectionHeight);
    sectionForm->addRow(chkSuppress);
    sectionForm->addRow(chkNewPageBefore);
    sectionForm->addRow(chkNewPageAfter);

    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(m_itemPanel);
    layout->addWidget(m_sectionPanel);
    layout->addStretch(1);

    connect(txtText, &QLineEdit::textEdited, this, [this] { itemEdited(QStringLiteral("text")); });
    connect(cboSource, &QComboBox::currentTextChanged, this, [this] { itemEdited(QStringLiteral("source")); });
    connect(cboSpecial, &QComboBox::currentIndexChanged, this, [this] { itemEdited(QStringLiteral("special")); });
    connect(cboFont, &QFontComboBox::currentFontChanged, this, [this] { itemEdited(QStringLiteral("font")); });
    connect(spnFontSize, &QDoubleSpinBox::valueChanged, this, [this] { itemEdited(QStringLiteral("size")); });
    connect(chkBold, &QCheckBox::toggled, this, [this] { itemEdited(QStringLiteral("bold")); });
    connect(chkItalic, &QCheckBox::toggled, this, [this] { itemEdited(QStringLiteral("italic")); });
    connect(chkUnderline, &QCheckBox::toggled, this, [this] { itemEdited(QStringLiteral("underline")); });
    connect(txtFormat, &QLineEdit::textEdited, this, [this] { itemEdited(QStringLiteral("format")); });
    connect(cboAlign, &QComboBox::currentIndexChanged, this, [this] { itemEdited(QStringLiteral("align")); });
    for (QSpinBox* box : {spnX, spnY, spnWidth, spnHeight}) {
        connect(box, &QSpinBox::valueChanged, this, [this, box] { itemEdited(box->objectName()); });
    }
    connect(spnSectionHeight, &QSpinBox::valueChanged, this, &frmReportDesigner::sectionEdited);
    for (QCheckBox* box : {chkSuppress, chkNewPageBefore, chkNewPageAfter}) {
        connect(box, &QCheckBox::toggled, this, &frmReportDesigner::sectionEdited);
    }
    return panel;
}

QWidget* frmReportDesigner::buildReportPanel()
{
    auto* panel = namedWidget(new QWidget(this), "vseReport");
    txtTitle = namedWidget(new QLineEdit(panel), "txtTitle");
    cboOrientation = namedWidget(new QComboBox(panel), "cboOrientation");
    cboOrientation->addItems({QStringLiteral("Portrait"), QStringLiteral("Landscape")});

    lstFormulas = namedWidget(new QListWidget(panel), "lstFormulas");
    txtFormulaName = namedWidget(new QLineEdit(panel), "txtFormulaName");
    txtFormulaText = namedWidget(new QPlainTextEdit(panel), "txtFormulaText");
    txtFormulaText->setMaximumHeight(70);
    cmdFormulaApply = namedWidget(new QPushButton(QStringLiteral("Apply Formula"), panel), "cmdFormulaApply");
    cmdFormulaDelete = namedWidget(new QPushButton(QStringLiteral("Delete Formula"), panel), "cmdFormulaDelete");

    cboGroupField = namedWidget(new QComboBox(panel), "cboGroupField");
    cboGroupField->setEditable(true);
    chkDescending = namedWidget(new QCheckBox(QStringLiteral("Descending"), panel), "chkDescending");
    cmdAddGroup = namedWidget(new QPushButton(QStringLiteral("Add Group"), panel), "cmdAddGroup");
    cmdRemoveGroup = namedWidget(new QPushButton(QStringLiteral("Remove Last Group"), panel), "cmdRemoveGroup");
    cmdAddSort = namedWidget(new QPushButton(QStringLiteral("Add Sort"), panel), "cmdAddSort");
    cmdRemoveSort = namedWidget(new QPushButton(QStringLiteral("Remove Sort"), panel), "cmdRemoveSort");
    lstGroups = namedWidget(new QListWidget(panel), "lstGroups");
    lstGroups->setMaximumHeight(60);
    lstSorts = namedWidget(new QListWidget(panel), "lstSorts");
    lstSorts->setMaximumHeight(60);
    txtSelection = namedWidget(new QPlainTextEdit(panel), "txtSelection");
    txtSelection->setMaximumHeight(60);
    cmdSelectionApply = namedWidget(new QPushButton(QStringLiteral("Apply Selection"), panel), "cmdSelectionApply");

    auto* form = new QFormLayout(panel);
    form->addRow(QStringLiteral("Title:"), txtTitle);
    form->addRow(QStringLiteral("Orientation:"), cboOrientation);
    form->addRow(new QLabel(QStringLiteral("Formula Fields:"), panel));
    form->addRow(lstFormulas);
    form->addRow(QStringLiteral("Name:"), txtFormulaName);
    form->addRow(QStringLiteral("Formula:"), txtFormulaText);
    auto* formulaButtons = new QHBoxLayout;
    formulaButtons->addWidget(cmdFormulaApply);
    formulaButtons->addWidget(cmdFormulaDelete);
    form->addRow(formulaButtons);
    form->addRow(QStringLiteral("Field:"), cboGroupField);
    form->addRow(chkDescending);
    auto* groupButtons = new QHBoxLayout;
    groupButtons->addWidget(cmdAddGroup);
    groupButtons->addWidget(cmdRemoveGroup);
    form->addRow(groupButtons);
    form->addRow(QStringLiteral("Groups:"), lstGroups);
    auto* sortButtons = new QHBoxLayout;
    sortButtons->addWidget(cmdAddSort);
    sortButtons->addWidget(cmdRemoveSort);
    form->addRow(sortButtons);
    form->addRow(QStringLiteral("Sorts:"), lstSorts);
    form->addRow(new QLabel(QStringLiteral("Selection Formula:"), panel));
    form->addRow(txtSelection);
    form->addRow(cmdSelectionApply);

    connect(txtTitle, &QLineEdit::editingFinished, this, [this] {
        if (m_showing || txtTitle->text() == m_doc->definition().title) { return; }
        const QString title = txtTitle->text();
        m_doc->change(QStringLiteral("Title"), [&](report::ReportDefinition& def) { def.title = title; });
    });
    connect(cboOrientation, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_showing) { return; }
        report::PageSetup page = m_doc->definition().page;
        page.orientation = index == 1 ? 2 : 1;
        m_doc->setPage(page);
    });
    connect(lstFormulas, &QListWidget::currentRowChanged, this, [this](int row) {
        const auto& formulas = m_doc->definition().formulas;
        if (row < 0 || row >= static_cast<int>(formulas.size())) { return; }
        txtFormulaName->setText(formulas[static_cast<std::size_t>(row)].name);
        txtFormulaText->setPlainText(formulas[static_cast<std::size_t>(row)].text);
    });
    connect(cmdFormulaApply, &QPushButton::clicked, this, [this] {
        const QString name = txtFormulaName->text().trimmed();
        if (name.isEmpty()) { return; }
        m_doc->setFormula(name, txtFormulaText->toPlainText());
    });
    connect(cmdFormulaDelete, &QPushButton::clicked, this, [this] { m_doc->removeFormula(txtFormulaName->text().trimmed()); });
    connect(cmdAddGroup, &QPushButton::clicked, this, [this] {
        const QString field = cboGroupField->currentText().trimmed();
        if (!field.isEmpty()) { m_doc->addGroup(field, chkDescending->isChecked()); }
    });
    connect(cmdRemoveGroup, &QPushButton::clicked, this, [this] { m_doc->removeLastGroup(); });
    connect(cmdAddSort, &QPushButton::clicked, this, [this] {
        const QString field = cboGroupField->currentText().trimmed();
        if (!field.isEmpty()) { m_doc->addSort(field, chkDescending->isChecked()); }
    });
    connect(cmdRemoveSort, &QPushButton::clicked, this, [this] { m_doc->removeSort(lstSorts->currentRow()); });
    connect(cmdSelectionApply, &QPushButton::clicked, this, [this] { m_doc->setSelection(txtSelection->toPlainText()); });
    return panel;
}

void frmReportDesigner::fillDataSources()
{
    treeFields->clear();
    const report::DatabaseResolver resolver = report::databaseResolver();
    for (const QString& name : {QStringLiteral("Data"), QStringLiteral("System"), QStringLiteral("Contracts")}) {
        std::shared_ptr<dao::Database> db;
        try {
            db = resolver ? resolver(name) : nullptr;
        } catch (const std::exception& e) {
            // Left out of the list, with the reason shown; the others are listed.
            showError(e);
            db.reset();
        }
        if (!db) { continue; }
        auto* database = new QTreeWidgetItem(treeFields, {name});
        const dao::TableDefs tables = db->TableDefs();
        for (int t = 0; t < tables.Count(); ++t) {
            const dao::TableDef table = tables.Item(t);
            if (table.Name().startsWith(QLatin1String("MSys"), Qt::CaseInsensitive) || table.Attributes() < 0) { continue; }
            auto* tableItem = new QTreeWidgetItem(database, {table.Name()});
            const dao::FieldDefs fields = table.Fields();
            for (int f = 0; f < fields.Count(); ++f) {
                const QString field = fields.Item(f).Name();
                auto* fieldItem = new QTreeWidgetItem(tableItem, {field});
                fieldItem->setData(0, kReferenceRole, DesignDocument::fieldReference(table.Name(), field));
                fieldItem->setData(0, kDatabaseRole, name);
            }
        }
    }
    auto* formulas = new QTreeWidgetItem(treeFields, {QStringLiteral("Formula Fields")});
    formulas->setData(0, Qt::UserRole + 2, QStringLiteral("formulas"));
    showReportLists();
}

void frmReportDesigner::showReportLists()
{
    const QSignalBlocker quietTitle(txtTitle);
    const report::ReportDefinition& def = m_doc->definition();
    m_showing = true;
    txtTitle->setText(def.title);
    cboOrientation->setCurrentIndex(def.page.orientation == 2 ? 1 : 0);
    txtSelection->setPlainText(def.selection);
    const int formulaRow = lstFormulas->currentRow();
    lstFormulas->clear();
    for (const report::FormulaField& f : def.formulas) { lstFormulas->addItem(f.name); }
    if (formulaRow >= 0 && formulaRow < lstFormulas->count()) { lstFormulas->setCurrentRow(formulaRow); }
    lstGroups->clear();
    for (const report::SortField& g : def.groups) {
        lstGroups->addItem(g.field + (g.descending ? QStringLiteral(" (descending)") : QString()));
    }
    lstSorts->clear();
    for (const report::SortField& s : def.sorts) {
        lstSorts->addItem(s.field + (s.descending ? QStringLiteral(" (descending)") : QString()));
    }
    // The fields of the report's tables and its formulas, for the field choices.
    QStringList references;
    for (int d = 0; d < treeFields->topLevelItemCount(); ++d) {
        QTreeWidgetItem* top = treeFields->topLevelItem(d);
        if (top->data(0, Qt::UserRole + 2).toString() == QLatin1String("formulas")) {
            qDeleteAll(top->takeChildren());
            for (const report::FormulaField& f : def.formulas) {
                auto* item = new QTreeWidgetItem(top, {f.name});
                item->setData(0, kReferenceRole, QStringLiteral("{@%1}").arg(f.name));
            }
            continue;
        }
        for (int t = 0; t < top->childCount(); ++t) {
            if (!def.table(top->child(t)->text(0))) { continue; }
            for (int f = 0; f < top->child(t)->childCount(); ++f) {
                references.append(top->child(t)->child(f)->data(0, kReferenceRole).toString());
            }
        }
    }
    for (const report::FormulaField& f : def.formulas) { references.append(QStringLiteral("{@%1}").arg(f.name)); }
    const QString groupText = cboGroupField->currentText();
    cboGroupField->clear();
    cboGroupField->addItems(references);
    cboGroupField->setEditText(groupText);
    const QString sourceText = cboSource->currentText();
    {
        const QSignalBlocker quiet(cboSource);
        cboSource->clear();
        cboSource->addItems(references);
        cboSource->setEditText(sourceText);
    }
    m_showing = false;
}

void frmReportDesigner::showProperties()
{
    m_showing = true;
    const ItemAddress at = m_canvas->selectedItem();
    const int section = m_canvas->selectedSection();
    m_itemPanel->setEnabled(at.valid());
    m_sectionPanel->setEnabled(section >= 0);
    const QList<QWidget*> boxes = {txtText, cboSource, cboSpecial, cboFont, spnFontSize, chkBold, chkItalic, chkUnderline,
                                   txtFormat, cboAlign, spnX, spnY, spnWidth, spnHeight, spnSectionHeight, chkSuppress,
                                   chkNewPageBefore, chkNewPageAfter};
    std::vector<std::unique_ptr<QSignalBlocker>> quiet;
    for (QWidget* box : boxes) { quiet.push_back(std::make_unique<QSignalBlocker>(box)); }
    if (at.valid()) {
        const report::ReportItem& item = m_doc->item(at);
        lblKind->setText(report::itemKindName(item.kind));
        txtText->setText(item.text);
        txtText->setEnabled(item.kind == report::ItemKind::Text);
        cboSource->setEditText(item.source);
        cboSource->setEnabled(item.kind == report::ItemKind::Field || item.kind == report::ItemKind::Summary ||
                              item.kind == report::ItemKind::BarCode);
        cboSpecial->setCurrentIndex(cboSpecial->findData(static_cast<int>(item.special)));
        cboSpecial->setEnabled(item.kind == report::ItemKind::Special);
        cboFont->setCurrentFont(QFont(item.font.family));
        spnFontSize->setValue(item.font.points);
        chkBold->setChecked(item.font.bold);
        chkItalic->setChecked(item.font.italic);
        chkUnderline->setChecked(item.font.underline);
        txtFormat->setText(item.format);
        cboAlign->setCurrentIndex(static_cast<int>(item.align));
        spnX->setValue(static_cast<int>(item.x));
        spnY->setValue(static_cast<int>(item.y));
        spnWidth->setValue(static_cast<int>(item.width));
        spnHeight->setValue(static_cast<int>(item.height));
    } else {
        lblKind->clear();
    }
    if (section >= 0) {
        const report::ReportSection& s = m_doc->definition().sections[static_cast<std::size_t>(section)];
        m_sectionPanel->setTitle(m_doc->sectionCaption(section));
        spnSectionHeight->setValue(static_cast<int>(s.height));
        chkSuppress->setChecked(s.suppress);
        chkNewPageBefore->setChecked(s.newPageBefore);
        chkNewPageAfter->setChecked(s.newPageAfter);
    }
    m_showing = false;
}

void frmReportDesigner::itemEdited(const QString& property)
{
    const ItemAddress at = m_canvas->selectedItem();
    if (m_showing || !at.valid()) { return; }
    report::ReportItem item = m_doc->item(at);
    item.text = txtText->text();
    if (cboSource->isEnabled()) { item.source = cboSource->currentText(); }
    if (cboSpecial->isEnabled()) { item.special = static_cast<report::SpecialField>(cboSpecial->currentData().toInt()); }
    if (property == QLatin1String("font")) { item.font.family = cboFont->currentFont().family(); }
    item.font.points = spnFontSize->value();
    item.font.bold = chkBold->isChecked();
    item.font.italic = chkItalic->isChecked();
    item.font.underline = chkUnderline->isChecked();
    item.format = txtFormat->text();
    item.align = static_cast<report::Align>(std::max(0, cboAlign->currentIndex()));
    item.x = spnX->value();
    item.y = spnY->value();
    item.width = spnWidth->value();
    item.height = spnHeight->value();
    if (item.kind == report::ItemKind::Field || item.kind == report::ItemKind::Summary) {
        const QString table = DesignDocument::tableOf(item.source);
        // A field of a table the report does not read yet brings the table with it.
        for (int d = 0; d < treeFields->topLevelItemCount() && !table.isEmpty(); ++d) {
            QTreeWidgetItem* top = treeFields->topLevelItem(d);
            for (int t = 0; t < top->childCount(); ++t) {
                if (top->child(t)->text(0).compare(table, Qt::CaseInsensitive) == 0 && !m_doc->definition().table(table)) {
                    m_doc->ensureTable(top->text(0), top->child(t)->text(0));
                }
            }
        }
    }
    m_doc->setItem(at, item, QStringLiteral("Change %1").arg(property), DesignDocument::ItemProperty, property);
}

void frmReportDesigner::sectionEdited()
{
    const int section = m_canvas->selectedSection();
    if (m_showing || section < 0) { return; }
    report::ReportSection s = m_doc->definition().sections[static_cast<std::size_t>(section)];
    s.height = spnSectionHeight->value();
    s.suppress = chkSuppress->isChecked();
    s.newPageBefore = chkNewPageBefore->isChecked();
    s.newPageAfter = chkNewPageAfter->isChecked();
    m_doc->setSection(section, s);
}

void frmReportDesigner::insertItem(int kind)
{
    int section = m_canvas->selectedSection();
    const auto& sections = m_doc->definition().sections;
    if (section < 0) {
        for (std::size_t i = 0; i < sections.size(); ++i) {
            if (sections[i].kind == report::SectionKind::Details) { section = static_cast<int>(i); }
        }
    }
    if (section < 0) { section = m_doc->addSection(report::SectionKind::Details); }
    report::ReportItem item;
    item.kind = static_cast<report::ItemKind>(kind);
    item.width = 1800;
    item.height = 260;
    switch (item.kind) {
    case report::ItemKind::Text: item.text = QStringLiteral("Text"); break;
    case report::ItemKind::Line:
        item.width = 3000;
        item.height = 0;
        item.penWidth = 15;
        break;
    case report::ItemKind::Box: item.height = 600; break;
    case report::ItemKind::Special: item.special = report::SpecialField::PageNofM; break;
    case report::ItemKind::Summary: item.operation = report::SummaryOperation::Count; break;
    default: break;
    }
    m_canvas->selectItem(m_doc->addItem(section, item));
    m_canvas->setFocus();
}

void frmReportDesigner::showError(const std::exception& e)
{
    if (const auto* error = dynamic_cast<const AppError*>(&e)) {
        MsgBox(QStringLiteral("Error # ") + QString::number(error->number()) + QLatin1Char(' ') + error->description(),
               MsgButtons::Critical, error->source());
    } else {
        MsgBox(QStringLiteral("Error # 0 ") + QString::fromUtf8(e.what()), MsgButtons::Critical, QStringLiteral("Quenzar"));
    }
}

void frmReportDesigner::OpenReport()
{
    try {
        m_report.reset();
        m_report = m_application->OpenReport(m_reportName, 1);
        setReportFile(m_reportName, true);
        SetDatabaseInfo();
        DisplayReport();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void frmReportDesigner::StartReport(const QString& title)
{
    try {
        m_report.reset();
        m_report = m_application->NewReport();
        m_report->definition() = DesignDocument::blankReport();
        m_report->definition().title = title;
        setReportFile(m_reportName, false);
        DisplayReport();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void frmReportDesigner::ReportWriter()
{
    if (!m_report) { cmdNew_Click(); }
}

void frmReportDesigner::setReportFile(const QString& path, bool own)
{
    m_reportName = path;
    m_ownsFile = own;
    m_reportFileText = path.isEmpty() ? QStringLiteral("New report: Save Report asks for its name")
                                      : QStringLiteral("Report file: ") + QDir::toNativeSeparators(path);
    lblReportFile->setToolTip(m_reportFileText);
    lblReportFile->setText(lblReportFile->fontMetrics().elidedText(m_reportFileText, Qt::ElideMiddle, lblReportFile->width()));
}

void frmReportDesigner::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The path is shortened in the middle to the room the buttons leave it.
    lblReportFile->setText(lblReportFile->fontMetrics().elidedText(m_reportFileText, Qt::ElideMiddle, lblReportFile->width()));
}

void frmReportDesigner::SetDatabaseInfo()
{
    if (!m_report) { return; }
    bool loggedOn = false;
    const report::ReportTables tables = m_report->Database().Tables();
    for (int i = 1; i <= tables.Count(); ++i) {
        report::ReportTable table = tables.Item(i);
        if (table.LogOnServerName().toUpper() == m_logonServer.toUpper()) {
            table.SetLogOnInfo(table.LogOnServerName(), table.LogOnDatabaseName(), m_userId, m_password);
            if (!loggedOn) {
                m_report->Database().LogOnServer(table.DllName(), table.LogOnServerName(), table.LogOnDatabaseName(),
                                                 m_userId, m_password);
                loggedOn = true;
            }
        } else {
            table.SetSessionInfo(m_userId, m_password);
            loggedOn = false;
        }
    }
}

void frmReportDesigner::DisplayReport()
{
    try {
        if (!vseTab->isEnabled()) { vseTab->setEnabled(true); }
        if (treeFields->topLevelItemCount() == 0) { fillDataSources(); }
        m_doc->setDefinition(m_report ? m_report->definition() : DesignDocument::blankReport());
        m_canvas->selectSection(-1);
        vseTab->setCurrentIndex(0);
    } catch (const std::exception& e) {
        showError(e);
    }
}

void frmReportDesigner::cmdNew_Click()
{
    try {
        m_report.reset();
        m_report = m_application->NewReport();
        m_report->definition() = DesignDocument::blankReport();
        // A new report is no file yet: the one shown before keeps its contents.
        setReportFile(QString(), false);
        DisplayReport();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void frmReportDesigner::cmdOpen_Click()
{
    try {
        FileDialogRequest request;
        request.kind = FileDialogRequest::Open;
        request.nameFilters = {QStringLiteral("Crystal Reports (*.rpt)")};
        request.startDirectory = !m_reportName.isEmpty() ? QFileInfo(m_reportName).absolutePath()
                                 : reportsFolder();
        request.owner = this;
        const std::optional<QString> chosen = fileDialogService().getFileName(request);
        if (!chosen) { return; }
        m_report.reset();
        m_report = m_application->OpenReport(*chosen, 1);
        // Saved again, the report goes back to the file it came from.
        setReportFile(*chosen, true);
        DisplayReport();
    } catch (const std::exception& e) {
        showError(e);
    }
}

std::optional<QString> frmReportDesigner::chooseNewFile()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Save;
    request.title = QStringLiteral("Save the New Report As");
    request.nameFilters = {QStringLiteral("Crystal Reports (*.rpt)")};
    request.startDirectory = reportsFolder();
    request.owner = this;
    std::optional<QString> chosen = fileDialogService().getFileName(request);
    if (!chosen) { return std::nullopt; }
    if (QFileInfo(*chosen).suffix().compare(QLatin1String("rpt"), Qt::CaseInsensitive) != 0) {
        *chosen += QStringLiteral(".rpt");
    }
    return chosen;
}

void frmReportDesigner::cmdSave_Click()
{
    try {
        QString target = m_reportName;
        bool own = m_ownsFile;
        if (target.isEmpty()) {
            const std::optional<QString> chosen = chooseNewFile();
            if (!chosen) { return; }
            target = *chosen;
            own = false;
        }
        // Another file of that name (in any letter case, as the folder finds
        // its files) is replaced only when the person says so.
        const QString existing = funcFile::ResolvedPath(target);
        if (!own && QFileInfo(existing).isFile()) {
            const int answer = MsgBox(QStringLiteral("The report file %1 already exists.").arg(QFileInfo(existing).fileName()) +
                                          QStringLiteral("\n\nDo you want to replace it with this report?"),
                                      MsgButtons::YesNo | MsgButtons::Exclamation | MsgButtons::DefaultButton2,
                                      QStringLiteral("Replace Report File:"));
            if (answer != MsgAnswer::Yes) { return; }
            target = existing;
        }
        if (!m_report) { m_report = m_application->NewReport(); }
        m_report->definition() = m_doc->definition();
        m_report->SaveAs(target, 2048);
        setReportFile(target, true);
        m_doc->undoStack().setClean();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void frmReportDesigner::showPreviewNote(const QString& text)
{
    if (!m_previewNote) {
        m_previewNote = namedWidget(new QLabel(m_previewPage), "lblPreviewNote");
        m_previewNote->setWordWrap(true);
        m_previewNote->setAlignment(Qt::AlignCenter);
        m_previewNote->setMargin(24);
        m_previewPage->layout()->addWidget(m_previewNote);
    }
    m_previewNote->setText(text);
    m_previewNote->setVisible(!text.isEmpty());
}

void frmReportDesigner::vseTab_Switch(int tab)
{
    if (tab != 1) { return; }
    const WaitCursor hourglass;
    try {
        if (!m_report) { m_report = m_application->NewReport(); }
        m_report->definition() = m_doc->definition();
        delete m_preview;
        m_preview = nullptr;
        for (const report::DataTable& table : m_report->definition().tables) {
            if (!table.callerFed) { continue; }
            // Its rows come from the window that prints it: nothing to lay out here.
            showPreviewNote(QStringLiteral("This report prints the rows that its window hands it (the table %1), not rows it "
                                           "reads itself, so there is nothing to preview here.\n\nPrint it from that window "
                                           "to see it with its rows.")
                                .arg(table.alias));
            return;
        }
        showPreviewNote(QString());
        const std::shared_ptr<print::PrintOutput> out = m_report->output();
        auto pages = std::make_shared<print::PrintDocument>(m_report->render(out->pageFormat(), out->metrics()));
        m_preview = new print::PrintPreviewWindow(pages, out, m_previewPage);
        m_preview->setObjectName(QStringLiteral("CRViewer1"));
        // The program's preview is a window of its own; here it fills the tab.
        m_preview->setWindowFlags(Qt::Widget);
        m_previewPage->layout()->addWidget(m_preview);
        m_preview->show();
    } catch (const std::exception& e) {
        showError(e);
    }
}
