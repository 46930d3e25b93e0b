#include "tests/support/PdfReader.h"

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// Runs a poppler tool; its standard output, or an empty array after failing the test.
QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        ADD_FAILURE() << program.toStdString() << " did not start: install poppler-utils";
        return {};
    }
    process.waitForFinished(60000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed on " << arguments.join(QLatin1Char(' ')).toStdString()
                      << ": " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

} // namespace

QStringList pdfPages(const QString& path)
{
    const QString text = QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path,
                                                                             QStringLiteral("-")}));
    // Pages end in a form feed; the last one too.
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) { pages.removeLast(); }
    return pages;
}

PdfInfo pdfInfo(const QString& path)
{
    PdfInfo info;
    const QString text = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                                           QStringLiteral("-l"), QStringLiteral("9999"),
                                                                           path}));
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    static const QRegularExpression size(QStringLiteral("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                         QRegularExpression::MultilineOption);
    const auto count = pages.match(text);
    if (count.hasMatch()) { info.pages = count.captured(1).toInt(); }
    auto sizes = size.globalMatch(text);
    while (sizes.hasNext()) {
        const auto match = sizes.next();
        info.pageSizes.append(QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()));
    }
    return info;
}

QList<PdfWord> pdfWords(const QString& path)
{
    const QByteArray html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    QList<PdfWord> words;
    QXmlStreamReader xml(html);
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) { continue; }
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            const auto attributes = xml.attributes();
            PdfWord word;
            word.page = page;
            word.xMin = attributes.value(QLatin1String("xMin")).toDouble();
            word.yMin = attributes.value(QLatin1String("yMin")).toDouble();
            word.xMax = attributes.value(QLatin1String("xMax")).toDouble();
            word.yMax = attributes.value(QLatin1String("yMax")).toDouble();
            word.text = xml.readElementText();
            words.append(word);
        }
    }
    return words;
}

QList<PdfWord> pdfWordsReading(const QList<PdfWord>& words, const QString& text, int page)
{
    QList<PdfWord> found;
    for (const PdfWord& word : words) {
        if (word.text == text && (page == 0 || word.page == page)) { found.append(word); }
    }
    return found;
}

QImage pdfPagePicture(const QString& path, int page, int dpi)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                     QString::number(page), QStringLiteral("-singlefile"), path, base});
    return QImage(base + QStringLiteral(".png"));
}

QStringList textLines(const QString& pageText)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList lines;
    for (const QString& line : pageText.split(QLatin1Char('\n'))) {
        const QString simple = line.trimmed().replace(blanks, QStringLiteral(" "));
        if (!simple.isEmpty()) { lines.append(simple); }
    }
    return lines;
}
