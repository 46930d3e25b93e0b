#pragma once
// The order window's second page, "Or&der Info": the promotion and what it
// asks of the customer, the totals with the tax, and the order's equipment
// lines in a grid with the commands that change them and the primary
// receiver's numbers.
//
// The page keeps the tax rate with the tax group chosen, and the order's
// lines: it reads them into the grid, and moves, removes and chooses the
// primary receiver among them, writing what changed.

#include "orders/OrderPageParts.h"

#include <QtCore/QVariantMap>
#include <QtWidgets/QWidget>
#include <functional>

class QAbstractItemModel;

namespace dao {
class Database;
class RecordsetModel;
}

namespace orders {
struct LinesOutcome;
class ReceiverLines;
}

class GridCombo;
class NumericEdit;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;

class OrderInfoPage : public QWidget {
public:
    // The page's amount boxes go to `amounts`.
    OrderInfoPage(orders::PageHost host, orders::AmountBoxes& amounts, QWidget* parent = nullptr);

    // Called when the tax rate changed by the tax group: the window works out
    // the totals again.
    std::function<void()> taxRateChanged;
    // Called when the page wrote the order's lines: the window shows them as
    // they are now.
    std::function<void()> linesChanged;

    // The tax group's rate, from the list, into the rate box.
    void taxGroupChosen();
    // The location's default sales tax for the order's tax code (`system`
    // holds the location's settings; none reads as no setting).
    void applyDefaultSalesTax(const std::shared_ptr<dao::Database>& system);
    // Whether a provider is chosen; says that a promotion is needed when not.
    bool providerChosen() const;

    // The order's lines as the grid shows them (seven columns), and as read.
    QAbstractItemModel* orderLines() const { return m_linesShown; }
    dao::RecordsetModel* linesSource() const { return m_lines; }
    // Reads the lines of the order the parameters (location, order) name.
    void openOrderLines(const QVariantMap& order);
    // The lines read again, as another window may have changed them.
    void refreshLines();
    // The lines let go of their database, which is closing.
    void closeLines();
    // The grid's current line, or -1.
    int currentLine() const;
    // Runs a command on the order's stored lines and writes what it changed
    // (a removed line with its unit's release, the positions, the primary
    // receiver, the receiver-level pays flags) in one transaction.
    void changeLines(const char* procedure,
                     const std::function<orders::LinesOutcome(orders::ReceiverLines&)>& command);
    // "&Remove Equip.": asks, then removes the current line and frees its unit.
    void removeLine();
    // "Edit E&quipment": the current line (the first without one) in the
    // equipment line window, which saves the line.
    void editLine();
    // The equipment line window for the line the properties name, with the
    // order's provider.
    void openEquipmentLine(const QVariantMap& properties);

    // The page's controls under the names the window and its tests use.
    QLineEdit* txtPromoID = nullptr;
    QLineEdit* txtPromoName = nullptr;
    QPushButton* cmdPromotionSelection = nullptr;
    GridCombo* cboProgrammingProviderID = nullptr;
    QLineEdit* txtReceivers = nullptr;
    QLineEdit* dbNumTVs = nullptr;
    QLineEdit* txtProgrammingTerm = nullptr;
    GridCombo* cboTaxCode = nullptr;
    QTableView* dbGridOrderDetail = nullptr;
    QPushButton* cmdAddEquipment = nullptr;
    QPushButton* cmdEditEquipment = nullptr;
    QPushButton* cmdRemoveEquipment = nullptr;
    QPushButton* cmdMoveUp = nullptr;
    QPushButton* cmdMoveDown = nullptr;
    QPushButton* cmdAddUnit = nullptr;
    QLineEdit* txtPrimaryReceiverSerialNumber = nullptr;
    QLineEdit* txtPrimaryReceiverCardNumber = nullptr;
    NumericEdit* dbTaxRate = nullptr;
    GridCombo* cboTaxGroupCode = nullptr;
    QLineEdit* txtClaimIDNum = nullptr;
    QCheckBox* chkClaimCodeRequired = nullptr;

private:
    void showOrderLines();
    void connectEvents();

    orders::PageHost m_host;
    dao::RecordsetModel* m_lines = nullptr;
    QAbstractItemModel* m_linesShown = nullptr;
};
