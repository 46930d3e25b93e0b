#pragma once
// "Easy Calculator": a small window of its own (not a child of the main
// window's area) over the Calculator's keys. It keeps its state while it stays
// open; a new window starts from zero.

#include "shell/Calculator.h"

#include <QtWidgets/QDialog>

class QGridLayout;
class QKeyEvent;
class QLabel;

class frmCalculator : public QDialog {
    Q_OBJECT
public:
    explicit frmCalculator(QWidget* parent = nullptr);
    ~frmCalculator() override;

    const Calculator& calculator() const { return m_calculator; }
    // Presses a key as its button does: the message the key gives is shown.
    void press(Calculator::Key key);

protected:
    // Typed digits, ".", the operators, "=" and Enter press their keys.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void addKey(QGridLayout& grid, const QString& name, const QString& caption, Calculator::Key key, int row,
                int column, int columnSpan = 1);
    void showState();

    Calculator m_calculator;
    QLabel* m_display;
    QLabel* m_running;
    QLabel* m_memory;
};
