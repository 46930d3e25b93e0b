#pragma once
// The database engine's errors: each keeps the engine's number and description
// so that callers (and the messages they show) can tell them apart.

#include "platform/runtime/AppError.h"

namespace dao {

namespace Err {
constexpr long ReservedError = 3000;
constexpr long CannotOpenFile = 3004;       // the engine names "file not found" 3024
constexpr long NoCurrentRecord = 3021;
constexpr long DuplicateKey = 3022;
constexpr long FileNotFound = 3024;
constexpr long WorkgroupLogon = 3029;        // not a valid account name or password
constexpr long DamagedFile = 3049;
constexpr long RecordLocked = 3260;
constexpr long NotUpdatable = 3027;
constexpr long UpdateWithoutEdit = 3020;
constexpr long ObjectExists = 3010;           // table already exists
constexpr long NoSuchObject = 3078;           // cannot find the input table or query
constexpr long ItemNotFound = 3265;
constexpr long PropertyNotFound = 3270;
constexpr long PropertyExists = 3367;
constexpr long FieldRequired = 3314;
constexpr long ValidationRule = 3317;
constexpr long DataTypeConversion = 3421;
constexpr long SyntaxError = 3075;            // in an expression (a criterion, a filter, a date)
constexpr long DeleteWithoutTable = 3128;     // DELETE over a join names no table; a DELETE that does not read
constexpr long InsertSyntax = 3134;
constexpr long SelectSyntax = 3141;
constexpr long UpdateSyntax = 3144;
constexpr long TooFewParameters = 3061;
constexpr long FieldTooSmall = 3163;
constexpr long NoTransaction = 3034;
constexpr long OperationNotSupported = 3251;
constexpr long IndexExists = 3284;
constexpr long FieldInRelation = 3280;
constexpr long CannotDeleteFieldInIndex = 3280;
constexpr long RelationshipExists = 3012;
constexpr long InvalidArgument = 3001;
constexpr long ObjectClosed = 3420;
constexpr long InvalidBookmark = 3159;
constexpr long FieldNotUpdatable = 3164;
constexpr long RecordDeleted = 3167;
constexpr long DataChanged = 3197;           // another session changed the row since it was read
constexpr long HasRelatedRecords = 3200;     // a row deleted or its key changed while another table's rows refer to it
constexpr long RelatedRecordRequired = 3201; // a row added or changed that refers to a row another table lacks
constexpr long DatabaseExists = 3204;
constexpr long InvalidOperation = 3219;
// Schema definitions.
constexpr long FieldDefinedTwice = 3191;     // a field of that name is already there
constexpr long InvalidFieldType = 3259;
constexpr long NoFieldDefined = 3264;
constexpr long PrimaryKeyExists = 3283;
constexpr long InRelationship = 3303;
constexpr long ZeroLengthString = 3315;
constexpr long NotInAggregate = 3122;       // a field beside an aggregate, neither grouped nor aggregated
}

// The engine's description of an error number ("Item not found in this collection.", ...).
QString engineDescription(long number);

// Raises an engine error with its own description, with %1 in the description
// filled by `arg` where the engine names an object.
[[noreturn]] void raise(long number, const QString& arg = QString());
// Raises an engine error with a description of the caller's (for SQLite errors
// the engine has no number of its own for).
[[noreturn]] void raiseWith(long number, const QString& description);

// The statement's own number for a syntax error in a statement that starts
// with `keyword` (UPDATE, INSERT, DELETE, SELECT); 0 for any other.
long statementSyntaxError(const QString& keyword);

} // namespace dao
