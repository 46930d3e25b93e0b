#include "platform/dao/DaoError.h"

namespace dao {

QString engineDescription(long number)
{
    switch (number) {
    case Err::InvalidArgument: return QStringLiteral("Invalid argument.");
    case Err::CannotOpenFile: return QStringLiteral("Could not find file '%1'.");
    case Err::ObjectExists: return QStringLiteral("Table '%1' already exists.");
    case Err::RelationshipExists: return QStringLiteral("Object '%1' already exists.");
    case Err::UpdateWithoutEdit: return QStringLiteral("Update or CancelUpdate without AddNew or Edit.");
    case Err::NoCurrentRecord: return QStringLiteral("No current record.");
    case Err::DuplicateKey:
        return QStringLiteral("The changes you requested to the table were not successful because they would create "
                              "duplicate values in the index, primary key, or relationship. Change the data in the "
                              "field or fields that contain duplicate data, remove the index, or redefine the index "
                              "to permit duplicate entries and try again.");
    case Err::FileNotFound: return QStringLiteral("Could not find file '%1'.");
    case Err::NotUpdatable: return QStringLiteral("Cannot update. Database or object is read-only.");
    case Err::WorkgroupLogon:
        return QStringLiteral("Not a valid account name or password.");
    case Err::NoTransaction: return QStringLiteral("You tried to commit or rollback a transaction without first "
                                                   "beginning a transaction.");
    case Err::DamagedFile:
        return QStringLiteral("Cannot open database '%1'.  It may not be a database that your application "
                              "recognizes, or the file may be corrupt.");
    case Err::TooFewParameters: return QStringLiteral("Too few parameters. Expected %1.");
    case Err::SyntaxError: return QStringLiteral("Syntax error in query expression '%1'.");
    case Err::DeleteWithoutTable: return QStringLiteral("Specify the table containing the records you want to delete.");
    case Err::InsertSyntax: return QStringLiteral("Syntax error in INSERT INTO statement.");
    case Err::SelectSyntax:
        return QStringLiteral("The SELECT statement includes a reserved word or an argument name that is misspelled or "
                              "missing, or the punctuation is incorrect.");
    case Err::UpdateSyntax: return QStringLiteral("Syntax error in UPDATE statement.");
    case Err::NoSuchObject:
        return QStringLiteral("The database engine cannot find the input table or query '%1'.  Make "
                              "sure it exists and that its name is spelled correctly.");
    case Err::FieldTooSmall: return QStringLiteral("The field is too small to accept the amount of data you "
                                                   "attempted to add.  Try inserting or pasting less data.");
    case Err::OperationNotSupported: return QStringLiteral("Operation is not supported for this type of object.");
    case Err::RecordLocked: return QStringLiteral("Couldn't update; currently locked.");
    case Err::ItemNotFound: return QStringLiteral("Item not found in this collection.");
    case Err::PropertyNotFound: return QStringLiteral("Property not found.");
    case Err::FieldInRelation: return QStringLiteral("Can't delete a field that is part of an index or is needed "
                                                     "by the system.");
    case Err::IndexExists: return QStringLiteral("Index already exists.");
    case Err::FieldRequired: return QStringLiteral("The field '%1' cannot contain a Null value because the Required "
                                                   "property for this field is set to True.  Enter a value in this "
                                                   "field.");
    case Err::ValidationRule: return QStringLiteral("One or more values are prohibited by the validation rule set "
                                                    "for '%1'.");
    case Err::PropertyExists: return QStringLiteral("Cannot append. An object with that name already exists in "
                                                    "the collection.");
    case Err::ObjectClosed: return QStringLiteral("Object is invalid or no longer set.");
    case Err::DataTypeConversion: return QStringLiteral("Data type conversion error.");
    case Err::InvalidBookmark: return QStringLiteral("Not a valid bookmark.");
    case Err::FieldNotUpdatable: return QStringLiteral("Field cannot be updated.");
    case Err::RecordDeleted: return QStringLiteral("Record is deleted.");
    case Err::DataChanged:
        return QStringLiteral("The database engine stopped the process because you and another user are attempting to "
                              "change the same data at the same time.");
    case Err::HasRelatedRecords:
        return QStringLiteral("The record cannot be deleted or changed because table '%1' includes related records.");
    case Err::RelatedRecordRequired:
        return QStringLiteral("You cannot add or change a record because a related record is required in table '%1'.");
    case Err::DatabaseExists: return QStringLiteral("Database already exists.");
    case Err::InvalidOperation: return QStringLiteral("Invalid operation.");
    case Err::FieldDefinedTwice: return QStringLiteral("Cannot define field more than once.");
    case Err::InvalidFieldType: return QStringLiteral("Invalid field data type.");
    case Err::NoFieldDefined: return QStringLiteral("No field defined--cannot append TableDef or Index.");
    case Err::PrimaryKeyExists: return QStringLiteral("Primary key already exists.");
    case Err::InRelationship: return QStringLiteral("Cannot delete or change '%1'. It is part of one or more "
                                                    "relationships.");
    case Err::ZeroLengthString: return QStringLiteral("Field '%1' cannot be a zero-length string.");
    case Err::NotInAggregate:
        return QStringLiteral("You tried to execute a query that does not include the specified expression '%1' as "
                              "part of an aggregate function.");
    default: return QStringLiteral("Reserved error (%1); there is no message for this error.").arg(number);
    }
}

void raise(long number, const QString& arg)
{
    QString text = engineDescription(number);
    if (text.contains(QLatin1String("%1"))) { text = text.arg(arg); }
    throw AppError(number, QStringLiteral("DAO.Database"), text);
}

void raiseWith(long number, const QString& description)
{
    throw AppError(number, QStringLiteral("DAO.Database"), description);
}

long statementSyntaxError(const QString& keyword)
{
    const QString word = keyword.toUpper();
    if (word == QLatin1String("UPDATE")) { return Err::UpdateSyntax; }
    if (word == QLatin1String("INSERT")) { return Err::InsertSyntax; }
    if (word == QLatin1String("DELETE")) { return Err::DeleteWithoutTable; }
    if (word == QLatin1String("SELECT") || word == QLatin1String("WITH")) { return Err::SelectSyntax; }
    return 0;
}

} // namespace dao
