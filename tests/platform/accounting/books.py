#!/usr/bin/python3
"""Makes and reads GnuCash books for the accounting tests, with GnuCash's own bindings.

  books.py make <path> <sqlite|xml>   reads a description of the book as JSON on
                                      standard input, writes the book and prints
                                      the list identifiers of what it made
  books.py read <path>                prints the book's transactions as JSON
  books.py documents <path>           prints the book's invoices and vendor bills as JSON
  books.py newer <path>               marks a SQLite book as written by a newer GnuCash
  books.py void <path> <guid>         voids the transaction in GnuCash
  books.py delete <path> <guid>       deletes the transaction in GnuCash
  books.py holder <path>              prints the process that holds the book's lock, if it runs, and
                                      the number of rows of a SQLite book's lock table
  books.py lockas <path> <host> <pid> locks the book as a process of another computer would
"""

import decimal
import json
import os
import sqlite3
import sys


def protocol_channel():
    # GnuCash prints to standard output as well; the answer goes alone.
    channel = os.fdopen(os.dup(1), "w", encoding="utf-8")
    os.dup2(2, 1)
    return channel


def make(path, backend, contents):
    from gnucash import Session, SessionOpenMode, Account, GncNumeric
    from gnucash.gnucash_business import Vendor, Customer, Employee, BillTerm
    from gnucash import gnucash_core_c as c

    scheme = "sqlite3" if backend == "sqlite" else "xml"
    session = Session()
    session.begin("%s://%s" % (scheme, path), SessionOpenMode.SESSION_NEW_OVERWRITE)
    book = session.book
    currency = book.get_table().lookup("CURRENCY", contents.get("currency", "USD"))
    made = {"accounts": {}, "vendors": {}, "customers": {}, "employees": {}}

    def add_accounts(parent, prefix, accounts):
        for a in accounts:
            account = Account(book)
            account.BeginEdit()
            account.SetName(a["name"])
            account.SetType(getattr(c, "ACCT_TYPE_" + a["type"]))
            commodity = book.get_table().lookup("CURRENCY", a["currency"]) if "currency" in a else currency
            account.SetCommodity(commodity)
            account.SetPlaceholder(a.get("placeholder", False))
            account.SetHidden(a.get("hidden", False))
            parent.append_child(account)
            account.CommitEdit()
            full = prefix + a["name"]
            made["accounts"][full] = account.GetGUID().to_string()
            add_accounts(account, full + ":", a.get("children", []))

    def fill_address(address, fields):
        for key, setter in (("name", "SetName"), ("addr1", "SetAddr1"), ("addr2", "SetAddr2"),
                            ("addr3", "SetAddr3"), ("addr4", "SetAddr4"), ("phone", "SetPhone"),
                            ("fax", "SetFax"), ("email", "SetEmail")):
            if key in fields:
                getattr(address, setter)(fields[key])

    add_accounts(book.get_root_account(), "", contents.get("accounts", []))
    for i, v in enumerate(contents.get("vendors", [])):
        vendor = Vendor(book, v.get("id", "V%03d" % (i + 1)), currency, v["name"])
        vendor.SetNotes(v.get("notes", ""))
        vendor.SetActive(v.get("active", True))
        fill_address(vendor.GetAddr(), v.get("address", {}))
        made["vendors"][v["name"]] = vendor.GetGUID().to_string()
    for i, x in enumerate(contents.get("customers", [])):
        customer = Customer(book, x.get("id", "C%03d" % (i + 1)), currency, x["name"])
        customer.SetActive(x.get("active", True))
        fill_address(customer.GetAddr(), x.get("address", {}))
        fill_address(customer.GetShipAddr(), x.get("ship", {}))
        made["customers"][x["name"]] = customer.GetGUID().to_string()
    for i, e in enumerate(contents.get("employees", [])):
        employee = Employee(book, e.get("id", "E%03d" % (i + 1)), currency, e.get("name", ""))
        employee.SetUsername(e["username"])
        employee.SetActive(e.get("active", True))
        made["employees"][e["username"]] = employee.GetGUID().to_string()
    for t in contents.get("terms", []):
        term = BillTerm(book)
        term.SetName(t["name"])
        term.SetType(c.GNC_TERM_TYPE_DAYS if t.get("type", "days") == "days" else c.GNC_TERM_TYPE_PROXIMO)
        term.SetDueDays(t.get("due", 0))
        term.SetDiscountDays(t.get("discountDays", 0))
        if "discount" in t:
            value = decimal.Decimal(t["discount"])
            term.SetDiscount(GncNumeric(int(value * 1000), 1000))
    add_documents(book, contents, currency)
    session.save()
    session.end()
    return made


