#pragma once
// What every entry window offers its record-entry controller (clsDAOEntry) and
// its opener. The controller calls PostLoad, ValidateFields, PreSave, PostSave,
// PreDelete, PostDelete and AddNew; Delete, setSQLRecordset, Display and
// PushedButton serve the window and its opener.

#include <QtCore/QtGlobal>
#include <memory>

class QWidget;

namespace dao {
class Recordset;
}

class IDAOEntryForm {
public:
    virtual ~IDAOEntryForm() = default;

    // After the controls were blanked (new row) or filled (stored row); the
    // window declares its key columns and fills its extra controls. False
    // refuses the row.
    virtual bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) = 0;
    virtual bool ValidateFields() = 0;
    // First step of a save; anything but true ends it silently.
    virtual bool PreSave() = 0;
    // Inside the save's transaction, right before the row's INSERT or UPDATE:
    // checks against what is stored now, which no other workstation can change
    // until the save ends. Raises to refuse the save; asks nothing.
    virtual void CheckBeforeWrite() {}
    // After the row's INSERT or UPDATE (or a save that had nothing to write),
    // inside the save's transaction and before it commits: the window's own
    // writes that belong with the row, such as a stored total that follows it.
    // False undoes the save; the window has said why.
    virtual bool WriteWithRow() { return true; }
    // After a successful INSERT or UPDATE; the result is ignored.
    virtual bool PostSave() = 0;
    virtual bool PreDelete() = 0;
    virtual bool PostDelete() = 0;
    virtual bool Delete() = 0;
    virtual void setSQLRecordset(std::shared_ptr<dao::Recordset> rsIn) = 0;
    virtual void Display() = 0;
    virtual void AddNew() = 0;
    // The entry mode the opener sets before Display: 0 a new row, 1 a stored row.
    virtual qint16 PushedButton() const = 0;
    virtual void setPushedButton(qint16 mode) = 0;

    // The window itself, whose controls the controller binds.
    virtual QWidget* entryWindow() = 0;
};
