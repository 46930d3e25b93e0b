#include "reference/frmDistance.h"

#include "core/DatabaseReopen.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/RequireDatabase.h"
#include "core/WindowHelpers.h"
#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"
#include "reference/CityPicker.h"
#include "reference/ZipCodeQueries.h"

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>
#include <optional>

namespace reference {

namespace {

const QString kSelectionRequired = QStringLiteral("Selection Required:");

QString procedure(const char* name) { return QStringLiteral("frmDistance.") + QLatin1String(name); }

QLineEdit* lockedBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

QString coordinateBoxText(const QVariant& value) { return vb::IsNull(value) ? QString() : vb::CStr(value); }

enum StateColumn { StateListCodeColumn, StateListNameColumn };

// The radius as the box takes it: a whole number of miles, halves to even. A
// number beyond its range is no number of miles either.
std::optional<qint16> wholeMiles(const QString& text)
{
    if (!vb::IsNumeric(text)) { return std::nullopt; }
    try {
        return static_cast<qint16>(vb::CInt(text));
    } catch (const AppError&) {
        // Out of range: no number of miles, which the caller tells the person.
        return std::nullopt;
    }
}

} // namespace

frmDistance::frmDistance(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDistance"));
    setWindowTitle(QStringLiteral("Distance Calculator"));

    auto* heading = new QLabel(QStringLiteral("Distance Calculator"), this);
    heading->setObjectName(QStringLiteral("vseTop"));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(13.5);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignCenter);

    vsTabDistanceCalculator = new QTabWidget(this);
    vsTabDistanceCalculator->setObjectName(QStringLiteral("vsTabDistanceCalculator"));
    vsTabDistanceCalculator->addTab(makeDistancePage(), QStringLiteral("Calculate &Distance"));
    vsTabDistanceCalculator->addTab(makeRadiusPage(), QStringLiteral("Ca&lculate Radius"));

    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(vsTabDistanceCalculator, 1);
    layout->addLayout(bottom);

