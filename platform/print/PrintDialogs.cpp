#include "platform/print/PrintDialogs.h"

#include "platform/runtime/DialogOwner.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QFileDialog>

#include <algorithm>

namespace print {

namespace {

QtPrintDialogs g_qtDialogs;
PrintDialogs* g_dialogs = nullptr;

} // namespace

bool QtPrintDialogs::choosePrinter(QPrinter& printer)
{
    QPrintDialog dialog(&printer, dialogOwner());
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QString> QtPrintDialogs::pdfFileName(const QString& suggested)
{
    const QString start = QDir(QDir::homePath()).filePath(suggested);
    const QString chosen = QFileDialog::getSaveFileName(dialogOwner(), QStringLiteral("Save as PDF"),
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

OneRunOfReports::OneRunOfReports() : m_previous(&printDialogs())
{
    setPrintDialogs(this);
}

OneRunOfReports::~OneRunOfReports()
{
    setPrintDialogs(m_previous == &g_qtDialogs ? nullptr : m_previous);
}

bool OneRunOfReports::choosePrinter(QPrinter& printer)
{
    return m_previous->choosePrinter(printer);
}

std::optional<QString> OneRunOfReports::pdfFileName(const QString& suggested)
{
    const auto asked = std::find_if(m_answers.cbegin(), m_answers.cend(), [&suggested](const auto& answer) {
        return answer.first.compare(suggested, Qt::CaseInsensitive) == 0;
    });
    std::optional<QString> file;
    if (asked == m_answers.cend()) {
        file = m_previous->pdfFileName(suggested);
        m_answers.append({suggested, file});
    } else if (asked->second) {
        // Beside the first file, under a name that no file has yet.
        const QFileInfo first(*asked->second);
        const QString suffix = first.suffix().isEmpty() ? QString() : QLatin1Char('.') + first.suffix();
        const QString stem = first.dir().filePath(first.suffix().isEmpty() ? first.fileName() : first.completeBaseName());
        for (int n = 2; !file; ++n) {
            const QString candidate = stem + QStringLiteral(" (%1)").arg(n) + suffix;
            if (!QFileInfo::exists(candidate)) { file = candidate; }
        }
    }
    m_documents.append(file);
    return file;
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
