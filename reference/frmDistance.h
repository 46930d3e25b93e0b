#pragma once
// "Distance Calculator": staff pick two cities of the zip code list, state by
// state, and read the distance between them in statute miles; and list the
// zip codes inside a box of a number of miles around the start city. The
// arithmetic is the window's own Distance object.
//
// The result box always belongs to the cities shown: choosing another city
// empties it, and a calculation that cannot be made (a city not in the list,
// a row without coordinates) empties it and says why.

#include "core/RequireDatabase.h"
#include "core/calculators/Distance.h"

#include <QtWidgets/QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace dao {
class Database;
class RecordsetModel;
}

namespace reference {

class CityPicker;
struct Place;

class frmDistance : public QWidget {
    Q_OBJECT

public:
    explicit frmDistance(QWidget* parent = nullptr);
    ~frmDistance() override;

    // The data database read; the global data object's when none is set.
    void setDataDatabase(std::shared_ptr<dao::Database> db);

    // Opening: the unit, the states, the location's default state with its
    // cities, and the default zip code's city as the start city. Runs once,
    // when the window is first shown.
    void Form_Load();
    void cboState_Click();
    void cmdCalculateDistance_Click();
    void Command2_Click();

    QTabWidget* vsTabDistanceCalculator = nullptr;
    QComboBox* cboState = nullptr;
    CityPicker* cboStartCity = nullptr;
    CityPicker* cboDestinationCity = nullptr;
    QLineEdit* txtZipCodeStartCity = nullptr;
    QLineEdit* txtZipCodeDestinationCity = nullptr;
    QLineEdit* txtFromLatitude = nullptr;
    QLineEdit* txtToLatitude = nullptr;
    QLineEdit* txtFromLongitude = nullptr;
    QLineEdit* txtToLongitude = nullptr;
    QLineEdit* txtUnitOfMeasure = nullptr;
    QLineEdit* txtResults = nullptr;
    QPushButton* cmdCalculateDistance = nullptr;
    QLineEdit* txtNumberofMiles = nullptr;
    QPushButton* Command2 = nullptr;
    QTableView* gridRadius = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The controls of one city: its picker and the boxes its chosen row fills.
    struct CityBoxes {
        CityPicker* picker = nullptr;
        QLineEdit* zipCode = nullptr;
        QLineEdit* latitude = nullptr;
        QLineEdit* longitude = nullptr;
    };

    QWidget* makeDistancePage();
    QWidget* makeRadiusPage();
    std::shared_ptr<dao::Database> dataDatabase() const;
    void loadCities(const QString& stateCode);
    QString stateCode() const;
    void showPlace(const CityBoxes& boxes, const Place& place);
    void cityLeft(const CityBoxes& boxes);
    // True when the picker's text is the city whose coordinates its boxes
    // show; otherwise empties the result, says so and puts the focus there.
    bool cityFound(const CityBoxes& boxes);

    Distance m_distance;
    GivenDatabase m_db;
    dao::RecordsetModel* m_radiusModel = nullptr;
    // Zip codes were found when the databases closed for a re-open: they
    // are found again once they are open.
    bool m_radiusFoundBeforeReopen = false;
    CityBoxes m_start;
    CityBoxes m_destination;
    bool m_loaded = false;
};

} // namespace reference
