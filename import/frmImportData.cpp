#include "import/frmImportData.h"

#include "core/CommonDialog.h"
#include "core/FileVersion.h"
#include "core/MessageBoxes.h"
#include "core/WindowHelpers.h"
#include "import/DataObject.h"
#include "import/ImportSource.h"
#include "import/MappingCanvas.h"
#include "import/MemberBatch.h"
#include "import/MemberBatchWindow.h"
#include "import/RowTransfer.h"
#include "import/WorkTable.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/FailureLog.h"
#include "platform/runtime/MessageService.h"

#include <algorithm>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <cmath>

namespace qximport {

namespace {

constexpr double kTwips = MappingCanvas::TwipsPerPixel;

int px(double twips)
{
    return int(std::lround(twips / kTwips));
}

void place(QWidget* w, double x, double y, double width = -1, double height = -1)
{
    const QSize hint = w->sizeHint();
    w->setGeometry(px(x), px(y), width < 0 ? hint.width() : px(width), height < 0 ? hint.height() : px(height));
}

struct FormatInfo {
    QString label;
    QString button;
    QString title;
    QString filter;
};

FormatInfo formatInfo(const QString& format)
{
    if (format == FormatExcel5) {
        return {"From Excel Worksheet", "Open Excel Worksheet", "Select EXCEL 5.0 Worksheet", "Excel (*.XLS *.xls)"};
    }
    if (format == FormatExcel97) {
        return {"From Excel Worksheet", "Open Excel Worksheet", "Select EXCEL 8.0/97 Worksheet", "Excel (*.XLS *.xls)"};
    }
    return {"From Access Database", "Open Access Database", "Select MS Access Database File", "Access (*.MDB *.mdb)"};
}

// A failure of a step that has no box of its own: the standard error box.
template <class Step>
void guardedStep(const char* procedure, Step step)
{
    try {
        step();
    } catch (const AppError& error) {
        QGuiApplication::restoreOverrideCursor();
        ShowErrorBox(QString::fromLatin1(procedure), error);
    } catch (const std::exception& error) {
        QGuiApplication::restoreOverrideCursor();
        ShowErrorBox(QString::fromLatin1(procedure), error);
    }
}

class Hourglass {
public:
    Hourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

frmImportData::frmImportData(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmImportData"));
    setWindowTitle(QStringLiteral("Import Data"));
    setAttribute(Qt::WA_DeleteOnClose);
    createControls();
    resize(px(10575), px(7620));
}

frmImportData::~frmImportData()
{
    // The grid and its model outlive the members (the work table, the data
    // object), and a screen reader may read the grid while the window is
    // taken down: the grid lets go of its rows first.
    m_rows->setRecordset(nullptr);
}

void frmImportData::dropWorkTable()
{
    if (!m_work) { return; }
    m_rows->setRecordset(nullptr);
    m_work.reset();
}

void frmImportData::createControls()
{
    // The design places were made for an 8-point font.
    QFont small = font();
    small.setPointSizeF(8);
    setFont(small);
    m_top = new QLabel(QStringLiteral("Import Data"), this);
    m_top->setObjectName(QStringLiteral("vseTop"));
    m_top->setAlignment(Qt::AlignCenter);
    QFont banner = m_top->font();
    banner.setBold(true);
    banner.setPointSizeF(banner.pointSizeF() * 1.4);
    m_top->setFont(banner);
    m_top->setFrameShape(QFrame::Panel);
    m_top->setFrameShadow(QFrame::Raised);

    m_wizard = new QTabWidget(this);
    m_wizard->setObjectName(QStringLiteral("vseWizard"));
    m_tab1 = new QWidget;
    m_tab1->setObjectName(QStringLiteral("vseTab1"));
    m_tab2 = new QWidget;
    m_tab2->setObjectName(QStringLiteral("vseTap2"));
    m_wizard->addTab(m_tab1, QStringLiteral("Step 1: Match Data to Destination"));
    m_wizard->addTab(m_tab2, QStringLiteral("Step 2: Verify/Load Data"));

    auto label = [](QWidget* parent, const char* name, const QString& text, bool underlined = false) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(QString::fromLatin1(name));
        if (underlined) {
            QFont f = l->font();
            f.setUnderline(true);
            l->setFont(f);
        }
        return l;
    };

