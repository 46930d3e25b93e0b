#include "import/frmAcceptBatch.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

namespace qximport {

namespace {
constexpr int kTwipsPerPixel = 15;
QRect twips(int x, int y, int w, int h)
{
    return {x / kTwipsPerPixel, y / kTwipsPerPixel, w / kTwipsPerPixel, h / kTwipsPerPixel};
}
} // namespace

frmAcceptBatch::frmAcceptBatch(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAcceptBatch"));
    setWindowTitle(QStringLiteral("Accept Import Batch"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(6075 / kTwipsPerPixel, 3540 / kTwipsPerPixel - 30);

    auto row = [this](const char* labelName, const QString& caption, const char* boxName, int y) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setGeometry(twips(240, y + 30, 2000, 285));
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(boxName));
        box->setReadOnly(true);
        box->setStyleSheet(QStringLiteral("background-color: #E0E0E0"));
        box->setGeometry(twips(2280, y, 3615, 315));
        return box;
    };
    m_txtEnteredBy = row("lblEnteredBy", QStringLiteral("Entered By:"), "txtEnteredBy", 240);
    m_txtNumberofRecords = row("lblNumberofRecords", QStringLiteral("Number of Records:"), "txtNumberofRecords", 720);
    m_txtImportTable = row("lblImportTable", QStringLiteral("Import Table:"), "txtImportTable", 1200);

    auto* notesLabel = new QLabel(QStringLiteral("Notes"), this);
    notesLabel->setObjectName(QStringLiteral("lblNotes"));
    QFont bold = notesLabel->font();
    bold.setBold(true);
    notesLabel->setFont(bold);
    notesLabel->setGeometry(twips(240, 1680, 2000, 285));
    m_txtNotes = new QPlainTextEdit(this);
    m_txtNotes->setObjectName(QStringLiteral("txtNotes"));
    m_txtNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtNotes->setGeometry(twips(2280, 1680, 3615, 915));
    // At most 255 characters.
    connect(m_txtNotes, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_txtNotes->toPlainText();
        if (text.size() > 255) {
            m_txtNotes->setPlainText(text.left(255));
            m_txtNotes->moveCursor(QTextCursor::End);
        }
    });

    auto* cmdAccept = new QPushButton(QStringLiteral("&Accept"), this);
    cmdAccept->setObjectName(QStringLiteral("cmdAccept"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {cmdAccept, cancel}) { b->setFont(bold); }
    cmdAccept->setGeometry(twips(2880, 2880, 1455, 495));
    cancel->setGeometry(twips(4440, 2880, 1455, 495));
    connect(cmdAccept, &QPushButton::clicked, this, [this] {
        m_count = m_txtNumberofRecords->text().toLong();
        m_notes = m_txtNotes->toPlainText();
        m_status = QStringLiteral("Accept");
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_status = QStringLiteral("Cancel");
        reject();
    });
}

void frmAcceptBatch::fill(long recordCount, const QString& enteredBy, const QString& importTable)
{
    m_txtNumberofRecords->setText(QString::number(recordCount));
    m_txtEnteredBy->setText(enteredBy);
    m_txtImportTable->setText(importTable);
}

} // namespace qximport