def add_documents(book, contents, currency):
    """Vendor bills (the shop's purchase orders) and unposted customer invoices."""
    import datetime
    from gnucash import GncNumeric
    from gnucash.gnucash_business import Bill, Invoice, Entry

    def vendor_named(name):
        return next(v for v in book_objects(book, "gncVendor") if v.GetName() == name)

    def customer_named(name):
        return next(x for x in book_objects(book, "gncCustomer") if x.GetName() == name)

    def numeric(text):
        value = decimal.Decimal(text)
        return GncNumeric(int(value * 10000), 10000)

    for kind, owner_of in (("bills", vendor_named), ("invoices", customer_named)):
        for d in contents.get(kind, []):
            date = datetime.date.fromisoformat(d["date"])
            owner = owner_of(d["vendor"] if kind == "bills" else d["customer"])
            document = (Bill if kind == "bills" else Invoice)(book, d["id"], currency, owner, date)
            document.BeginEdit()
            document.SetNotes(d.get("notes", ""))
            if "billTo" in d:
                document.SetBillTo(customer_named(d["billTo"]))
            entered = datetime.datetime.now().replace(microsecond=0)
            for position, line in enumerate(d.get("lines", [])):
                entry = Entry(book, document, date)
                entry.SetDateEntered(entered + datetime.timedelta(seconds=position))
                entry.SetAction(line.get("action", ""))
                entry.SetDescription(line.get("description", ""))
                entry.SetQuantity(numeric(line.get("quantity", "1")))
                if kind == "bills":
                    entry.SetBillPrice(numeric(line.get("price", "0")))
                else:
                    entry.SetInvPrice(numeric(line.get("price", "0")))
            document.CommitEdit()


def book_objects(book, kind):
    from gnucash import Query
    from gnucash.gnucash_business import Vendor, Customer, Invoice
    wrap = {"gncVendor": Vendor, "gncCustomer": Customer, "gncInvoice": Invoice}[kind]
    query = Query()
    query.search_for(kind)
    query.set_book(book)
    try:
        return [wrap(instance=item) for item in query.run()]
    finally:
        query.destroy()


def documents(path):
    """Invoices and vendor bills as GnuCash holds them, read without the bridge."""
    from gnucash import Session, SessionOpenMode

    def fraction(value):
        num = value.num() if callable(value.num) else value.num
        denom = value.denom() if callable(value.denom) else value.denom
        return str(decimal.Decimal(num) / decimal.Decimal(denom))

    session = Session(path, SessionOpenMode.SESSION_READ_ONLY)
    try:
        out = []
        for d in book_objects(session.book, "gncInvoice"):
            customer = d.GetOwnerType() == 2
            posted = d.GetPostedAcc()
            out.append({
                "id": d.GetID(),
                "kind": "invoice" if customer else "bill",
                "owner": d.GetOwner().GetName(),
                "opened": d.GetDateOpened().strftime("%Y-%m-%d"),
                "posted": d.GetDatePosted().strftime("%Y-%m-%d") if d.IsPosted() else "",
                "postedTo": posted.GetName() if posted is not None else "",
                "billingId": d.GetBillingID() or "",
                "notes": d.GetNotes() or "",
                "total": fraction(d.GetTotal()),
                "lines": [{"action": e.GetAction() or "", "description": e.GetDescription() or "",
                           "quantity": fraction(e.GetQuantity()),
                           "price": fraction(e.GetInvPrice() if customer else e.GetBillPrice()),
                           "account": (e.GetInvAccount() if customer else e.GetBillAccount()).GetName()
                           if (e.GetInvAccount() if customer else e.GetBillAccount()) is not None else ""}
                          for e in d.GetEntries()],
            })
        return {"documents": sorted(out, key=lambda x: (x["kind"], x["id"]))}
    finally:
        session.end()


def file_notes(path):
    """The notes of a SQLite book's transactions as its file holds them: GnuCash's SQL backend does not load
    them into the transactions it gives the bindings."""
    if not open(path, "rb").read(16).startswith(b"SQLite format 3"):
        return None
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True, timeout=10)
    try:
        return dict(db.execute("SELECT obj_guid, string_val FROM slots WHERE name = 'notes'").fetchall())
    finally:
        db.close()