    m_lblFromFormat = label(m_tab1, "lblFromFormat", QStringLiteral("Select File Format:"));
    m_cboDBFormat = new QComboBox(m_tab1);
    m_cboDBFormat->setObjectName(QStringLiteral("cboDBFormat"));
    m_cboDBFormat->setEditable(true);
    m_cboDBFormat->addItems(sourceFormats());
    m_lblSelectFrom = label(m_tab1, "lblSelectFrom", QStringLiteral("From Access Database"));
    m_cmdFrom = namedButton(m_tab1, QStringLiteral("Open Access Database"), "cmdFrom");
    m_txtFrom = new QLineEdit(m_tab1);
    m_txtFrom->setObjectName(QStringLiteral("txtFrom"));
    m_txtFrom->setReadOnly(true);
    m_label3 = label(m_tab1, "Label3", QStringLiteral("From Table:"));
    m_cmbFrom = new QComboBox(m_tab1);
    m_cmbFrom->setObjectName(QStringLiteral("cmbFrom"));
    m_lblToDatabase = label(m_tab1, "lblToDatabase", QStringLiteral("To Application"));
    m_txtTo = new QLineEdit(m_tab1);
    m_txtTo->setObjectName(QStringLiteral("txtTo"));
    m_txtTo->setReadOnly(true);
    m_txtTo->setStyleSheet(QStringLiteral("background-color: #80FFFF"));
    m_lblToTable = label(m_tab1, "lblToTable", QStringLiteral("To Table:"));
    m_cmbTo = new QComboBox(m_tab1);
    m_cmbTo->setObjectName(QStringLiteral("cmbTo"));
    m_fromHeadings = {label(m_tab1, "Label5", QStringLiteral("Field Name"), true),
                      label(m_tab1, "Label6", QStringLiteral("Type"), true),
                      label(m_tab1, "Label7", QStringLiteral("Size"), true)};
    m_lblToFieldName = label(m_tab1, "lblToFieldName", QStringLiteral("Field Name"), true);
    m_lblToType = label(m_tab1, "lblToType", QStringLiteral("Type"), true);
    m_lblToSize = label(m_tab1, "lblToSize", QStringLiteral("Size"), true);

    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"), fixed.family()});
    fixed.setPointSizeF(8.25);
    for (QListWidget** list : {&m_lstFrom, &m_lstTo}) {
        *list = new QListWidget(m_tab1);
        (*list)->setFont(fixed);
        (*list)->setUniformItemSizes(true);
        (*list)->setEnabled(false);
        (*list)->setMouseTracking(true);
        (*list)->viewport()->setMouseTracking(true);
        (*list)->viewport()->installEventFilter(this);
        (*list)->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        (*list)->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        connect((*list)->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, list](int value) {
            const ListSide side = *list == m_lstFrom ? ListSide::Source : ListSide::Target;
            m_mapper.list(side).topIndex = value;
            if (side == ListSide::Source) {
                m_mapper.adjustSourceEnds();
            } else {
                m_mapper.adjustTargetEnds();
            }
            m_canvas->sync(m_mapper);
        });
    }
    m_lstFrom->setObjectName(QStringLiteral("lstFrom"));
    m_lstTo->setObjectName(QStringLiteral("lstTo"));
    m_cmdRemAll = namedButton(m_tab1, QStringLiteral("Remove All Mappings"), "cmdRemAll");
    m_cmdAuto = namedButton(m_tab1, QStringLiteral("Execute Auto Map"), "cmdAuto");
    m_chkAuto = new QCheckBox(QStringLiteral("AutoMap"), m_tab1);
    m_chkAuto->setObjectName(QStringLiteral("chkAuto"));
    m_chkAuto->setChecked(true);
    m_opt1 = new QRadioButton(QStringLiteral("Overwrite"), m_tab1);
    m_opt1->setObjectName(QStringLiteral("Opt1"));
    m_opt2 = new QRadioButton(QStringLiteral("Append"), m_tab1);
    m_opt2->setObjectName(QStringLiteral("Opt2"));
    m_opt2->setChecked(true);
    m_cmdTransfer = namedButton(m_tab1, QStringLiteral("Transfer Data"), "cmdTransfer");
    m_tab1->setMouseTracking(true);
    m_tab1->installEventFilter(this);

