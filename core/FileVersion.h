#pragma once
// clsCheckDLLVersion reads the file and product versions of a program or
// shared library; clsGUID makes new unique identifiers.
//
// Where a version comes from:
// - the running program itself: the application version when the program set
//   one, otherwise the version of the project it was built from;
// - a program or shared library of ours: its version record, an ELF note that
//   QUENZAR_VERSION_RESOURCE places in the file;
// - any other shared library: the version that its real file name carries
//   after ".so." (libQt6Core.so.6.4.2 gives 6.4.2.0), the name a library's
//   links resolve to; file and product versions are then the same.
// Anything else has no version information.

#include <QtCore/QString>
#include <cstdint>
#include <optional>

// The version record of a file of ours, laid out as an ELF note: name
// "Quenzar", type 1, and the file and product versions as two 32-bit words
// each (most significant first), each word holding two 16-bit parts.
struct QuenzarVersionNote {
    std::uint32_t nameSize;
    std::uint32_t descSize;
    std::uint32_t type;
    char name[8];
    std::uint32_t fileVersionMS;
    std::uint32_t fileVersionLS;
    std::uint32_t productVersionMS;
    std::uint32_t productVersionLS;
};

#define QUENZAR_VERSION_WORD(high, low) ((std::uint32_t(high) << 16) | (std::uint32_t(low) & 0xFFFFu))
// Gives the program or shared library that contains it a version record; use
// once per file, in a source of the file itself.
#define QUENZAR_VERSION_RESOURCE(f1, f2, f3, f4, p1, p2, p3, p4)                                             \
    [[gnu::used, gnu::section(".note.quenzar.version"), gnu::aligned(4)]] static const QuenzarVersionNote   \
        quenzarVersionNote = {8, 16, 1, {'Q', 'u', 'e', 'n', 'z', 'a', 'r', '\0'},                          \
                              QUENZAR_VERSION_WORD(f1, f2), QUENZAR_VERSION_WORD(f3, f4),                   \
                              QUENZAR_VERSION_WORD(p1, p2), QUENZAR_VERSION_WORD(p3, p4)}

struct FileVersionInfo {
    QString fileVersion;     // "a.b.c.d"
    QString productVersion;  // "a.b.c.d"
};

// The versions of a file as described above; nothing when it has none.
std::optional<FileVersionInfo> readFileVersion(const QString& path);
// A version text ("6.4.2", "0.1") as four 16-bit parts, "6.4.2.0"; nothing when
// it does not begin with a number or a part is out of range.
std::optional<QString> fourPartVersion(const QString& version);
// The version of the running program.
QString programVersion();

class clsCheckDLLVersion {
public:
    // Reads the versions of the full file name; without version information,
    // shows "No Version Info available!" and keeps the versions read before.
    void DisplayVerInfo();
    QString Filename() const { return m_filename; }
    void setFilename(const QString& value) { m_filename = value; }
    QString Directory() const { return m_directory; }
    void setDirectory(const QString& value) { m_directory = value; }
    // Full file name = Directory followed directly by Filename.
    void SetFullFileName() { m_fullFileName = m_directory + m_filename; }
    QString FileVer() const { return m_fileVer; }
    QString ProdVer() const { return m_prodVer; }

private:
    QString m_filename;
    QString m_directory;
    QString m_fullFileName;
    QString m_fileVer;
    QString m_prodVer;
};

class clsGUID {
public:
    // A new identifier in registry form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}",
    // upper-case hexadecimal digits.
    QString CreateGUID() const;
};