    for (const CityBoxes* boxes : {&m_start, &m_destination}) {
        connect(boxes->picker, &CityPicker::placeChosen, this, [this, boxes](const Place& place) { showPlace(*boxes, place); });
        connect(boxes->picker, &CityPicker::left, this, [this, boxes] { cityLeft(*boxes); });
    }
    connect(cboState, &QComboBox::activated, this, [this] { cboState_Click(); });
    connect(cmdCalculateDistance, &QPushButton::clicked, this, [this] { cmdCalculateDistance_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { windowFrame(*this).close(); });
    // The zip codes within the radius are read as the grid scrolls: they are
    // let go while the databases are closed for a re-open, and found again.
    connect(&DatabaseReopen::notifier(), &DatabaseReopen::closing, this, [this] {
        m_radiusFoundBeforeReopen = m_radiusModel->recordset() != nullptr;
        m_radiusModel->setRecordset(nullptr);
    });
    connect(&DatabaseReopen::notifier(), &DatabaseReopen::reopened, this, [this] {
        if (std::exchange(m_radiusFoundBeforeReopen, false)) { Command2_Click(); }
    });
    resize(760, 400);
}

frmDistance::~frmDistance() = default;

QWidget* frmDistance::makeDistancePage()
{
    auto* page = new QWidget;

    cboState = new QComboBox(page);
    cboState->setObjectName(QStringLiteral("cboState"));
    auto* states = new QStandardItemModel(0, 2, cboState);
    states->setHorizontalHeaderLabels({QStringLiteral("State Code"), QStringLiteral("Description")});
    cboState->setModel(states);
    auto* stateTable = new QTableView(cboState);
    stateTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    stateTable->verticalHeader()->hide();
    stateTable->verticalHeader()->setDefaultSectionSize(stateTable->fontMetrics().height() + 6);
    stateTable->horizontalHeader()->setStretchLastSection(true);
    stateTable->setMinimumWidth(280);
    cboState->setView(stateTable);
    cboState->setModelColumn(StateListNameColumn);
    cboState->setMaxVisibleItems(16);
    cboState->setMinimumContentsLength(22);

    // The object names of one city's controls.
    struct CityNames {
        const char* picker;
        const char* zipCode;
        const char* latitude;
        const char* longitude;
    };
    auto cityGroup = [page](const QString& title, const QString& pickerLabel, const CityNames& names, CityBoxes& boxes) {
        auto* group = new QGroupBox(title, page);
        boxes.picker = new CityPicker(group);
        boxes.picker->setObjectName(QLatin1String(names.picker));
        boxes.picker->setMinimumContentsLength(22);
        boxes.zipCode = lockedBox(group, names.zipCode);
        boxes.latitude = lockedBox(group, names.latitude);
        boxes.longitude = lockedBox(group, names.longitude);
        auto* form = new QFormLayout(group);
        form->addRow(pickerLabel, boxes.picker);
        form->addRow(QStringLiteral("Zip Code:"), boxes.zipCode);
        form->addRow(QStringLiteral("Latitude:"), boxes.latitude);
        form->addRow(QStringLiteral("Longitude:"), boxes.longitude);
        return group;
    };
    QGroupBox* from = cityGroup(QStringLiteral("From"), QStringLiteral("Start City (From):"),
                                {"cboStartCity", "txtZipCodeStartCity", "txtFromLatitude", "txtFromLongitude"}, m_start);
    QGroupBox* to = cityGroup(QStringLiteral("To"), QStringLiteral("Destination City (To):"),
                              {"cboDestinationCity", "txtZipCodeDestinationCity", "txtToLatitude", "txtToLongitude"},
                              m_destination);
    cboStartCity = m_start.picker;
    txtZipCodeStartCity = m_start.zipCode;
    txtFromLatitude = m_start.latitude;
    txtFromLongitude = m_start.longitude;
    cboDestinationCity = m_destination.picker;
    txtZipCodeDestinationCity = m_destination.zipCode;
    txtToLatitude = m_destination.latitude;
    txtToLongitude = m_destination.longitude;

    txtUnitOfMeasure = lockedBox(page, "txtUnitOfMeasure");
    txtUnitOfMeasure->setMaximumWidth(40);
    txtResults = lockedBox(page, "txtResults");
    QFont resultFont = txtResults->font();
    resultFont.setPointSize(12);
    resultFont.setBold(true);
    txtResults->setFont(resultFont);
    txtResults->setMaximumWidth(120);
    cmdCalculateDistance = new QPushButton(QStringLiteral("&Calculate Distance"), page);
    cmdCalculateDistance->setObjectName(QStringLiteral("cmdCalculateDistance"));

    auto* stateRow = new QFormLayout;
    stateRow->addRow(QStringLiteral("State:"), cboState);
    auto* cities = new QHBoxLayout;
    cities->addWidget(from, 1);
    cities->addWidget(to, 1);
    auto* result = new QHBoxLayout;
    result->addWidget(new QLabel(QStringLiteral("Unit of Measure:"), page));
    result->addWidget(txtUnitOfMeasure);
    result->addSpacing(16);
    result->addWidget(new QLabel(QStringLiteral("Result:"), page));
    result->addWidget(txtResults);
    result->addStretch(1);
    result->addWidget(cmdCalculateDistance);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(stateRow);
    layout->addLayout(cities);
    layout->addLayout(result);
    layout->addStretch(1);
    return page;
}

QWidget* frmDistance::makeRadiusPage()
{
    auto* page = new QWidget;
    txtNumberofMiles = new QLineEdit(page);
    txtNumberofMiles->setObjectName(QStringLiteral("txtNumberofMiles"));
    txtNumberofMiles->setMaximumWidth(80);
    Command2 = new QPushButton(QStringLiteral("Find Zip Codes with Radius"), page);
    Command2->setObjectName(QStringLiteral("Command2"));

    m_radiusModel = new dao::RecordsetModel(this);
    gridRadius = new QTableView(page);
    gridRadius->setObjectName(QStringLiteral("gridRadius"));
    gridRadius->setModel(m_radiusModel);
    gridRadius->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridRadius->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridRadius->verticalHeader()->setDefaultSectionSize(gridRadius->fontMetrics().height() + 6);

    auto* miles = new QHBoxLayout;
    miles->addWidget(new QLabel(QStringLiteral("Within of Miles:"), page));
    miles->addWidget(txtNumberofMiles);
    miles->addWidget(Command2);
    miles->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(miles);
    layout->addWidget(new QLabel(QStringLiteral("City Within Radius"), page));
    layout->addWidget(gridRadius, 1);
    return page;
}

void frmDistance::setDataDatabase(std::shared_ptr<dao::Database> db) { m_db = std::move(db); }

std::shared_ptr<dao::Database> frmDistance::dataDatabase() const
{
    return ownOrOpenDataDatabase(m_db.get());
}

void frmDistance::showEvent(QShowEvent* event)
{
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    QWidget::showEvent(event);
}

void frmDistance::Form_Load()
{
    txtUnitOfMeasure->setText(QStringLiteral("M"));
    try {
        const std::shared_ptr<dao::Database> db = dataDatabase();
        if (!db) { return; }
        auto* states = static_cast<QStandardItemModel*>(cboState->model());
        states->setRowCount(0);
        const auto rows = statesByName(*db);
        for (; !rows->EOF_(); rows->MoveNext()) {
            states->appendRow({new QStandardItem(rows->Fields(0).Value().toString()),
                               new QStandardItem(rows->Fields(1).Value().toString())});
        }
        const QModelIndexList found = states->match(states->index(0, StateListCodeColumn), Qt::DisplayRole,
                                                    gsDefaultStateCode, 1, Qt::MatchFixedString);
        cboState->setCurrentIndex(found.isEmpty() ? -1 : found.first().row());
        loadCities(gsDefaultStateCode);
        // A location whose default zip code is not among its state's rows
        // starts with no city.
        cboStartCity->chooseZipCode(gsDefaultZipCode);
    } catch (const AppError& error) {
        ShowErrorBox(procedure("Form_Load"), error);
    }
}

QString frmDistance::stateCode() const
{
    const int row = cboState->currentIndex();
    return row < 0 ? QString() : cboState->model()->index(row, StateListCodeColumn).data().toString();
}

void frmDistance::loadCities(const QString& stateCode)
{
    const std::shared_ptr<dao::Database> db = dataDatabase();
    if (!db) { return; }
    const QList<Place> places = placesOfState(*db, stateCode);
    cboStartCity->setPlaces(places);
    cboDestinationCity->setPlaces(places);
}

void frmDistance::cboState_Click()
{
    if (cboState->currentText().trimmed().isEmpty()) { return; }
    try {
        loadCities(stateCode());
    } catch (const AppError& error) {
        ShowErrorBox(procedure("cboState_Click"), error);
    }
}

void frmDistance::showPlace(const CityBoxes& boxes, const Place& place)
{
    boxes.zipCode->setText(place.zipCode);
    boxes.latitude->setText(coordinateBoxText(place.latitude));
    boxes.longitude->setText(coordinateBoxText(place.longitude));
    txtResults->clear();
}

void frmDistance::cityLeft(const CityBoxes& boxes)
{
    if (boxes.picker->chooseTypedCity()) { return; }
    if (!vb::Trim(boxes.picker->currentText()).isEmpty()) {
        MsgBox(QStringLiteral("Item not in List"), MsgButtons::OKOnly);
        boxes.picker->setFocus();
        return;
    }
    boxes.picker->clearChosen();
    boxes.latitude->clear();
    boxes.longitude->clear();
    txtResults->clear();
}

bool frmDistance::cityFound(const CityBoxes& boxes)
{
    const QString city = boxes.picker->currentText();
    QString problem;
    if (!boxes.picker->chooseTypedCity()) {
        problem = QStringLiteral("City Not Found: ") + city;
    } else if (!vb::IsNumeric(boxes.latitude->text()) || !vb::IsNumeric(boxes.longitude->text())) {
        problem = QStringLiteral("No Latitude and Longitude for ") + city;
    } else {
        return true;
    }
    txtResults->clear();
    MsgBox(problem, MsgButtons::Information, kSelectionRequired);
    boxes.picker->setFocus();
    return false;
}

void frmDistance::cmdCalculateDistance_Click()
{
    if (vb::Trim(cboStartCity->currentText()).isEmpty()) {
        MsgBox(QStringLiteral("Please Select Start City."), MsgButtons::Information, kSelectionRequired);
        cboStartCity->setFocus();
        return;
    }
    if (vb::Trim(cboDestinationCity->currentText()).isEmpty()) {
        MsgBox(QStringLiteral("Please Select Destination City."), MsgButtons::Information, kSelectionRequired);
        cboDestinationCity->setFocus();
        return;
    }
    if (!cityFound(m_start) || !cityFound(m_destination)) { return; }
    try {
        const double result = m_distance.GetDistance(txtFromLatitude->text(), txtFromLongitude->text(),
                                                     txtToLatitude->text(), txtToLongitude->text(),
                                                     txtUnitOfMeasure->text());
        txtResults->setText(vb::Format(result, QStringLiteral("###0")));
    } catch (const AppError& error) {
        txtResults->clear();
        ShowErrorBox(procedure("cmdCalculateDistance_Click"), error);
    }
}

void frmDistance::Command2_Click()
{
    if (vb::Trim(cboStartCity->currentText()).isEmpty()) {
        MsgBox(QStringLiteral("Start City is Required."), MsgButtons::Information, kSelectionRequired);
        return;
    }
    const std::optional<qint16> radius = wholeMiles(txtNumberofMiles->text());
    if (!radius) {
        MsgBox(QStringLiteral("Number of Miles Required."), MsgButtons::Information, QStringLiteral("Input Required:"));
        txtNumberofMiles->setFocus();
        return;
    }
    // The list always belongs to the start city shown.
    m_radiusModel->setRecordset(nullptr);
    if (!cityFound(m_start)) { return; }
    try {
        const std::shared_ptr<dao::Database> db = dataDatabase();
        if (!db) { return; }
        if (m_distance.GetRadius(*radius, vb::CDbl(txtFromLatitude->text()), vb::CDbl(txtFromLongitude->text()))) {
            m_radiusModel->setRecordset(zipCodesInBox(*db, m_distance));
            // The first rows at once; the grid reads the rest as it scrolls.
            if (m_radiusModel->canFetchMore({})) { m_radiusModel->fetchMore({}); }
            gridRadius->resizeColumnsToContents();
        }
    } catch (const AppError& error) {
        ShowErrorBox(procedure("Command2_Click"), error);
    }
}

} // namespace reference