    m_cmdLoadDataIntoApp = namedButton(m_tab2, QString(), "cmdLoadDataIntoApp");
    m_lblRows = label(m_tab2, "lblRows", QString());
    m_lblRows->setWordWrap(true);
    m_gridTable = new QTableView(m_tab2);
    m_gridTable->setObjectName(QStringLiteral("gridTable"));
    m_gridTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rows = new dao::RecordsetModel(this);
    m_gridTable->setModel(m_rows);
    m_lstVerify = new QListWidget(m_tab2);
    m_lstVerify->setObjectName(QStringLiteral("lstVerify"));
    m_lstVerify->setAccessibleName(QStringLiteral("Values too long for their fields"));

    m_bottom = new QWidget(this);
    m_bottom->setObjectName(QStringLiteral("vseBottom"));
    auto* previous = namedButton(m_bottom, QStringLiteral("&Previous"), "cmdPrevious");
    auto* next = namedButton(m_bottom, QStringLiteral("&Next"), "cmdNext");
    m_cmdClose = namedButton(m_bottom, QStringLiteral("&Close"), "cmdClose");

    // Design places, in twips.
    place(m_top, 120, 120, 9135, 615);
    place(m_wizard, 120, 720, 9135, 5175);
    place(m_lblFromFormat, 240, 150);
    place(m_cboDBFormat, 1920, 120, 2055, 285);
    place(m_lblSelectFrom, 240, 510);
    place(m_cmdFrom, 2040, 480, 1935, 255);
    placeBrowseButton();
    place(m_txtFrom, 240, 780, 3735, 285);
    place(m_label3, 240, 1110);
    place(m_cmbFrom, 1200, 1080, 2775, 315);
    place(m_lblToDatabase, 5160, 240);
    place(m_txtTo, 5160, 480, 3735, 285);
    place(m_lblToTable, 5160, 840);
    place(m_cmbTo, 5160, 1080, 3735, 315);
    place(m_fromHeadings[0], 240, 1560);
    place(m_fromHeadings[1], 2640, 1560);
    place(m_fromHeadings[2], 3600, 1560);
    place(m_lblToFieldName, 5160, 1560);
    place(m_lblToType, 7560, 1560);
    place(m_lblToSize, 8520, 1560);
    place(m_lstFrom, 240, 1800, 3735, 2370);
    place(m_lstTo, 5160, 1800, 3735, 2370);
    place(m_cmdRemAll, 240, 4320, 1815, 375);
    place(m_cmdAuto, 2160, 4320, 1815, 375);
    place(m_chkAuto, 4200, 4350);
    place(m_opt1, 5280, 4350);
    place(m_opt2, 6480, 4350);
    place(m_cmdTransfer, 7560, 4320, 1335, 375);
    place(m_cmdLoadDataIntoApp, 240, 240, 2415, 375);
    place(m_lblRows, 2775, 180, 6000, 495);
    place(m_gridTable, 240, 720, 8535, 2775);
    place(m_lstVerify, 240, 3555, 8535, 900);
    place(m_bottom, 120, 5880, 9135, 615);
    place(previous, 120, 120, 1215, 375);
    place(next, 1440, 120, 1215, 375);
    place(m_cmdClose, 7920, 120, 1215, 375);

    m_canvas = new MappingCanvas(m_tab1);

