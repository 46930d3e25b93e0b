#include "import/MemberBatch.h"

#include "import/DataObject.h"
#include "platform/dao/Counter.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"

#include <QtCore/QStringList>

namespace qximport {

namespace {

const QString kSelectList =
    QStringLiteral("SELECT tmpMembers.Title, tmpMembers.First, tmpMembers.Middle, tmpMembers.Last, tmpMembers.Suffix");

const char* const kDirectoryColumns[] = {
    "AcctNum", "AddressNum", "Title", "First", "Middle", "Last", "Suffix", "TitleSpouse", "Spouse", "HomePhone",
    "Mobile", "Pager", "WorkPhone", "WorkExt", "Church", "Status", "Category", "Select", "NSF", "DateEnter",
    "Letter1", "Letter2", "Attn1", "Attn2", "Type", "Preferred", "Gender", "MartialStatus", "Employer", "LabelName",
    "DOB", "Annv", "Joined", "Baptized", "BaptizedDate", "AddressOwner", "Age Group", "Parent", "HouseNum",
    "HouseHeadAcctNum", "EmailAddress", "DeceasedDate", "PreAssignedEnvelopeNum", "ReceiveNewsletter", "MaidenName",
    "StatusComments", "LetterWinners", "CurrentParent", "CurrentStaff", "ContactName", "ContactPhone",
    "PersonMarried", "MarriedAlumni", "GradYear_M", "GradYear_F", "Constituent", "ImportBatchNum"};

QString directoryInsert()
{
    QStringList into, from;
    for (const char* c : kDirectoryColumns) {
        const QString name = QString::fromLatin1(c);
        const bool bracketInto = name == "First" || name == "Last" || name == "Select" || name == "Age Group";
        const bool bracketFrom = name == "Select" || name == "Age Group";
        into.append(bracketInto ? "[" + name + "]" : name);
        from.append("tmpMembers." + (bracketFrom ? "[" + name + "]" : name));
    }
    return "INSERT INTO Directory ( " + into.join(", ") + " ) SELECT " + from.join(", ") + " FROM tmpMembers;";
}

} // namespace

MemberBatch::MemberBatch(DataObject& data, QString currentUser)
    : m_db(data.database(QStringLiteral("dbMember"))), m_data(data), m_user(std::move(currentUser))
{
}

MemberBatch::~MemberBatch() = default;

QString MemberBatch::dataPath() const { return m_data.DBPath(); }

QString MemberBatch::checkSql(int check)
{
    switch (check) {
    case 1: return kSelectList + " From tmpMembers" + " WHERE (((Len(Trim(Format([First]))))=0));";
    case 2: return kSelectList + " From tmpMembers" + " WHERE (((Len(Trim(Format([Last]))))=0));";
    case 3:
        return kSelectList + ", Status.Status" + " FROM tmpMembers LEFT JOIN Status ON tmpMembers.Status = Status.Status"
               + " WHERE (((Len(Trim(Format([Status].[Status]))))=0));";
    case 4:
        return kSelectList + ", Category.Category"
               + " FROM tmpMembers LEFT JOIN Category ON tmpMembers.Category = Category.Category"
               + " WHERE (((Len(Trim(Format([Category].[Category]))))=0));";
    case 5:
        return kSelectList + ", tmpMembers.Type" + " From tmpMembers"
               + " WHERE (((Len(Trim(Format([Type]))))=0))  or (((tmpMembers.Type) Not In ('Person','Business')));";
    case 6:
        return kSelectList + ", tmpMembers.Gender" + " From tmpMembers"
               + " WHERE (((Len(Trim(Format([Gender]))))=0))  or (((tmpMembers.Gender) Not In ('Male','Female')));";
    case 7:
        return kSelectList + ", [Age Group].[Age Group]"
               + " FROM tmpMembers LEFT JOIN [Age Group] ON tmpMembers.[Age Group] = [Age Group].[Age Group]"
               + " WHERE (((Len(Trim(Format([tmpMembers].[Age Group]))))=0));";
    default: return QString();
    }
}

QString MemberBatch::reportFile(int check)
{
    static const char* const files[] = {"errfname.rpt", "errlname.rpt", "errstat.rpt", "errcat.rpt",
                                        "errtype.rpt",  "errgender.rpt", "erragegrp.rpt"};
    return check >= 1 && check <= CheckCount ? QString::fromLatin1(files[check - 1]) : QString();
}

QString MemberBatch::previewTitle(int check)
{
    static const char* const what[] = {"First Name", "Last Name", "Status", "Category", "Type", "Gender", "Age Group"};
    return check >= 1 && check <= CheckCount
               ? QStringLiteral("Brevane: %1 is Required").arg(QString::fromLatin1(what[check - 1]))
               : QString();
}

int MemberBatch::firstFailingCheck(std::shared_ptr<dao::Recordset>* rows) const
{
    for (int check = 1; check <= CheckCount; ++check) {
        auto rs = m_db->OpenRecordset(checkSql(check), dao::dbOpenSnapshot);
        if (!rs->EOF_()) {
            if (rows) { *rows = rs; }
            return check;
        }
    }
    return 0;
}

void MemberBatch::numberMembers(dao::Recordset& staged)
{
    if (onGetNextNum) { onGetNextNum(QStringLiteral("tmpMembers")); }
    dao::Transaction numbering(*m_db);
    for (staged.MoveFirst(); !staged.EOF_(); staged.MoveNext()) {
        ++m_nextNum;
        staged.Edit();
        staged.Fields(QStringLiteral("AcctNum")).setValue(qint64(m_nextNum));
        staged.Fields(QStringLiteral("AddressNum")).setValue(qint64(m_nextNum));
        staged.Fields(QStringLiteral("AddressOwner")).setValue(-1);
        staged.Update();
    }
    numbering.commit();
    if (onUpdateNextNum) { onUpdateNextNum(QStringLiteral("tmpMembers"), m_nextNum); }
    staged.MoveFirst();
}

long MemberBatch::run()
{
    std::shared_ptr<dao::Recordset> failed;
    if (const int check = firstFailingCheck(&failed)) {
        if (showReport) { showReport(check, failed); }
        MsgBox(QStringLiteral("You cannot complete the Member Import Process"), MsgButtons::Information,
               QStringLiteral("Require Info Missing:"));
        return 0;
    }
    auto staged = m_db->OpenRecordset(QStringLiteral("SELECT * FROM [tmpMembers]"));
    if (staged->EOF_()) { return 0; }
    numberMembers(*staged);
    staged->MoveLast();
    const BatchAnswer answer = askAcceptance ? askAcceptance(staged->RecordCount(), m_user) : BatchAnswer{};
    if (answer.ProcessStatus != QLatin1String("Accept")) { return 0; }
    const long batch = writeBatch(answer);
    MsgBox(QStringLiteral("The Import Process is Complete"), MsgButtons::Information, QStringLiteral("Update Complete"));
    return batch;
}

long MemberBatch::writeBatch(const BatchAnswer& answer)
{
    dao::Transaction transaction(*m_db);
    // The number after the greatest batch number, the batch's own until the
    // transaction ends: a second workstation's batch waits and numbers on.
    const qint64 next =
        m_db->DrawNumbers(dao::Counter::greatest(QStringLiteral("ImportBatches"), QStringLiteral("ImportBatchNum")));
    // The batch number is a 16-bit whole number.
    if (next > 32767) { raiseRuntimeError(RuntimeError::Overflow); }
    const long batch = static_cast<long>(next);
    m_db->Execute(QStringLiteral("INSERT INTO [ImportBatches] ([ImportBatchNum], [EnteredBy], [NumberofRecords], "
                                 "[ImportTable], [Notes]) VALUES (:batch, :user, :count, :importTable, :notes);"),
                  QVariantMap{{QStringLiteral("batch"), qint64(batch)},
                              {QStringLiteral("user"), m_user},
                              {QStringLiteral("count"), qint64(answer.RecordCount)},
                              {QStringLiteral("importTable"), QStringLiteral("tmpMembers")},
                              {QStringLiteral("notes"), answer.Notes}});
    m_db->Execute(QStringLiteral("UPDATE tmpMembers Set ImportBatchNum = :batch"),
                  QVariantMap{{QStringLiteral("batch"), qint64(batch)}});
    m_db->Execute(directoryInsert(), dao::dbFailOnError);
    m_db->Execute(
        QStringLiteral("INSERT INTO Address ( AddressNum, Name, HomePhone, Street1, Street2, POBox, City, State, "
                       "ZipCode, BadAddress, Country ) SELECT tmpMembers.AddressNum, "
                       "trim(IIf(Len(Trim(Format([LabelName])))=0,([Title] & ' ' & [First] & ' ' & [Last] & ' ' & "
                       "[Suffix]),[LabelName])) AS calcName, tmpMembers.HomePhone, tmpMembers.Street1, "
                       "tmpMembers.Street2, tmpMembers.POBox, tmpMembers.City, tmpMembers.State, "
                       "trim(tmpMembers.ZipCode), tmpMembers.BadAddress, tmpMembers.Country FROM tmpMembers;"),
        dao::dbFailOnError);
    transaction.commit();
    return batch;
}

} // namespace qximport
