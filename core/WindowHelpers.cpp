#include "core/WindowHelpers.h"

#include <QtCore/QSettings>
#include <QtGui/QScreen>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <cmath>

namespace {

// A field of the saved position: a whole number from 0 to 99999, or -1. As
// everywhere in the program, a fraction below one half counts as the whole
// number below it.
int positionField(const QStringList& fields, int index)
{
    bool ok = false;
    const double value = fields.value(index).toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0 || value > 99999) { return -1; }
    const double whole = std::floor(value);
    if (value - whole >= 0.5) { return -1; }
    return int(whole);
}

QString collapseSpaces(const QString& text)
{
    QString result;
    for (const QChar c : text.trimmed()) {
        if (c == u' ' && result.endsWith(u' ')) { continue; }
        result += c;
    }
    return result;
}

} // namespace

void CenterForm(QWidget& form)
{
    QWidget& frame = windowFrame(form);
    QRect area;
    if (frame.isWindow()) {
        const QScreen* screen = frame.screen();
        if (!screen) { return; }
        area = screen->geometry();
    } else if (frame.parentWidget()) {
        area = frame.parentWidget()->rect();
    } else {
        return;
    }
    const QSize size = frame.frameGeometry().size();
    frame.move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

QWidget& windowFrame(QWidget& form)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form.parentWidget())) { return *sub; }
    return form;
}

bool placeAtSavedPosition(QWidget& form)
{
    QWidget& frame = windowFrame(form);
    const QString name = form.objectName();
    const QString saved = name.isEmpty()
        ? QString()
        : QSettings().value(QStringLiteral("FormPositions/") + name, QString()).toString();
    if (saved.isEmpty()) { return false; }
    const QStringList fields = collapseSpaces(saved).split(u',');
    const int left = positionField(fields, 0);
    const int top = positionField(fields, 1);
    const int width = positionField(fields, 2);
    const int height = positionField(fields, 3);
    if (width <= 0 || height <= 0) { return false; }
    frame.move(left, top);
    frame.resize(width, height);
    return true;
}

void saveFormPosition(QWidget& form)
{
    const QString name = form.objectName();
    if (name.isEmpty()) { return; }
    const QWidget& frame = windowFrame(form);
    const QRect place(frame.pos(), frame.size());
    QSettings().setValue(QStringLiteral("FormPositions/") + name, QStringLiteral("%1,%2,%3,%4")
                                                                      .arg(std::max(0, place.left()))
                                                                      .arg(std::max(0, place.top()))
                                                                      .arg(place.width())
                                                                      .arg(place.height()));
}

void ShowFormAtSavedPosition(QWidget& form)
{
    placeAtSavedPosition(form);
    form.show();
    windowFrame(form).show();
}

void SelectComboText(QComboBox& combo)
{
    const QString wanted = combo.currentText().toUpper();
    const int rows = combo.count();
    if (rows == 0) { return; }
    const QAbstractItemModel* model = combo.model();
    int row = 0;
    for (; row < rows - 1; ++row) {
        if (model->index(row, 0, combo.rootModelIndex()).data().toString().toUpper() == wanted) { break; }
    }
    combo.setCurrentIndex(row);
}

QPushButton* namedButton(QWidget* parent, const QString& caption, const char* objectName)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    return button;
}
