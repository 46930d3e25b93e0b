#pragma once
// Text helpers shared by the whole program: delimited fields, counting, finding
// and replacing, quoting for comma-separated files. Comparisons are exact
// (case-sensitive); positions are 1-based, -1 meaning "not there".

#include <QtCore/QString>
#include <optional>

namespace funcString {

// Field `index` (from 0; negative counts from the end, -1 the last) of a text
// cut at `delimiter`; empty text when there is no such field. With
// `collapseFirst` the text's runs of spaces are collapsed first.
QString GetField(const QString& text, const QString& delimiter, int index, bool collapseFirst);
// Occurrences of `find`, overlapping ones included ("aaa" holds "aa" twice).
qint32 CountOccurrences(const QString& text, const QString& find);
// Replaces every match (occurrence 0) or only the match counted `occurrence`
// from 0 (occurrence 1 is the second match); matches do not overlap.
QString ReplaceText(const QString& text, const QString& find, const QString& replacement, int occurrence);
// The position of the n-th non-overlapping occurrence, or -1.
qint32 FindNth(const QString& text, const QString& find, int n);
// quote + text with each quote doubled + quote: it's -> 'it''s'.
QString QuoteText(const QString& text, QChar quote);
// The reverse of QuoteText for a text that begins and ends with the quote;
// any other text comes back unchanged.
QString UnquoteText(const QString& text, QChar quote);
// Trims spaces at both ends and reduces each inner run of spaces to one.
// Only the space counts; tabs stay.
QString CollapseSpaces(const QString& text);

// Why a text can be neither stored in a field nor searched for, in words
// that begin "holds ...": a NUL character, or half of a character (a lone
// UTF-16 surrogate, which no file or statement can carry and which would be
// stored as "?"); nothing for a text that can be stored.
std::optional<QString> UnstorableTextReason(const QString& text);
// Raises run-time error 5 with that reason when there is one.
void RejectUnstorableText(const QString& text);
// The text as a message shows it: its first `maximum` characters, followed by
// "..." when it is longer.
QString ShortenedForMessage(const QString& text, int maximum = 80);

} // namespace funcString
