#include "core/controls/ContactBoxes.h"

#include "core/controls/BoundBox.h"
#include "core/controls/BoxEvents.h"
#include "core/controls/GridCombo.h"
#include "core/controls/modPhoneCheck.h"

#include <QtWidgets/QLineEdit>

const char* const kStateListSql = "SELECT StateCode, Name FROM [tlkpState] ORDER BY [Name]";

void ContactBoxes::makeContactBoxes(QWidget* page, const Options& options)
{
    const auto box = [page](const char* field, const char* name, int length) {
        return textBox(page, field, name, length);
    };
    txtAddress1 = box("Address1", "txtAddress1", options.textLength);
    txtAddress2 = box("Address2", "txtAddress2", options.textLength);
    txtCity = box("City", "txtCity", options.textLength);
    cboState = options.stateByName ? lookupCombo(page, "StateCode", options.stateBox)
                                   : boundTo(new GridCombo(page), "StateCode", options.stateBox);
    txtZipCode = box("ZipCode", "txtZipCode", options.zipLength);
    txtMainPhone = box("MainPhone", "txtMainPhone", options.phoneLength);
    txtAltPhone = box("AltPhone", "txtAltPhone", options.phoneLength);
    txtFaxPhone = box("FaxPhone", "txtFaxPhone", options.phoneLength);
    if (options.email) { txtEmailAddress = box("EmailAddress", "txtEmailAddress", options.textLength); }

    if (options.typingRules) {
        for (QLineEdit* phone : {txtMainPhone, txtAltPhone, txtFaxPhone}) { attachPhoneBox(phone); }
        BoxEvents::restrictKeys(txtZipCode, BoxEvents::kZipCodeKeys);
    }
}
