#include "import/Import.h"

#include "core/clsData.h"
#include "import/DataObject.h"
#include "import/frmImportData.h"

namespace qximport {

Import::Import(QObject* parent) : QObject(parent) {}

Import::~Import() = default;

frmImportData* Import::OpenImportModule()
{
    auto* window = new frmImportData;
    m_window = window;
    connect(window, &frmImportData::GetNextNum, this, &Import::ofrmImportData_GetNextNum, Qt::DirectConnection);
    connect(window, &frmImportData::UpdateNextNum, this, &Import::ofrmImportData_UpdateNextNum, Qt::DirectConnection);
    window->setCallingApp(m_callingApp);
    window->setCurrentUser(m_currentUser);
    window->setData(m_data);
    window->Form_Load();
    window->showMaximized();
    return window;
}

void Import::setNextNum(long lNextNum)
{
    m_nextNum = lNextNum;
    if (m_window) { m_window->setNextNum(lNextNum); }
}

frmImportData* openQuenzarImport()
{
    Import import;
    import.setCallingApp(QStringLiteral("Quenzar"));
    import.setclsData(std::make_shared<clsDataObject>(gclsData));
    return import.OpenImportModule();
}

} // namespace qximport
