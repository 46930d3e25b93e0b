#include "core/Globals.h"

#include "core/Registry.h"
#include "core/clsData.h"

QString gsUserID;
UserRights gUserRights;
bool gbIncomePayout = false;
bool gbDeleteAuthority = false;
qint32 glSessionNum = 0;
QString gsDefaultAreaCode;
QString gsDefaultStateCode;
QString gsDefaultZipCode;

bool gbFilterActive = false;
QString gsFilteredForm;

QString gsDBType;
QString gsSystemDBPath;
QString gsImportLocation;
QString gsMailMergeFolder;
QString gsReportWriterPath;
QString gsQuickBooksFile;

qint16 giToolbarPosition = ToolbarPosition::None;
qint32 glRegistryRoot = HKEY_CURRENT_USER;
bool gbForceLocationDialog = false;
bool gbQBIntegrationDone = false;
bool gbLogFieldChanges = false;

void resetProgramState()
{
    gsUserID.clear();
    gUserRights = UserRights();
    gbIncomePayout = false;
    gbDeleteAuthority = false;
    glSessionNum = 0;
    gsDefaultAreaCode.clear();
    gsDefaultStateCode.clear();
    gsDefaultZipCode.clear();
    gbFilterActive = false;
    gsFilteredForm.clear();
    gsDBType.clear();
    gsSystemDBPath.clear();
    gsImportLocation.clear();
    gsMailMergeFolder.clear();
    gsReportWriterPath.clear();
    gsQuickBooksFile.clear();
    giToolbarPosition = ToolbarPosition::None;
    glRegistryRoot = HKEY_CURRENT_USER;
    gbForceLocationDialog = false;
    gbQBIntegrationDone = false;
    gbLogFieldChanges = false;
    forgetServerLogin();
}