    connect(m_cboDBFormat, &QComboBox::activated, this, [this] { formatChanged(); });
    connect(m_cboDBFormat, &QComboBox::editTextChanged, this, [this] { formatChanged(); });
    connect(m_cmdFrom, &QPushButton::clicked, this, [this] { browse(); });
    connect(m_cmbFrom, &QComboBox::activated, this, [this] { sourceTableChosen(); });
    connect(m_cmbTo, &QComboBox::activated, this, [this] { targetTableChosen(); });
    connect(m_cmdAuto, &QPushButton::clicked, this, [this] {
        guardedStep("frmImportData.cmdAuto_Click", [this] { AutoMap(); });
    });
    connect(m_cmdRemAll, &QPushButton::clicked, this, [this] {
        guardedStep("frmImportData.cmdRemAll_Click", [this] { ClearLines(); });
    });
    connect(m_chkAuto, &QCheckBox::toggled, this, [this](bool on) { m_mapper.autoMapTicked = on; });
    connect(m_cmdTransfer, &QPushButton::clicked, this, [this] { transfer(); });
    connect(m_cmdLoadDataIntoApp, &QPushButton::clicked, this, [this] { loadDataIntoApp(); });
    connect(m_cmdClose, &QPushButton::clicked, this, [this] {
        guardedStep("frmImportData.cmdClose_Click", [this] { close(); });
    });
}

void frmImportData::Form_Load()
{
    guardedStep("frmImportData.Form_Load", [this] {
        m_mapper.backgroundColor = quint32(palette().color(QPalette::Window).rgb() & 0xFFFFFF);
        m_cboDBFormat->setEditText(FormatAccess);
        LoadImportsCombo();
        m_cmdLoadDataIntoApp->setText(QStringLiteral("Load Data into ") + m_callingApp);
    });
}

void frmImportData::LoadImportsCombo()
{
    const CallingApplication* app = callingApplication(m_callingApp);
    if (!app) { return; }
    m_txtTo->setText(app->shownText);
    m_cmbTo->clear();
    m_cmbTo->addItems(app->targetTables);
    m_cmbTo->setCurrentIndex(-1);
    ClearLines();
    m_lstTo->clear();
    m_mapper.list(ListSide::Target).lines.clear();
    m_targetNames.clear();
    showMapper();
}

void frmImportData::formatChanged()
{
    const QString format = m_cboDBFormat->currentText().trimmed();
    if (format.isEmpty()) { return; }
    const FormatInfo info = formatInfo(format);
    m_lblSelectFrom->setText(info.label);
    m_lblSelectFrom->adjustSize();
    m_cmdFrom->setText(info.button);
    placeBrowseButton();
}

void frmImportData::placeBrowseButton()
{
    // The button keeps its design place unless its label reaches into it; it
    // is at least as wide as its text.
    const int left = std::max(px(2040), m_lblSelectFrom->geometry().right() + px(60));
    m_cmdFrom->setGeometry(left, m_cmdFrom->y(), std::max(px(1935), m_cmdFrom->sizeHint().width()), m_cmdFrom->height());
}

void frmImportData::browse()
{
    const QString format = m_cboDBFormat->currentText().trimmed();
    if (format.isEmpty()) { return; }
    const FormatInfo info = formatInfo(format);
    FileDialogRequest request;
    request.title = info.title;
    request.nameFilters = {info.filter};
    request.owner = this;
    if (auto chosen = fileDialogService().getFileName(request)) { m_txtFrom->setText(*chosen); }

    // A file that cannot be listed (none named, or no workbook or database)
    // leaves the lists as far as they got; why goes to the log.
    m_cmbFrom->clear();
    try {
        Hourglass wait;
        m_cmbFrom->addItems(sourceTableNames(m_cboDBFormat->currentText(), m_txtFrom->text()));
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("frmImportData.cmdFrom_Click"), error);
    }
    m_cmbFrom->setCurrentIndex(-1);
    ClearLines();
    m_lstFrom->clear();
    m_mapper.list(ListSide::Source).lines.clear();
    m_sourceNames.clear();
    showMapper();
}

void frmImportData::sourceTableChosen()
{
    guardedStep("frmImportData.cmbFrom_Click", [this] {
        LoadFieldList(ListSide::Source);
        ClearLines();
        AutoMap();
    });
}

void frmImportData::targetTableChosen()
{
    guardedStep("frmImportData.cmbTo_Click", [this] {
        LoadFieldList(ListSide::Target);
        // Rows waiting for another table are not this table's.
        dropWorkTable();
        showSecondPage();
        ClearLines();
        AutoMap();
    });
}