def read(path):
    from gnucash import Session, SessionOpenMode

    notes = file_notes(path)
    session = Session(path, SessionOpenMode.SESSION_READ_ONLY)
    try:
        book = session.book

        def full_name(account):
            names = []
            while account is not None and account.get_parent() is not None:
                names.append(account.GetName())
                account = account.get_parent()
            return ":".join(reversed(names))

        out = []
        seen = set()
        for account in book.get_root_account().get_descendants():
            for split in account.GetSplitList():
                tx = split.parent
                guid = tx.GetGUID().to_string()
                if guid in seen:
                    continue
                seen.add(guid)
                date = tx.GetDate()
                out.append({
                    "guid": guid,
                    "date": date.strftime("%Y-%m-%d"),
                    "num": tx.GetNum(),
                    "description": tx.GetDescription(),
                    "notes": (notes.get(guid) if notes is not None else tx.GetNotes()) or "",
                    "currency": tx.GetCurrency().get_mnemonic(),
                    "balanced": bool(tx.IsBalanced()),
                    "splits": [{
                        "account": full_name(s.GetAccount()),
                        "value": str(decimal.Decimal(s.GetValue().num()) / decimal.Decimal(s.GetValue().denom())),
                        "amount": str(decimal.Decimal(s.GetAmount().num()) / decimal.Decimal(s.GetAmount().denom())),
                        "memo": s.GetMemo() or "",
                        "action": s.GetAction() or "",
                    } for s in tx.GetSplitList()],
                })
        return {"transactions": sorted(out, key=lambda t: (t["date"], t["description"], t["guid"]))}
    finally:
        session.end()


def change(path, guid_text, voiding):
    """Voids or deletes a transaction as a person does in GnuCash."""
    from gnucash import Session, SessionOpenMode, GUID
    from gnucash.gnucash_core import GUIDString
    session = Session(path, SessionOpenMode.SESSION_NORMAL_OPEN)
    try:
        guid = GUID()
        GUIDString(guid_text, guid.get_instance())
        tx = guid.TransLookup(session.book)
        if voiding:
            tx.Void("Voided in the test")
        else:
            tx.BeginEdit()
            tx.Destroy()
            tx.CommitEdit()
        session.save()
    finally:
        session.end()
    return {}


def holder(path):
    """The process of this computer that holds the book's lock, while it runs (0 when none does), and the rows of a
    SQLite book's lock table, whoever left them."""
    pid = 0
    rows = []
    if open(path, "rb").read(16).startswith(b"SQLite format 3"):
        db = sqlite3.connect("file:%s?mode=ro" % path, uri=True, timeout=10)
        try:
            rows = db.execute("SELECT pid FROM gnclock").fetchall()
        finally:
            db.close()
        pid = int(rows[0][0]) if rows else 0
    elif os.path.exists(path + ".LCK"):
        target = os.path.realpath(path + ".LCK")
        for entry in filter(str.isdigit, os.listdir("/proc")):
            try:
                if any(os.readlink("/proc/%s/fd/%s" % (entry, fd)) == target for fd in os.listdir("/proc/%s/fd" % entry)):
                    pid = int(entry)
            except OSError:
                continue
    try:
        state = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()[0] if pid else "X"
    except OSError:
        state = "X"
    return {"pid": pid if state not in ("Z", "X") else 0, "lockRows": len(rows)}


def lock_as(path, host, pid):
    if open(path, "rb").read(16).startswith(b"SQLite format 3"):
        db = sqlite3.connect(path, timeout=10)
        db.execute("INSERT INTO gnclock (hostname, pid) VALUES (?, ?)", (host, int(pid)))
        db.commit()
        db.close()
    else:
        with open(path + ".LCK", "w") as f:
            f.write("%s\n%s\n" % (host, pid))
    return {}


def main():
    channel = protocol_channel()
    command, path = sys.argv[1], sys.argv[2]
    if command == "make":
        answer = make(path, sys.argv[3], json.loads(sys.stdin.read()))
    elif command == "read":
        answer = read(path)
    elif command == "documents":
        answer = documents(path)
    elif command in ("void", "delete"):
        answer = change(path, sys.argv[3], command == "void")
    elif command == "lockas":
        answer = lock_as(path, sys.argv[3], sys.argv[4])
    elif command == "holder":
        answer = holder(path)
    elif command == "newer":
        db = sqlite3.connect(path)
        db.execute("UPDATE versions SET table_version = table_version + 1000000 WHERE table_name = 'Gnucash-Resave'")
        db.commit()
        db.close()
        answer = {}
    else:
        raise SystemExit("unknown command " + command)
    channel.write(json.dumps(answer))
    channel.close()


if __name__ == "__main__":
    main()
