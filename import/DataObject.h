#pragma once
// The calling application's data object as the import library sees it: its
// databases read by member name ("dbData", "dbMember", ...) and the folder of
// its report files. The program hands in its global data object through
// clsDataObject; another calling application brings its own.

#include <QtCore/QString>
#include <memory>

namespace dao {
class Database;
}
class clsData;

namespace qximport {

class DataObject {
public:
    virtual ~DataObject() = default;
    // The open database the member names; raises 438 for a member the object
    // does not have.
    virtual std::shared_ptr<dao::Database> database(const QString& member) const = 0;
    // The folder of the caller's report files, ending in '/'.
    virtual QString DBPath() const = 0;
    // The workstation's location, which rows made here carry; 0 for a caller
    // that keeps none.
    virtual int LocationNum() const { return 0; }
};

// The program's global data object: "dbData", "dbSystem" and "dbContracts".
class clsDataObject : public DataObject {
public:
    explicit clsDataObject(std::shared_ptr<clsData> data) : m_data(std::move(data)) {}
    std::shared_ptr<dao::Database> database(const QString& member) const override;
    QString DBPath() const override;
    int LocationNum() const override;

private:
    std::shared_ptr<clsData> m_data;
};

// Raises the runtime's 438 ("Object doesn't support this property or method").
[[noreturn]] void raiseNoSuchMember(const QString& member);

} // namespace qximport