std::shared_ptr<dao::Database> frmImportData::targetDatabase() const
{
    const CallingApplication* app = callingApplication(m_callingApp);
    if (!app) { raiseNoSuchMember(QString()); }
    if (!m_data) { raiseRuntimeError(RuntimeError::ObjectNotSet, QStringLiteral("QXImport")); }
    auto db = m_data->database(app->databaseMember);
    if (!db) { raiseRuntimeError(RuntimeError::ObjectNotSet, QStringLiteral("QXImport")); }
    return db;
}

void frmImportData::LoadFieldList(ListSide side)
{
    QComboBox* combo = side == ListSide::Source ? m_cmbFrom : m_cmbTo;
    QListWidget* list = side == ListSide::Source ? m_lstFrom : m_lstTo;
    if (combo->currentText().isEmpty()) { return; }
    FieldList fields;
    {
        Hourglass wait;
        fields = side == ListSide::Source
                     ? sourceFieldList(m_cboDBFormat->currentText(), m_txtFrom->text(), combo->currentText())
                     : targetFieldList(*targetDatabase(), combo->currentText());
    }
    list->clear();
    for (const QString& line : fields.lines) {
        auto* item = new QListWidgetItem(line, list);
        item->setSizeHint(QSize(0, px(FieldMapper::RowPitch)));
    }
    if (side == ListSide::Source) {
        const QString format = m_cboDBFormat->currentText();
        m_mapper.sourceSizesKnown = format != FormatExcel5 && format != FormatExcel97;
    }
    m_mapper.list(side).lines = fields.lines;
    m_mapper.list(side).topIndex = 0;
    m_mapper.list(side).currentRow = -1;
    (side == ListSide::Source ? m_sourceNames : m_targetNames) = fields.names;
    showMapper();
}

void frmImportData::ShowTargetTable()
{
    auto rs = targetDatabase()->OpenRecordset(QStringLiteral("SELECT * FROM ") + bracketed(m_cmbTo->currentText()));
    m_rows->setRecordset(rs);
}

void frmImportData::transfer()
{
    TransferRequest request;
    request.format = m_cboDBFormat->currentText();
    request.path = m_txtFrom->text();
    request.sourceTable = m_cmbFrom->currentText();
    request.targetTable = m_cmbTo->currentText();
    // The work table holds the rows of the last transfer only.
    request.overwrite = true;
    for (const auto& mapping : m_mapper.mappings()) {
        request.mappings.append({m_sourceNames.value(mapping.connector->Index1),
                                 m_targetNames.value(mapping.connector->Index2)});
    }
    // Rows of an earlier transfer wait no longer: this one takes their place.
    m_rows->setRecordset(nullptr);
    dropWorkTable();
    if (!request.sourceTable.isEmpty() && !request.targetTable.isEmpty()) {
        Hourglass wait;
        try {
            std::shared_ptr<dao::Database> db = targetDatabase();
            m_work = std::make_unique<WorkTable>(*db, request.targetTable);
            TransferData(request, m_work->database());
        } catch (const AppError& error) {
            MsgBox(QStringLiteral("Error: %1\r\nDescription: %2").arg(error.number()).arg(error.description()),
                   MsgButtons::Critical, QStringLiteral("Error"));
        }
    }
    if (request.targetTable.isEmpty()) { return; }
    guardedStep("frmImportData.cmdTransfer_Click", [this] {
        showSecondPage();
        m_wizard->setCurrentIndex(1);
    });
}

void frmImportData::showSecondPage()
{
    m_lstVerify->clear();
    if (!m_work) {
        ShowTargetTable();
        m_lblRows->setText(m_cmbTo->currentText().isEmpty() ? QString()
                                                            : QStringLiteral("The rows of %1.").arg(m_cmbTo->currentText()));
        return;
    }
    const long waiting = m_work->rowCount();
    const QList<TooLongValue> tooLong = valuesTooLong(*m_work, *targetDatabase());
    for (const TooLongValue& value : tooLong) { m_lstVerify->addItem(tooLongText(value)); }
    QString text = QStringLiteral("Rows waiting to be loaded into %1: %2. Nothing is written there before \"%3\".")
                       .arg(m_work->tableName())
                       .arg(waiting)
                       .arg(m_cmdLoadDataIntoApp->text());
    if (!tooLong.isEmpty()) {
        text += QStringLiteral(" Values too long for their fields: %1 (listed below).").arg(tooLong.size());
    }
    m_lblRows->setText(text);
    m_rows->setRecordset(m_work->database().OpenRecordset(QStringLiteral("SELECT * FROM ") + bracketed(m_work->tableName())));
}

