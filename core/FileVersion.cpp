#include "core/FileVersion.h"

#include "core/MessageBoxes.h"
#include "platform/runtime/MessageService.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>
#include <QtCore/QtEndian>
#include <elf.h>

#ifndef QUENZAR_VERSION
#define QUENZAR_VERSION "0.0.0"
#endif

namespace {

QString wordParts(std::uint32_t mostSignificant, std::uint32_t leastSignificant)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(mostSignificant >> 16)
        .arg(mostSignificant & 0xFFFFu)
        .arg(leastSignificant >> 16)
        .arg(leastSignificant & 0xFFFFu);
}

template <typename T>
bool readAt(QFile& file, qint64 offset, T& value)
{
    return file.seek(offset) && file.read(reinterpret_cast<char*>(&value), sizeof(T)) == qint64(sizeof(T));
}

// Looks for our version note in the note sections of an ELF file of the
// host's byte order.
template <typename Ehdr, typename Shdr>
std::optional<FileVersionInfo> versionNoteOf(QFile& file)
{
    Ehdr header {};
    if (!readAt(file, 0, header) || header.e_shentsize != sizeof(Shdr)) { return std::nullopt; }
    constexpr qint64 MaxNoteSection = 1 << 20;
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        Shdr section {};
        if (!readAt(file, qint64(header.e_shoff) + qint64(i) * qint64(sizeof(Shdr)), section)) { return std::nullopt; }
        if (section.sh_type != SHT_NOTE || qint64(section.sh_size) > MaxNoteSection) { continue; }
        if (!file.seek(qint64(section.sh_offset))) { continue; }
        const QByteArray notes = file.read(qint64(section.sh_size));
        const qsizetype align = section.sh_addralign == 8 ? 8 : 4;
        auto aligned = [align](qsizetype n) { return (n + align - 1) / align * align; };
        qsizetype at = 0;
        while (at + 12 <= notes.size()) {
            const auto nameSize = qFromUnaligned<std::uint32_t>(notes.constData() + at);
            const auto descSize = qFromUnaligned<std::uint32_t>(notes.constData() + at + 4);
            const auto type = qFromUnaligned<std::uint32_t>(notes.constData() + at + 8);
            const qsizetype nameAt = at + 12;
            const qsizetype descAt = nameAt + aligned(nameSize);
            if (nameSize > 4096 || descSize > 4096 || descAt + qsizetype(descSize) > notes.size()) { break; }
            if (type == 1 && nameSize == 8 && descSize >= 16
                && notes.mid(nameAt, nameSize) == QByteArrayLiteral("Quenzar\0")) {
                const char* desc = notes.constData() + descAt;
                return FileVersionInfo {
                    wordParts(qFromUnaligned<std::uint32_t>(desc), qFromUnaligned<std::uint32_t>(desc + 4)),
                    wordParts(qFromUnaligned<std::uint32_t>(desc + 8), qFromUnaligned<std::uint32_t>(desc + 12))};
            }
            at = descAt + aligned(descSize);
        }
    }
    return std::nullopt;
}

std::optional<FileVersionInfo> versionNoteOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) { return std::nullopt; }
    const QByteArray ident = file.read(EI_NIDENT);
    if (ident.size() != EI_NIDENT || !ident.startsWith(QByteArrayLiteral(ELFMAG))) { return std::nullopt; }
    const int hostData = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? ELFDATA2LSB : ELFDATA2MSB;
    if (ident.at(EI_DATA) != hostData) { return std::nullopt; }
    switch (ident.at(EI_CLASS)) {
    case ELFCLASS64: return versionNoteOf<Elf64_Ehdr, Elf64_Shdr>(file);
    case ELFCLASS32: return versionNoteOf<Elf32_Ehdr, Elf32_Shdr>(file);
    default: return std::nullopt;
    }
}

} // namespace

std::optional<QString> fourPartVersion(const QString& version)
{
    static const QRegularExpression leading(QStringLiteral("^\\d+(\\.\\d+){0,3}"));
    const QRegularExpressionMatch match = leading.match(version.trimmed());
    if (!match.hasMatch()) { return std::nullopt; }
    QStringList parts = match.captured(0).split(u'.');
    for (const QString& part : std::as_const(parts)) {
        bool ok = false;
        if (part.toUInt(&ok) > 0xFFFFu || !ok) { return std::nullopt; }
    }
    while (parts.size() < 4) { parts.append(QStringLiteral("0")); }
    for (QString& part : parts) { part = QString::number(part.toUInt()); }
    return parts.join(u'.');
}

QString programVersion()
{
    const QString set = QCoreApplication::applicationVersion();
    return fourPartVersion(set.isEmpty() ? QStringLiteral(QUENZAR_VERSION) : set)
        .value_or(QStringLiteral("0.0.0.0"));
}

std::optional<FileVersionInfo> readFileVersion(const QString& path)
{
    const QFileInfo info(path);
    const QString real = info.canonicalFilePath();
    if (real.isEmpty() || !info.isFile()) { return std::nullopt; }

    if (real == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath()) {
        const QString version = programVersion();
        return FileVersionInfo {version, version};
    }
    if (std::optional<FileVersionInfo> note = versionNoteOf(real)) { return note; }

    static const QRegularExpression soVersion(QStringLiteral("\\.so\\.(\\d+(\\.\\d+)*)$"));
    const QRegularExpressionMatch match = soVersion.match(QFileInfo(real).fileName());
    if (match.hasMatch()) {
        if (const std::optional<QString> version = fourPartVersion(match.captured(1))) {
            return FileVersionInfo {*version, *version};
        }
    }
    return std::nullopt;
}

void clsCheckDLLVersion::DisplayVerInfo()
{
    const std::optional<FileVersionInfo> found = readFileVersion(m_fullFileName);
    if (!found) {
        ShowMessage(QStringLiteral("No Version Info available!"), MsgButtons::OKOnly);
        return;
    }
    m_fileVer = found->fileVersion;
    m_prodVer = found->productVersion;
}

QString clsGUID::CreateGUID() const
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}
