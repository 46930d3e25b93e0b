#include "platform/print/PrintDialogs.h"

#include <QtCore/QDir>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

namespace print {

namespace {

QtPrintDialogs g_qtDialogs;
PrintDialogs* g_dialogs = nullptr;

} // namespace

bool QtPrintDialogs::choosePrinter(QPrinter& printer)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QString> QtPrintDialogs::pdfFileName(const QString& suggested)
{
    const QString start = QDir(QDir::homePath()).filePath(suggested);
    const QString chosen = QFileDialog::getSaveFileName(QApplication::activeWindow(), QStringLiteral("Save as PDF"),
                                                        start, QStringLiteral("PDF Files (*.pdf)"));
    if (chosen.isEmpty()) { return std::nullopt; }
    if (!chosen.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) { return chosen + QStringLiteral(".pdf"); }
    return chosen;
}

PrintDialogs& printDialogs()
{
    return g_dialogs ? *g_dialogs : g_qtDialogs;
}

void setPrintDialogs(PrintDialogs* dialogs)
{
    g_dialogs = dialogs;
}

bool ScriptedPrintDialogs::choosePrinter(QPrinter& printer)
{
    ++m_printDialogs;
    if (m_printers.isEmpty()) { return false; }
    const std::optional<Choice> choice = m_printers.takeFirst();
    if (!choice) { return false; }
    if (*choice) { (*choice)(printer); }
    return true;
}

std::optional<QString> ScriptedPrintDialogs::pdfFileName(const QString& suggested)
{
    m_suggested.append(suggested);
    if (m_files.isEmpty()) { return std::nullopt; }
    return m_files.takeFirst();
}

ScopedScriptedPrintDialogs::ScopedScriptedPrintDialogs() : m_previous(g_dialogs)
{
    setPrintDialogs(this);
}

ScopedScriptedPrintDialogs::~ScopedScriptedPrintDialogs()
{
    setPrintDialogs(m_previous);
}

} // namespace print