QStringList frmImportData::verifyLines() const
{
    QStringList lines;
    for (int i = 0; i < m_lstVerify->count(); ++i) { lines.append(m_lstVerify->item(i)->text()); }
    return lines;
}

void frmImportData::loadDataIntoApp()
{
    guardedStep("frmImportData.cmdLoadDataIntoApp_Click", [this] {
        if (m_callingApp == QLatin1String("Brevane") && m_cmbTo->currentText() == QLatin1String("tmpMembers")) {
            // The member batch works on its staging table: the waiting rows go there first.
            if (m_work && m_work->rowCount() > 0 && !loadWorkRows()) { return; }
            Hourglass wait;
            LoadMembersIntoApp();
            return;
        }
        if (!m_work || m_work->rowCount() == 0) {
            if (!m_cmbTo->currentText().isEmpty()) {
                MsgBox(QStringLiteral("No rows are waiting to be loaded. Choose the tables and press \"Transfer "
                                      "Data\" first."),
                       MsgButtons::OKOnly | MsgButtons::Information, m_cmdLoadDataIntoApp->text());
            }
            return;
        }
        const QString table = m_work->tableName();
        long loaded = 0;
        if (loadWorkRows(&loaded)) {
            MsgBox(QStringLiteral("Rows loaded into %1: %2.").arg(table).arg(loaded),
                   MsgButtons::OKOnly | MsgButtons::Information, m_cmdLoadDataIntoApp->text());
        }
    });
}

bool frmImportData::loadWorkRows(long* loaded)
{
    const QString table = m_work->tableName();
    const qsizetype tooLong = valuesTooLong(*m_work, *targetDatabase()).size();
    if (tooLong > 0) {
        MsgBox(QStringLiteral("Values too long for their fields in %1: %2 (listed on this page).\r\n\r\n"
                              "Nothing was loaded. Shorten them in the source and transfer the data again.")
                   .arg(table)
                   .arg(tooLong),
               MsgButtons::OKOnly | MsgButtons::Exclamation, m_cmdLoadDataIntoApp->text());
        return false;
    }
    LoadRequest request;
    request.overwrite = m_opt1->isChecked();
    request.locationNum = m_data ? m_data->LocationNum() : 0;
    request.newGuid = [] { return clsGUID().CreateGUID(); };
    // Overwrite empties a live table: the user says so first.
    if (request.overwrite
        && MsgBox(QStringLiteral("Every row of %1 will be deleted and replaced by the rows of %2.\r\n\r\n"
                                 "Do you wish to overwrite %1?")
                      .arg(table, m_cmbFrom->currentText()),
                  MsgButtons::YesNo | MsgButtons::Question | MsgButtons::DefaultButton2,
                  QStringLiteral("Overwrite")) != MsgAnswer::Yes) {
        return false;
    }
    try {
        Hourglass wait;
        m_rows->setRecordset(nullptr);
        const long count = LoadWorkRows(*m_work, *targetDatabase(), request);
        if (loaded) { *loaded = count; }
    } catch (const KeysRepeated& refused) {
        // The rows named are what the person changes; the engine's words
        // about its indexes would only stand in front of them.
        showSecondPage();
        MsgBox(refused.description() + QStringLiteral("\r\n\r\nNothing was loaded into %1.").arg(table),
               MsgButtons::OKOnly | MsgButtons::Exclamation, m_cmdLoadDataIntoApp->text());
        return false;
    } catch (const AppError& error) {
        showSecondPage();
        MsgBox(QStringLiteral("Error: %1\r\nDescription: %2\r\n\r\nNothing was loaded into %3.")
                   .arg(error.number())
                   .arg(error.description(), table),
               MsgButtons::Critical, QStringLiteral("Error"));
        return false;
    }
    dropWorkTable();
    showSecondPage();
    return true;
}

