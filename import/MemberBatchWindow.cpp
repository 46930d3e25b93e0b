#include "import/MemberBatchWindow.h"

#include "import/DataObject.h"
#include "import/MemberBatch.h"
#include "import/frmAcceptBatch.h"
#include "platform/report/ReportEngine.h"

namespace qximport {

MemberBatchWindow::MemberBatchWindow(MemberBatch& batch, QWidget* owner)
{
    batch.showReport = [this, &batch](int check, std::shared_ptr<dao::Recordset> rows) {
        report::Application engine;
        auto rpt = engine.OpenReport(batch.dataPath() + MemberBatch::reportFile(check));
        rpt->Database().Tables().Item(1).SetPrivateData(3, std::move(rows));
        rpt->Preview(MemberBatch::previewTitle(check));
        m_report = rpt;
    };
    batch.askAcceptance = [owner](long count, const QString& enteredBy) {
        frmAcceptBatch dialog(owner);
        dialog.fill(count, enteredBy, QStringLiteral("tmpMembers"));
        dialog.exec();
        return BatchAnswer{dialog.ProcessStatus(), dialog.Notes(), dialog.RecordCount()};
    };
}

} // namespace qximport
