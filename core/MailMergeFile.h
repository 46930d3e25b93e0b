#pragma once
// Where the mail-merge data file is written before a merge document opens in
// the word processor: one file for every document, which the documents name
// as their data source. The setting "Documents/MailMergeDataFile" names it;
// without one it is "SlsDocs.txt" in the mail-merge documents folder, or in
// the home folder when no documents folder is set.

#include <QtCore/QString>

QString mailMergeDataFile();
