#include "core/MessageBoxes.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"

#include <QtCore/QSet>

namespace {

const QChar CR = QChar(13);
const QChar LF = QChar(10);
int g_notImplementedAnswer = 0;

QString titleOrDefault(const QVariant& title)
{
    if (title.isValid() && !title.isNull()) { return title.toString(); }
    return applicationTitle();
}

} // namespace

int ShowMessage(const QString& prompt, int buttons, const QVariant& title)
{
    return messageService().show(prompt, buttons, titleOrDefault(title));
}

int MsgBoxNotice(const QString& prompt, const QVariant& title)
{
    return ShowMessage(prompt, MsgButtons::OKCancel | MsgButtons::Information, title);
}

int MsgBoxQuestion(const QString& prompt, const QVariant& title)
{
    return ShowMessage(prompt, MsgButtons::YesNoCancel | MsgButtons::Question | MsgButtons::DefaultButton2, title);
}

bool ConfirmExit(bool dirty)
{
    if (!dirty) { return true; }
    return MsgBoxQuestion(QStringLiteral("Record has changed.") + CR + QStringLiteral("Exit without saving?"),
                          QStringLiteral("Confirm Exit")) == MsgAnswer::Yes;
}

bool ConfirmDelete(const QString& recType)
{
    return MsgBoxQuestion(QStringLiteral("Delete the current ") + recType + u'?', QStringLiteral("Confirm Delete"))
        == MsgAnswer::Yes;
}

void NotImplemented()
{
    g_notImplementedAnswer = MsgBoxNotice(QStringLiteral("This feature is not implemented in the current version."));
}

int ShowFieldProblem(long, const QString&, const QVariant& message, const QVariant& field, const QVariant&,
                     const QVariant&)
{
    ShowMessage(QStringLiteral("System Prompt: ") + message.toString() + LF + LF + QStringLiteral("Problem Field: ")
                    + field.toString(),
                MsgButtons::OKOnly);
    return 0;
}

bool usesNumberLineWithoutColon(const QString& procedure)
{
    static const QSet<QString> listed = {
        QStringLiteral("BarcodeLblLst.FormLoad"), QStringLiteral("BarcodeLblLst.cmdAddClick"),
        QStringLiteral("BarcodeLblLst.cmdCloseClick"), QStringLiteral("BarcodeLblLst.cmdDeleteClick"),
        QStringLiteral("BarcodeLblLst.cmdEditClick"), QStringLiteral("BarcodeLblLst.cmdPrintClick"),
        QStringLiteral("CountPrt.OkButtonClick"), QStringLiteral("DailyPrt.FormLoad"),
        QStringLiteral("DailyPrt.cmdCancelClick"), QStringLiteral("DailyPrt.cmdPrintClick"),
        QStringLiteral("Login.CancelButtonClick"), QStringLiteral("Login.FormLoad"),
        QStringLiteral("Login.OkButtonClick"), QStringLiteral("MDIForm.UnLoad:"),
        QStringLiteral("MainMenu.mnuCommissionPayInstaller_Click"),
        QStringLiteral("MainMenu.mnuCommissionsPayOut_Click"),
        QStringLiteral("MainMenu.mnuCommissionsReceivePayment_Click"),
        QStringLiteral("MainMenu.mnuSalesNewOrder_Click"), QStringLiteral("RptAdd.FormActivate"),
        QStringLiteral("RptAdd.FormLoad"), QStringLiteral("RptAdd.OkAddClick"),
        QStringLiteral("RptLst.AddRecordClick"), QStringLiteral("RptLst.CloseForm"),
        QStringLiteral("RptLst.DeleteRecordClick"), QStringLiteral("RptLst.FormLoad"),
        QStringLiteral("RptLst.ModifyButtonClick"), QStringLiteral("RptLst.cmdReportClick"),
        QStringLiteral("frmCustomerAdd.cmdOrderDelete_Click"), QStringLiteral("frmCustomerAdd.cmdOrderEdit_Click"),
        QStringLiteral("frmCustomerAdd.cmdOrderNew_Click"), QStringLiteral("frmSQL.Form_Load"),
        QStringLiteral("frmSQL.cmdClose_Click"),
    };
    return procedure.startsWith(QLatin1String("tplLst.")) || listed.contains(procedure);
}

QString errorBoxText(const QString& procedure, long number, const QString& source, const QString& description)
{
    const QString numberLine = usesNumberLineWithoutColon(procedure) ? QStringLiteral("Error Number  ")
                                                                     : QStringLiteral("Error Number:  ");
    return QStringLiteral("Error Occurred in Procedure:  ") + procedure + CR + numberLine + QString::number(number)
        + CR + QStringLiteral("Error Source:  ") + source + CR + QStringLiteral("Error Description:  ")
        + description;
}

void ShowErrorBox(const QString& procedure, const AppError& error, const QString& extraLines)
{
    QString text = errorBoxText(procedure, error.number(), error.source(), error.description());
    if (!extraLines.isEmpty()) { text += CR + extraLines; }
    ShowMessage(text, MsgButtons::OKOnly);
}

void ShowErrorBox(const QString& procedure, const std::exception& error)
{
    if (const auto* app = dynamic_cast<const AppError*>(&error)) {
        ShowErrorBox(procedure, *app);
        return;
    }
    ShowMessage(errorBoxText(procedure, 0, QStringLiteral("Quenzar"), QString::fromLocal8Bit(error.what())),
                MsgButtons::OKOnly);
}
