#pragma once
// The member batch as the import wizard runs it: the report of a failed check
// in the report engine's preview (kept while the preview is open), and the
// batch dialog "Accept Import Batch" over the wizard.

#include <memory>

class QWidget;

namespace report {
class Report;
}

namespace qximport {

class MemberBatch;

class MemberBatchWindow {
public:
    // Fills the batch's hooks; the batch and this object go together.
    MemberBatchWindow(MemberBatch& batch, QWidget* owner = nullptr);

    // The report of the last failed check, kept while its preview is open.
    std::shared_ptr<report::Report> lastReport() const { return m_report; }

private:
    std::shared_ptr<report::Report> m_report;
};

} // namespace qximport
