#pragma once
// Where the mail-merge data file is written before a merge document opens in
// the word processor: one file for every document, which the documents name
// as their data source. The setting "Documents/MailMergeDataFile" names it;
// without one it is "SlsDocs.txt" in the workstation's own mail-merge
// documents folder, else in the shared folder of a shop on its server, else
// in the home folder (never in a data folder).

#include <QtCore/QString>

QString mailMergeDataFile();
