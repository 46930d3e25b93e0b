#!/usr/bin/python3
"""The bare side of the check-posting benchmark, over GnuCash's own bindings.

  gnucash_checks.py make <path> <sqlite|xml>
      writes a book with a checking account, an installer expense account and
      an installer vendor, and prints their GUIDs as JSON
  gnucash_checks.py post <path> <bank> <expense> <vendor> <count>
      opens the book and writes <count> checks as the accounting link writes
      them: dated, numbered "To Print", payable to the vendor, with the memo on
      the bank's split; then ends the session (an XML book is written then)
"""

import json
import os
import sys


def quiet():
    channel = os.fdopen(os.dup(1), "w", encoding="utf-8")
    os.dup2(2, 1)
    return channel


def make(path, backend):
    from gnucash import Session, SessionOpenMode, Account
    from gnucash.gnucash_business import Vendor
    from gnucash import gnucash_core_c as c
    session = Session()
    session.begin("%s://%s" % ("sqlite3" if backend == "sqlite" else "xml", path),
                  SessionOpenMode.SESSION_NEW_OVERWRITE)
    book = session.book
    usd = book.get_table().lookup("CURRENCY", "USD")
    made = {}
    for name, kind in (("Checking", c.ACCT_TYPE_BANK), ("Installer Payouts", c.ACCT_TYPE_EXPENSE)):
        account = Account(book)
        account.BeginEdit()
        account.SetName(name)
        account.SetType(kind)
        account.SetCommodity(usd)
        book.get_root_account().append_child(account)
        account.CommitEdit()
        made[name] = account.GetGUID().to_string()
    made["vendor"] = Vendor(book, "I-100", usd, "Ace Dish Installs").GetGUID().to_string()
    session.save()
    session.end()
    return made


def post(path, bank_id, expense_id, vendor_id, count):
    from gnucash import Session, SessionOpenMode, Transaction, Split, GncNumeric, GUID
    from gnucash.gnucash_core import GUIDString

    def guid(text):
        g = GUID()
        GUIDString(text, g.get_instance())
        return g

    session = Session(path, SessionOpenMode.SESSION_NORMAL_OPEN)
    book = session.book
    bank = guid(bank_id).AccountLookup(book)
    expense = guid(expense_id).AccountLookup(book)
    vendor = book.VendorLookup(guid(vendor_id))
    currency = bank.GetCommodity()
    for i in range(count):
        tx = Transaction(book)
        tx.BeginEdit()
        tx.SetCurrency(currency)
        tx.SetDate(14, 3, 2024)
        tx.SetDescription(vendor.GetName())
        tx.SetNum("To Print")
        split = Split(book)
        split.SetParent(tx)
        split.SetAccount(bank)
        split.SetMemo("Installs ending 03/10/2024")
        split.SetValue(GncNumeric(-(12345 + i), 100))
        split.SetAmount(GncNumeric(-(12345 + i), 100))
        split = Split(book)
        split.SetParent(tx)
        split.SetAccount(expense)
        split.SetValue(GncNumeric(12345 + i, 100))
        split.SetAmount(GncNumeric(12345 + i, 100))
        tx.CommitEdit()
    # A SQLite book holds each transaction once committed; an XML book is
    # written whole.
    with open(path, "rb") as f:
        if not f.read(16).startswith(b"SQLite format 3"):
            session.save()
    session.end()
    return {}


def main():
    channel = quiet()
    if sys.argv[1] == "make":
        answer = make(sys.argv[2], sys.argv[3])
    else:
        answer = post(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5], int(sys.argv[6]))
    channel.write(json.dumps(answer))
    channel.close()


if __name__ == "__main__":
    main()