void frmImportData::LoadMembersIntoApp()
{
    MemberBatch batch(*m_data, m_currentUser);
    const MemberBatchWindow shown(batch, this);
    batch.setNextNum(m_nextNum);
    batch.onGetNextNum = [this, &batch](QString table) {
        Q_EMIT GetNextNum(table);
        batch.setNextNum(m_nextNum);
    };
    batch.onUpdateNextNum = [this](QString table, long last) {
        m_nextNum = last;
        Q_EMIT UpdateNextNum(table, last);
    };
    batch.run();
    m_nextNum = batch.nextNum();
    ShowTargetTable();
}

void frmImportData::ClearLines()
{
    m_mapper.ClearLines();
    m_canvas->sync(m_mapper);
}

void frmImportData::AutoMap()
{
    m_mapper.AutoMap();
    m_canvas->sync(m_mapper);
}

void frmImportData::ReDrawLines()
{
    m_mapper.ReDrawLines();
    m_canvas->sync(m_mapper);
}

void frmImportData::syncListGeometry()
{
    for (ListSide side : {ListSide::Source, ListSide::Target}) {
        QListWidget* list = side == ListSide::Source ? m_lstFrom : m_lstTo;
        const QRect r(list->viewport()->mapTo(m_tab1, QPoint(0, 0)), list->viewport()->size());
        FieldListState& state = m_mapper.list(side);
        state.left = long(r.left() * kTwips);
        state.top = long(r.top() * kTwips);
        state.width = long(r.width() * kTwips);
        state.height = long(r.height() * kTwips);
    }
}

void frmImportData::showMapper()
{
    const bool loaded = m_mapper.listsLoaded();
    m_lstFrom->setEnabled(loaded);
    m_lstTo->setEnabled(loaded);
    for (ListSide side : {ListSide::Source, ListSide::Target}) {
        QListWidget* list = side == ListSide::Source ? m_lstFrom : m_lstTo;
        const int row = m_mapper.list(side).currentRow;
        if (row >= 0 && row < list->count() && list->currentRow() != row) { list->setCurrentRow(row); }
    }
    if (m_mapper.dragState() != 0) {
        m_tab1->setCursor(m_mapper.dropPointer() ? Qt::DragLinkCursor : Qt::ForbiddenCursor);
    } else {
        m_tab1->unsetCursor();
    }
    m_canvas->sync(m_mapper);
}

bool frmImportData::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseMove
                       || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
    const bool fromList = watched == m_lstFrom->viewport() || watched == m_lstTo->viewport();
    if (!mouse || (!fromList && watched != m_tab1)) { return QWidget::eventFilter(watched, event); }

    auto* me = static_cast<QMouseEvent*>(event);
    const QPoint pagePos = static_cast<QWidget*>(watched)->mapTo(m_tab1, me->position().toPoint());
    syncListGeometry();
    const double x = pagePos.x() * kTwips;
    const double y = pagePos.y() * kTwips;
    // The pointer is over a list when it lies in the list's rows, whichever
    // widget holds the mouse while a button is down.
    std::optional<ListSide> over;
    for (ListSide side : {ListSide::Source, ListSide::Target}) {
        if (FieldMapper::Within(m_mapper.list(side), x, y)) { over = side; }
    }
    try {
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            if (over && me->button() == Qt::RightButton) {
                m_mapper.rightPressOnList(*over);
            } else if (over && me->button() == Qt::LeftButton) {
                m_mapper.leftPressOnList(*over, x, y);
            }
        } else if (type == QEvent::MouseMove) {
            if (over) {
                m_mapper.moveOverList(*over, x, y);
            } else {
                m_mapper.moveOverWindow(x, y);
            }
        } else if (over) {
            m_mapper.releaseOverList(*over, x, y);
        } else {
            m_mapper.releaseOnWindow(x, y);
        }
    } catch (const AppError& error) {
        ShowErrorBox(QStringLiteral("frmImportData.MouseDown"), error);
    }
    showMapper();
    return fromList;
}

