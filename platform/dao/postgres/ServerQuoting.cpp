#include "platform/dao/postgres/ServerQuoting.h"

#include "platform/dao/DaoError.h"

namespace dao::server {

namespace {

// The server keeps no NUL in a name or a text: a text that holds one is
// refused rather than cut, so that no statement acts on a shorter name.
QByteArray textOf(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.contains('\0')) {
        raiseWith(3146, QStringLiteral("ODBC--call failed. A name or text for the server holds a NUL character, "
                                       "which the server cannot keep."));
    }
    return utf8;
}

} // namespace

QByteArray quotedIdentifier(const QString& name)
{
    QByteArray out = textOf(name);
    out.replace('"', "\"\"");
    return '"' + out + '"';
}

QByteArray quotedLiteral(const QString& text)
{
    QByteArray out = textOf(text);
    out.replace('\'', "''");
    if (!out.contains('\\')) { return '\'' + out + '\''; }
    out.replace('\\', "\\\\");
    return " E'" + out + '\'';
}

QByteArray dollarQuoted(const QByteArray& body)
{
    // The body ends where the tag is first found: not inside the body, nor
    // where the body's last characters and the tag together spell it.
    QByteArray tag = "$qz$";
    while ((body + tag).indexOf(tag) != body.size()) { tag.insert(tag.size() - 1, '_'); }
    return tag + body + tag;
}

} // namespace dao::server
