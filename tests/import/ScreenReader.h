#pragma once
// A screen reader for the tests: it switches the platform's accessibility on
// (as a screen reader on the desktop's accessibility bus does, so that views
// report their model's changes to their accessible interfaces) and reads item
// views through QAccessible the way one reads them: the children one by one,
// then the cells by row and column. Qt's own complaints about what it reads
// ("QAccessibleTable::child: Invalid index", ...) are collected, since a view
// whose model changed behind its back shows first in them.

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtGui/QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <QtWidgets/QAbstractItemView>

class ScreenReader {
public:
    ScreenReader()
    {
        if (QPlatformAccessibility* platform = accessibility()) { platform->setActive(true); }
        complaints().clear();
        m_previous = qInstallMessageHandler(&ScreenReader::collect);
        previous() = m_previous;
        current() = this;
        // A view that tells of a change to its model is read at once, while
        // the change is under way.
        QAccessible::installUpdateHandler(&ScreenReader::changed);
    }
    ~ScreenReader()
    {
        QAccessible::installUpdateHandler(nullptr);
        current() = nullptr;
        qInstallMessageHandler(m_previous);
        if (QPlatformAccessibility* platform = accessibility()) { platform->setActive(false); }
    }
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    static bool available() { return accessibility() != nullptr; }

    // What a reading of a table found.
    struct Reading {
        int rows = 0;
        int columns = 0;
        // Every cell's text, row by row, the cells of a row joined by '|'.
        QStringList lines;
        // The rows read without a value in any cell.
        int emptyLines() const
        {
            int empty = 0;
            for (QString line : lines) { empty += line.remove(QLatin1Char('|')).trimmed().isEmpty() ? 1 : 0; }
            return empty;
        }
    };

    // Reads the view as a screen reader walks it, and keeps the identifiers of
    // what it read, as a screen reader keeps them between two questions.
    Reading read(QAbstractItemView* view)
    {
        Reading reading;
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
        if (!table) { return reading; }
        m_ids.append(QAccessible::uniqueId(table));
        const int children = table->childCount();
        for (int i = 0; i < children; ++i) {
            QAccessibleInterface* child = table->child(i);
            if (!child) { continue; }
            child->text(QAccessible::Name);
            child->role();
            child->state();
            child->rect();
            if (child->parent() != table) { complaints().append(QStringLiteral("a child of another parent")); }
            m_ids.append(QAccessible::uniqueId(child));
        }
        QAccessibleTableInterface* cells = table->tableInterface();
        if (!cells) { return reading; }
        reading.rows = cells->rowCount();
        reading.columns = cells->columnCount();
        for (int column = 0; column < reading.columns; ++column) { cells->columnDescription(column); }
        for (int row = 0; row < reading.rows; ++row) {
            QStringList texts;
            for (int column = 0; column < reading.columns; ++column) {
                QAccessibleInterface* cell = cells->cellAt(row, column);
                if (!cell) {
                    complaints().append(QStringLiteral("no cell at %1, %2").arg(row).arg(column));
                    continue;
                }
                texts.append(cell->text(QAccessible::Name));
                m_ids.append(QAccessible::uniqueId(cell));
            }
            reading.lines.append(texts.join(QLatin1Char('|')));
        }
        return reading;
    }

    // Asks again about everything read so far by its identifier, as a screen
    // reader does after the view changed: what is gone answers nothing.
    void askAgain()
    {
        for (QAccessible::Id id : std::as_const(m_ids)) {
            if (QAccessibleInterface* iface = QAccessible::accessibleInterface(id)) {
                if (!iface->isValid()) { continue; }
                iface->text(QAccessible::Name);
                iface->role();
                iface->state();
            }
        }
    }

    // The readings made as views told of changes.
    int readingsOnChange() const { return m_readingsOnChange; }

    static QStringList& complaints()
    {
        static QStringList list;
        return list;
    }

private:
    static QPlatformAccessibility* accessibility()
    {
        QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
        return integration ? integration->accessibility() : nullptr;
    }

    static ScreenReader*& current()
    {
        static ScreenReader* reader = nullptr;
        return reader;
    }

    static void changed(QAccessibleEvent* event)
    {
        if (event->type() != QAccessible::TableModelChanged || !current()) { return; }
        if (auto* view = qobject_cast<QAbstractItemView*>(event->object())) {
            current()->read(view);
            ++current()->m_readingsOnChange;
        }
    }

    static QtMessageHandler& previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }

    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (text.contains(QLatin1String("QAccessible"))) { complaints().append(text); }
        if (previous()) { previous()(type, context, text); }
    }

    QtMessageHandler m_previous = nullptr;
    QList<QAccessible::Id> m_ids;
    int m_readingsOnChange = 0;
};