void frmImportData::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!isMinimized()) { guardedStep("frmImportData.Form_Resize", [this] { Form_Resize(); }); }
}

void frmImportData::Form_Resize()
{
    // The window's outer size in twips, as the layout's figures count it.
    const double height = this->height() * kTwips + 580;
    const double width = this->width() * kTwips + 120;
    if (height > 5000) {
        const double dh = std::round(height - 7040);
        m_wizard->resize(m_wizard->width(), px(5175 + dh));
        m_gridTable->resize(m_gridTable->width(), px(2775 + dh));
        m_lstVerify->move(m_lstVerify->x(), px(3555 + dh));
        m_lstFrom->resize(m_lstFrom->width(), px(2370 + dh));
        m_lstTo->resize(m_lstTo->width(), px(2370 + dh));
        m_bottom->move(m_bottom->x(), px(5880 + dh));
        for (QWidget* w : std::initializer_list<QWidget*>{m_cmdRemAll, m_cmdAuto, m_cmdTransfer}) {
            w->move(w->x(), px(4320 + dh));
        }
        for (QWidget* w : std::initializer_list<QWidget*>{m_chkAuto, m_opt1, m_opt2}) { w->move(w->x(), px(4350 + dh)); }
        m_mapper.visibleRows = int((2370 + dh) / 230);
    }
    if (width > 7000) {
        const double dw = std::round(width - 9600);
        const double e = dw / 1.5;
        m_top->resize(px(9255 + dw), m_top->height());
        m_wizard->resize(px(9255 + dw), m_wizard->height());
        m_bottom->resize(px(9255 + dw), m_bottom->height());
        m_gridTable->resize(px(8535 + dw), m_gridTable->height());
        m_lstVerify->resize(px(8535 + dw), m_lstVerify->height());
        m_lblRows->resize(px(6000 + dw), m_lblRows->height());
        m_lstFrom->resize(px(3735 + dw / 3), m_lstFrom->height());
        m_lstTo->resize(px(3735 + dw / 3), m_lstTo->height());
        m_cmdClose->move(px(7920 + dw), m_cmdClose->y());
        m_cmdTransfer->move(px(7560 + dw), m_cmdTransfer->y());
        m_chkAuto->move(px(4200 + dw / 2), m_chkAuto->y());
        for (QWidget* w : std::initializer_list<QWidget*>{m_lstTo, m_lblToFieldName, m_lblToDatabase, m_txtTo,
                                                          m_lblToTable, m_cmbTo}) {
            w->move(px(5160 + e), w->y());
        }
        m_txtTo->resize(px(3735 + dw / 3), m_txtTo->height());
        m_cmbTo->resize(px(3735 + dw / 3), m_cmbTo->height());
        m_lblToType->move(px(7560 + e), m_lblToType->y());
        m_lblToSize->move(px(8520 + e), m_lblToSize->y());
        m_opt1->move(px(5280 + e), m_opt1->y());
        m_opt2->move(px(6480 + e), m_opt2->y());
        // The source list's headings stand over its columns.
        const double charWidth = QFontMetricsF(m_lstFrom->font()).horizontalAdvance(QLatin1Char('M')) * kTwips;
        m_fromHeadings[1]->move(px(240 + 22 * charWidth + 60), m_fromHeadings[1]->y());
        m_fromHeadings[2]->move(px(240 + 31 * charWidth + 60), m_fromHeadings[2]->y());
        m_lblToType->move(m_lstTo->x() + px(22 * charWidth + 60), m_lblToType->y());
        m_lblToSize->move(m_lstTo->x() + px(31 * charWidth + 60), m_lblToSize->y());
    }
    syncListGeometry();
    m_mapper.sourceAnchorX = std::lround((m_lstFrom->x() + m_lstFrom->width()) * kTwips);
    m_mapper.targetAnchorX = std::lround(m_lstTo->x() * kTwips);
    ReDrawLines();
}

} // namespace qximport
