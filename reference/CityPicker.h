#pragma once
// A city picker of the distance calculator: an editable combo whose drop-down
// is a table of one state's zip code rows (city, state, zip code, latitude,
// longitude). Its text is the city, its value the chosen row's zip code.
//
// Typing a letter completes the text with the first city of the list that
// starts with everything typed so far and selects the completed rest, so the
// next letter replaces it; a letter that matches no city selects the whole
// text, and typing starts again. Getting the focus and Home select the whole
// text. The chosen row stays chosen when the list is replaced by another
// state's rows, so cities of two states can be measured.

#include "reference/ZipCodeQueries.h"

#include <QtWidgets/QComboBox>
#include <optional>

class QStandardItemModel;

namespace reference {

class CityPicker : public QComboBox {
    Q_OBJECT

public:
    explicit CityPicker(QWidget* parent = nullptr);
    ~CityPicker() override;

    // Replaces the list; the text and the chosen row stay.
    void setPlaces(const QList<Place>& places);
    int placeCount() const;

    // Chooses the first row of the list with this zip code; false (and
    // nothing changed) when the list has none.
    bool chooseZipCode(const QString& zipCode);
    // Chooses the first row whose city is the text, without regard to case,
    // unless the chosen row's city is that text already; false when the text
    // is neither the chosen city nor a city of the list.
    bool chooseTypedCity();
    // The row chosen last, and whether the text still names it.
    std::optional<Place> chosen() const { return m_chosen; }
    bool textNamesChosen() const;
    // Forgets the chosen row (the text stays).
    void clearChosen() { m_chosen.reset(); }

Q_SIGNALS:
    // A row was chosen: from the drop-down, by the arrow keys, by typing or
    // by the program.
    void placeChosen(const reference::Place& place);
    // The focus went to another control of the window.
    void left();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void choose(int row);
    void selectWholeText();
    void completeTypedText();

    QStandardItemModel* m_model;
    QList<Place> m_places;
    std::optional<Place> m_chosen;
};

} // namespace reference
