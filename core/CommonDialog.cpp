#include "core/CommonDialog.h"

#include "platform/runtime/DialogOwner.h"

#include <QtWidgets/QFileDialog>

namespace {

QtFileDialogService g_qtService;
FileDialogService* g_service = nullptr;

const QChar NUL = QChar(0);

} // namespace

std::optional<QString> QtFileDialogService::getFileName(const FileDialogRequest& request)
{
    QFileDialog dialog(dialogOwner(request.owner), request.title, request.startDirectory);
    const bool open = request.kind == FileDialogRequest::Open;
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.nameFilters.isEmpty()) { dialog.setNameFilters(request.nameFilters); }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) { return std::nullopt; }
    return dialog.selectedFiles().constFirst();
}

FileDialogService& fileDialogService()
{
    return g_service ? *g_service : g_qtService;
}

void setFileDialogService(FileDialogService* service)
{
    g_service = service;
}

std::optional<QString> ScriptedFileDialogService::getFileName(const FileDialogRequest& request)
{
    m_requests.append(request);
    if (m_answers.isEmpty()) { return std::nullopt; }
    return m_answers.takeFirst();
}

ScopedScriptedFileDialogs::ScopedScriptedFileDialogs()
    : m_previous(g_service)
{
    setFileDialogService(this);
}

ScopedScriptedFileDialogs::~ScopedScriptedFileDialogs()
{
    setFileDialogService(m_previous);
}

QString cCommonDialog::BuildFilterString(qint32 filter, const QString& customFilter)
{
    auto list = [](std::initializer_list<const char*> parts) {
        QString text;
        for (const char* part : parts) { text += QString::fromLatin1(part) + NUL; }
        return text + NUL;
    };
    switch (filter) {
    case 1: return list({"FaxMan Files", "*.fmf;*.fmp"});
    case 2: return list({"Image Files", "*.bmp;*.tif;*.dcx;*.fmf;*.fmp"});
    case 3: return list({"Text Files", "*.txt"});
    case 4: return list({"Log Files", "*.log"});
    case 5: return list({"Text Files", "*.txt", "All Files", "*.*"});
    case 6: return list({"Image Files", "*.bmp;*.tif;*.dcx;*.fmf;*.fmp", "Text Files", "*.txt"});
    case 7: return customFilter.isEmpty() ? QString() : customFilter + NUL;
    default: return QString();
    }
}

QStringList cCommonDialog::nameFilters(qint32 filter, const QString& customFilter)
{
    // A list ends at its first empty part, as the system dialog reads it.
    QStringList parts = BuildFilterString(filter, customFilter).split(NUL);
    const qsizetype end = parts.indexOf(QString());
    if (end >= 0) { parts.resize(end); }

    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        // "*.*" means every file, also those without an extension.
        patterns.replace(QLatin1String("*.*"), QLatin1String("*"));
        filters.append(parts.at(i) + QStringLiteral(" (") + patterns.split(u';', Qt::SkipEmptyParts).join(u' ')
                       + u')');
    }
    return filters;
}

QString cCommonDialog::GetFolderOfPath(const QString& path)
{
    const qsizetype last = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return last < 0 ? QString() : path.left(last + 1);
}

bool cCommonDialog::show(FileDialogRequest::Kind kind)
{
    FileDialogRequest request;
    request.kind = kind;
    request.title = m_title;
    request.startDirectory = m_startDirectory;
    request.nameFilters = nameFilters(m_filter, m_customFilter);
    request.owner = dialogOwner();
    const std::optional<QString> chosen = fileDialogService().getFileName(request);
    if (!chosen || chosen->isEmpty()) { return false; }

    m_filename = *chosen;
    if (m_saveLastDir) { m_startDirectory = GetFolderOfPath(m_filename); }
    return true;
}

bool cCommonDialog::ShowSave()
{
    return show(FileDialogRequest::Save);
}

bool cCommonDialog::ShowOpen()
{
    return show(FileDialogRequest::Open);
}
