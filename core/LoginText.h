#pragma once
// The program takes the user IDs and passwords of its users in capitals, and
// a password without the double quote: at the login, in the first user's
// window, in the user maintenance and where the person who moves a folder
// to the shop's server chooses his password there. The same keys then give
// the same password everywhere, and on the shop's server (whose logins check
// the password of each person) a login's password is the text so taken.
// Not the server's own roles (the shop's owner): their passwords are the
// server's, taken as typed.

#include <QtCore/QString>

namespace loginText {

// A user ID as the program takes it.
QString userID(const QString& typed);
// A user's password as the program takes it.
QString password(const QString& typed);

} // namespace loginText
