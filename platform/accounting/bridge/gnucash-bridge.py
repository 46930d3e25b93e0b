#!/usr/bin/python3
"""Carries out Quenzar's accounting requests on a GnuCash book.

Quenzar starts one bridge per accounting connection and talks to it over its
standard input and output: one JSON object per line each way, one answer for
every command, in order. Commands:

  {"op": "hello", "protocol": 1, "appID": ..., "appName": ...}
      checks that GnuCash's Python bindings load; answers the product name.
  {"op": "begin", "file": path-or-uri, "mode": n}
      opens the book (an empty name: the book GnuCash opened last) and keeps
      GnuCash's lock on it until "end"; answers the book's path and the notes
      of the locks it cleared ("clearedLocks").
  {"op": "requests", "set": {...}}
      performs a request set and answers its responses.
  {"op": "end"}
      writes what the book still holds in memory and releases the lock.
  {"op": "close"}
      ends the bridge.

A command that fails answers {"ok": false, "error": code, "description": text};
the requests of a set answer with their own status codes instead. When its
input ends, or a signal ends it, the bridge ends the session as "end" does,
so that a program that stops does not leave the book locked or unwritten.

A check added with a posting key ("ExternalGUID") carries the key in its
notes; "CheckQuery" finds checks by their keys in the book's file. An answer
that a check was added to a SQLite book comes only once the check was read
back from the file ("InFile"); an XML book holds it once it is saved, which
a check query does first.
"""

import decimal
import json
import os
import re
import signal
import sys
import time

PROTOCOL = 1
# The message versions every request of this bridge is read in.
SUPPORTED_VERSIONS = ["1.0", "1.1", "2.0", "3.0"]

# Status codes of the responses.
STATUS_OK = 0
# A query that found nothing: not an error.
STATUS_NO_MATCH = 1
STATUS_NUMBER_IN_USE = 3100
STATUS_INVALID_REQUEST = 3000
STATUS_INVALID_AMOUNT = 3020
STATUS_INVALID_REFERENCE = 3140
STATUS_DATE_LOCKED = 3170
STATUS_NOT_WRITTEN = 3180
# Another program kept the book busy beyond the bound: nothing was written.
STATUS_BOOK_BUSY = 3190
STATUS_NOT_SUPPORTED = 3250

SEVERITY = {STATUS_OK: "Info", STATUS_NO_MATCH: "Info"}

# Account kinds of the account records, in the SDK's order.
ACCOUNT_KIND = {
    "ACCOUNTS_PAYABLE": 0, "ACCOUNTS_RECEIVABLE": 1, "BANK": 2, "COST_OF_GOODS_SOLD": 3,
    "CREDIT_CARD": 4, "EQUITY": 5, "EXPENSE": 6, "FIXED_ASSET": 7, "INCOME": 8,
    "LONG_TERM_LIABILITY": 9, "OTHER_ASSET": 10, "OTHER_CURRENT_ASSET": 11,
    "OTHER_CURRENT_LIABILITY": 12, "OTHER_EXPENSE": 13, "OTHER_INCOME": 14, "NON_POSTING": 15,
}

ACTIVE_ONLY, INACTIVE_ONLY, ALL = 0, 1, 2

# ---- faults the tests inject -------------------------------------------------
#
# Set only by the tests: QUENZAR_TEST_BRIDGE_FAULT names one fault of this
# bridge as "point@n" or "point@n:seconds", n counting this bridge's checks
# from 1 (its saves for die-after-save). At die-before-check,
# die-after-commit, die-before-answer and die-after-save the bridge kills
# itself; at reader-before-commit another program reads the book for the
# seconds given (2 by default) from just before GnuCash commits the check.
# QUENZAR_TEST_BRIDGE_BUSY_SECONDS shortens how long a write waits for a
# busy book.


def parse_fault(text):
    match = re.fullmatch(r"([a-z-]+)@(\d+)(?::(\d+(?:\.\d+)?))?", text.strip())
    return (match.group(1), int(match.group(2)), float(match.group(3) or 2)) if match else None


FAULT = parse_fault(os.environ.get("QUENZAR_TEST_BRIDGE_FAULT", ""))
# How long a write waits for a SQLite book that another program keeps busy.
BUSY_SECONDS = int(os.environ.get("QUENZAR_TEST_BRIDGE_BUSY_SECONDS") or 20)
# How long opening the book again after a failed write may wait for it.
REOPEN_SECONDS = 20
counts = {"check": 0, "save": 0}
# A fault happens once, also when its check is tried again.
fired = []
readers = []


def test_fault(point, book=None):
    if FAULT is None or FAULT[0] != point or fired:
        return False
    if counts["save" if point == "die-after-save" else "check"] != FAULT[1]:
        return False
    fired.append(point)
    if point.startswith("die-"):
        sys.stderr.flush()
        os.kill(os.getpid(), signal.SIGKILL)
    if point == "reader-before-commit":
        import subprocess
        reader = subprocess.Popen([sys.executable, "-I", "-c", READER, book.path, str(FAULT[2])],
                                  stdout=subprocess.PIPE, text=True)
        reader.stdout.readline()
        readers.append(reader)
    return True


READER = """
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute('BEGIN')
db.execute('SELECT count(*) FROM transactions').fetchall()
print('reading', flush=True)
time.sleep(float(sys.argv[2]))
db.execute('COMMIT')
"""


gnucash = None
core = None


class CommandError(Exception):
    def __init__(self, code, description):
        Exception.__init__(self, description)
        self.code = code
        self.description = description


class Refused(Exception):
    """A request the book does not accept: answered with its status."""

    def __init__(self, status, message):
        Exception.__init__(self, message)
        self.status = status
        self.message = message


def load_bindings():
    global gnucash, core
    if gnucash is not None:
        return
    try:
        import gnucash as bindings
        from gnucash import gnucash_core_c
    except ImportError as error:
        raise CommandError("not_installed",
                           "GnuCash's Python bindings cannot be loaded (%s). Install the packages gnucash "
                           "and python3-gnucash." % error)
    gnucash = bindings
    core = gnucash_core_c


def product_name():
    from gnucash import _sw_core_utils
    return "GnuCash " + _sw_core_utils.gnc_version()


# ---- the book ---------------------------------------------------------------
#
# GnuCash lets one session at a time open a book and marks it with a lock: a
# row of the gnclock table in a SQLite book (the computer's name and the
# process), a file beside an XML book (name.LCK, which GnuCash keeps open and
# writes nothing into; the bridge writes its computer and process there). A
# lock whose holder is a process of this computer that has ended is cleared
# and noted; any other holder refuses the session with the holder named.
#
# A SQLite book is written at each change. When another program reads the
# file at the moment GnuCash commits, the commit fails and GnuCash's
# connection stays inside the failed transaction, so that nothing it writes
# afterwards reaches the file, and GnuCash says nothing. So every write is
# read back from the file by its own connection; a write that did not arrive
# ends the session (which drops what it held), opens the book again and is
# tried again, until a bound; then it is refused as not written. An XML book
# is written whole when the session saves it.

NOTE_PREFIX = "Quenzar posting "


def this_computer():
    import socket
    return socket.gethostname()


def process_alive(pid):
    """Whether a process of this computer runs under the number; an ended child not yet reaped has ended."""
    if not isinstance(pid, int) or pid <= 0:
        return False
    try:
        with open("/proc/%d/stat" % pid) as f:
            stat = f.read()
    except OSError:
        return False
    # The state follows the command name, which is in parentheses and may hold blanks.
    state = stat[stat.rfind(")") + 2:stat.rfind(")") + 3]
    return state not in ("Z", "X")


def program_name(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            command = f.read().replace(b"\0", b" ").decode("utf-8", "replace")
        if "gnucash-bridge" in command:
            return "Quenzar's accounting link"
        with open("/proc/%d/comm" % pid) as f:
            name = f.read().strip()
    except OSError:
        return "a program"
    return "GnuCash" if name.lower().startswith("gnucash") else name


def processes_holding(path):
    """The processes of this computer that hold the file open."""
    target = os.path.realpath(path)
    holders = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        folder = "/proc/%s/fd" % entry
        try:
            links = os.listdir(folder)
        except OSError:
            continue
        for link in links:
            try:
                if os.readlink(os.path.join(folder, link)) == target:
                    holders.append(int(entry))
                    break
            except OSError:
                continue
    return holders


class Holder:
    """Who holds a book's lock, as far as the lock tells."""

    def __init__(self, computer=None, pid=None, gone=False):
        self.computer = computer
        self.pid = pid
        self.gone = gone

    def here(self):
        return self.computer is not None and self.computer == this_computer()

    def stale(self):
        """Left by a process of this computer that has ended (or by this very bridge)."""
        return self.here() and (self.pid == os.getpid() or not process_alive(self.pid))

    def text(self):
        if self.here():
            return "%s (process %d) on this computer" % (program_name(self.pid), self.pid)
        if self.computer:
            return "a program on the computer %s (process %s)" % (self.computer, self.pid)
        return None


def file_uri(path, read_only=True):
    from urllib.parse import quote
    return "file:%s%s" % (quote(path), "?mode=ro" if read_only else "")


class FolderLock:
    """Keeps the bridges of this computer from clearing and taking one book's lock at the same time."""

    def __init__(self, folder):
        self.folder = folder or "."
        self.fd = None

    def __enter__(self):
        import fcntl
        try:
            self.fd = os.open(self.folder, os.O_RDONLY)
            fcntl.flock(self.fd, fcntl.LOCK_EX)
        except OSError:
            if self.fd is not None:
                os.close(self.fd)
            self.fd = None
        return self

    def __exit__(self, *exc):
        if self.fd is not None:
            import fcntl
            fcntl.flock(self.fd, fcntl.LOCK_UN)
            os.close(self.fd)


class Book:
    """One open GnuCash session and what the requests need of it."""

    def __init__(self, uri, path):
        self.uri = uri
        self.path = path
        self.session = None
        self.book = None
        self.unsaved = False
        self.xml = self.is_xml()
        # What was cleared to open the book, for the program's log.
        self.notes = []

    def is_xml(self):
        backend = self.uri.lower()
        if backend.startswith("xml://") or backend.startswith("file://"):
            return True
        if "://" in backend:
            return False
        with open(self.path, "rb") as f:
            head = f.read(16)
        return not head.startswith(b"SQLite format 3")

    # -- opening and the lock --

    def open(self):
        from gnucash import GnuCashBackendException
        # Opening a SQLite book also writes to it (GnuCash tries its database
        # library there), which meets the file busy while another program
        # writes: such a failure is tried again within the bound.
        transient = (core.ERR_SQL_BAD_DBI, core.ERR_SQL_DBI_UNTESTABLE, core.ERR_BACKEND_SERVER_ERR)
        deadline = time.monotonic() + BUSY_SECONDS
        cleared = False
        with FolderLock(os.path.dirname(self.path)):
            while True:
                try:
                    self.begin(deadline)
                    break
                except NotWhole as error:
                    if time.monotonic() >= deadline:
                        raise busy_error(self.path)
                    time.sleep(0.2)
                    continue
                except GnuCashBackendException as error:
                    first = error.errors[0] if error.errors else None
                    holder = self.lock_holder()
                    if first != core.ERR_BACKEND_LOCKED:
                        # A program that holds the book is why it did not open.
                        if holder.computer is not None and not holder.gone and not holder.stale():
                            raise in_use_error(self.path, holder)
                        if first in transient and time.monotonic() < deadline:
                            time.sleep(0.2)
                            continue
                        raise open_error(self.path, error.errors)
                    if holder.gone and time.monotonic() < deadline:
                        continue
                    if not holder.stale() or cleared:
                        raise in_use_error(self.path, holder)
                    self.clear_lock(holder)
                    cleared = True
            if self.xml:
                self.sign_lock()

    def begin(self, deadline):
        from gnucash import Session, SessionOpenMode
        if not self.xml:
            # Opening writes to the file too: not while another program reads it.
            self.wait_for_readers(deadline)
        session = Session()
        try:
            session.begin(self.uri, SessionOpenMode.SESSION_NORMAL_OPEN)
            session.load()
            if not self.xml and not self.loaded_whole(session.book):
                raise NotWhole(self.path)
        except Exception:
            for finish in (session.end, session.destroy):
                try:
                    finish()
                except Exception as error:
                    print("Taking down a session that did not open: %s" % error, file=sys.stderr)
            # A SQLite session that met the file busy half-way may keep its
            # connection inside a transaction, which keeps every program out
            # of the book until this bridge ends: then it ends.
            if not self.xml and self.locks_held():
                ending.append(True)
                raise CommandError("stuck", "GnuCash could not let go of the book %s after it failed to open it; "
                                            "the accounting link ends so that the book is free again. Try again."
                                   % self.path)
            if not self.xml:
                self.release_lock_row(max(1.0, deadline - time.monotonic()))
            raise
        self.session = session
        self.book = session.book

    def loaded_whole(self, book):
        """Whether the session holds every account the file holds. GnuCash reads a SQLite book table by table
        and says nothing when a read meets the file busy: the book then lacks what it could not read."""
        import sqlite3
        try:
            db = sqlite3.connect(file_uri(self.path), uri=True, timeout=5)
            try:
                guids = [g for (g,) in db.execute("SELECT guid FROM accounts")]
            finally:
                db.close()
        except sqlite3.Error:
            # The file cannot be read now: neither can it be told whole.
            return False
        for text in guids:
            guid = lookup_guid(text)
            if guid is not None and guid.AccountLookup(book) is None:
                return False
        return True

    def file_holds(self, table, text):
        """Whether the file has the row of the GUID in the table; None when the file cannot be read now."""
        import sqlite3
        if self.xml:
            return False
        try:
            db = sqlite3.connect(file_uri(self.path), uri=True, timeout=5)
            try:
                return db.execute("SELECT 1 FROM %s WHERE guid = ?" % table, (text.lower(),)).fetchone() is not None
            finally:
                db.close()
        except sqlite3.Error:
            return None

    def release_lock_row(self, timeout=None):
        """Takes this bridge's row out of the lock table of a SQLite book once its session is over: GnuCash leaves
        it there, and says nothing, when another program reads the file as the session ends."""
        import sqlite3
        try:
            # Read first: most sessions take their row away themselves, and a
            # write would wait on a program that only reads.
            db = sqlite3.connect(file_uri(self.path), uri=True, timeout=5)
            try:
                left = db.execute("SELECT 1 FROM gnclock WHERE hostname = ? AND pid = ?",
                                  (this_computer(), os.getpid())).fetchone() is not None
            finally:
                db.close()
        except sqlite3.Error:
            left = True
        if not left:
            return
        try:
            self.clear_lock(Holder(this_computer(), os.getpid()), BUSY_SECONDS if timeout is None else timeout)
        except sqlite3.Error as error:
            print("The lock on the GnuCash book %s could not be taken away: %s" % (self.path, error), file=sys.stderr)

    def locks_held(self):
        """Whether this process holds a lock on the book's file while none of its own connections is open."""
        try:
            inode = os.stat(self.path).st_ino
            with open("/proc/locks") as f:
                lines = f.readlines()
        except OSError:
            return False
        for line in lines:
            parts = line.replace("->", "").split()
            if len(parts) >= 6 and parts[1] == "POSIX" and parts[4] == str(os.getpid()) \
                    and parts[5].rsplit(":", 1)[-1] == str(inode):
                return True
        return False

    def lock_file(self):
        return self.path + ".LCK"

    def lock_holder(self):
        if self.xml:
            lock = self.lock_file()
            computer, pid = None, None
            try:
                with open(lock) as f:
                    lines = f.read().split("\n")
                if len(lines) >= 2 and lines[1].strip().isdigit():
                    computer, pid = lines[0].strip(), int(lines[1])
            except OSError:
                return Holder(gone=True)
            # GnuCash writes nothing into its lock file, but keeps it open.
            holding = [p for p in processes_holding(lock) if p != os.getpid()]
            if holding and (pid not in holding):
                return Holder(this_computer(), holding[0])
            return Holder(computer, pid)
        import sqlite3
        try:
            db = sqlite3.connect(file_uri(self.path), uri=True, timeout=5)
            try:
                rows = db.execute("SELECT hostname, pid FROM gnclock").fetchall()
            finally:
                db.close()
        except sqlite3.Error:
            return Holder()
        if not rows:
            return Holder(gone=True)
        return Holder(str(rows[0][0]), int(rows[0][1]))

    def clear_lock(self, holder, timeout=10):
        """Takes away the lock of an ended process of this computer, and only that one."""
        if self.xml:
            lock = self.lock_file()
            again = self.lock_holder()
            if again.gone or again.computer != holder.computer or again.pid != holder.pid:
                return
            if processes_holding(lock):
                return
            try:
                os.unlink(lock)
            except FileNotFoundError:
                return
        else:
            import sqlite3
            db = sqlite3.connect(file_uri(self.path, read_only=False), uri=True, timeout=timeout)
            try:
                db.execute("DELETE FROM gnclock WHERE hostname = ? AND pid = ?", (holder.computer, holder.pid))
                db.commit()
            finally:
                db.close()
        if holder.pid != os.getpid():
            note = ("Cleared the lock on the GnuCash book %s left by process %d of this computer, which has ended."
                    % (self.path, holder.pid))
            self.notes.append(note)
            print(note, file=sys.stderr)

    def sign_lock(self):
        """Writes this bridge's computer and process into GnuCash's lock file of an XML book."""
        try:
            with open(self.lock_file(), "w") as f:
                f.write("%s\n%d\n" % (this_computer(), os.getpid()))
        except OSError:
            pass

    # -- writing --

    def changed(self):
        """Marks a change. A SQL book holds it already (write() reads it back); an XML book is written when saved."""
        self.unsaved = True
        errors = self.session.pop_all_errors()
        if errors and self.xml:
            raise Refused(STATUS_NOT_WRITTEN, "GnuCash could not write the change: %s" % error_names(errors))
        if errors:
            print("GnuCash reported %s on a write; it is read back from the book." % error_names(errors),
                  file=sys.stderr)

    def write(self, make, shape_of, removable):
        """Makes a change: `make` answers its record, `shape_of(db, record)` says how much of it the file holds
        ("complete", "absent" or "partial"); a partial change is taken out of the file when `removable`."""
        if self.xml:
            record = make()
            self.unsaved = True
            return record
        deadline = time.monotonic() + BUSY_SECONDS
        while True:
            self.wait_for_readers(deadline)
            record = make()
            if self.shape(shape_of, record) == "complete":
                return record
            # GnuCash's commit met the file busy: what this session holds is
            # not in the file (or only part of it: GnuCash commits a
            # transaction's parts one by one), and no later write would
            # reach it. Ending the session drops it; the file then says what
            # was written, and what was written only in part is taken out.
            self.end_session()
            shape = self.shape(shape_of, record, max(1.0, deadline - time.monotonic()))
            if shape == "partial" and removable:
                self.remove_transaction(record["TxnID"], deadline)
                shape = self.shape(shape_of, record, max(1.0, deadline - time.monotonic()))
            given_up = shape == "absent" and time.monotonic() >= deadline
            try:
                self.reopen(time.monotonic() + max(BUSY_SECONDS, REOPEN_SECONDS))
            except CommandError:
                # The session is over; an answer the file gives still stands.
                if not (shape == "complete" or given_up):
                    raise
            if shape == "complete":
                return record
            if shape is None:
                # Written or not, only the file can tell, and another program
                # keeps it from being read: the program settles it later.
                raise CommandError("not_known", "Whether GnuCash wrote to the book %s cannot be read back: another "
                                                "program keeps the file locked." % self.path)
            if shape == "partial":
                raise CommandError("partial", "GnuCash wrote only part of a transaction (%s) to the book %s, and it "
                                              "could not be taken out again. Open the book in GnuCash and delete it "
                                              "there." % (record["TxnID"], self.path))
            if given_up:
                raise Refused(STATUS_BOOK_BUSY,
                              "The GnuCash book %s was kept busy by another program for more than %d seconds, so "
                              "nothing was written. Close the program that has the book open (GnuCash, a report or a "
                              "backup) and post again." % (self.path, BUSY_SECONDS))
            time.sleep(0.2)

    def shape(self, shape_of, record, timeout=1.0):
        """How much of the record the file holds; None when it cannot be read (a writer holds it)."""
        import sqlite3
        try:
            db = sqlite3.connect(file_uri(self.path), uri=True, timeout=timeout)
            try:
                return shape_of(db, record)
            finally:
                db.close()
        except sqlite3.Error:
            return None

    def remove_transaction(self, guid, deadline):
        """Takes the parts of a transaction that GnuCash wrote only in part out of the file, while no session
        holds the book."""
        import sqlite3
        try:
            db = sqlite3.connect(file_uri(self.path, read_only=False), uri=True,
                                 timeout=max(1.0, deadline - time.monotonic()), isolation_level=None)
            try:
                db.execute("BEGIN IMMEDIATE")
                parts = [guid] + [g for (g,) in db.execute("SELECT guid FROM splits WHERE tx_guid = ?", (guid,))]
                db.executemany("DELETE FROM slots WHERE obj_guid = ?", [(g,) for g in parts])
                db.execute("DELETE FROM splits WHERE tx_guid = ?", (guid,))
                db.execute("DELETE FROM transactions WHERE guid = ?", (guid,))
                db.execute("COMMIT")
            finally:
                db.close()
        except sqlite3.Error as error:
            print("The part of transaction %s written could not be taken out: %s" % (guid, error), file=sys.stderr)

    def wait_for_readers(self, deadline):
        """Waits, within the bound, until no other program reads the file, so that GnuCash's commit finds it free."""
        import sqlite3
        try:
            db = sqlite3.connect(file_uri(self.path, read_only=False), uri=True,
                                 timeout=max(0.0, deadline - time.monotonic()), isolation_level=None)
            try:
                db.execute("BEGIN EXCLUSIVE")
                db.execute("ROLLBACK")
            finally:
                db.close()
        except sqlite3.Error:
            # Still busy: the write meets it and is tried again.
            pass

    def end_session(self):
        try:
            self.session.end()
        except Exception as error:  # a failed transaction is dropped with the connection all the same
            print("Ending the session after a failed write: %s" % error, file=sys.stderr)
        self.session = None
        self.book = None

    def reopen(self, deadline):
        """Opens the book again after end_session, within the bound."""
        import sqlite3
        from gnucash import GnuCashBackendException
        while True:
            try:
                # The ended session could not take its own lock away; another
                # bridge of this computer opening the book waits meanwhile.
                with FolderLock(os.path.dirname(self.path)):
                    self.clear_lock(Holder(this_computer(), os.getpid()), max(1.0, deadline - time.monotonic()))
                    self.begin(deadline)
                return
            except NotWhole:
                if time.monotonic() >= deadline:
                    raise busy_error(self.path)
                time.sleep(0.2)
            except (sqlite3.Error, GnuCashBackendException) as error:
                if time.monotonic() >= deadline:
                    reason = error_names(error.errors) if isinstance(error, GnuCashBackendException) else str(error)
                    raise CommandError("open_failed", "GnuCash could not open the book %s again after a failed "
                                                      "write: %s" % (self.path, reason))
                time.sleep(0.2)

    def save(self):
        """Writes an XML book. GnuCash first copies the file to a backup named by the second, so a second
        save within the same second waits for the next one."""
        from gnucash import GnuCashBackendException
        for attempt in range(3):
            try:
                self.session.save()
                self.unsaved = False
                counts["save"] += 1
                test_fault("die-after-save")
                return
            except GnuCashBackendException as error:
                if core.ERR_FILEIO_BACKUP_ERROR in error.errors and attempt < 2:
                    time.sleep(1.05 - time.time() % 1)
                    continue
                raise Refused(STATUS_NOT_WRITTEN, "GnuCash could not write the book %s: %s"
                              % (self.path, error_names(error.errors)))

    def close(self):
        if self.session is None:
            return
        try:
            if self.unsaved and self.xml:
                self.save()
        finally:
            try:
                self.session.end()
            finally:
                self.session = None
                self.book = None
                if not self.xml:
                    self.release_lock_row()

    # -- checks as the file holds them --

    def file_checks(self, keys, memos):
        """The transactions of the file that carry one of the posting keys in their notes, or one of the memos."""
        transactions = self.xml_transactions() if self.xml else self.sqlite_transactions(keys, memos)
        found = []
        for tx in transactions:
            # Parts of a check that GnuCash wrote alone are no check.
            if len(tx["values"]) < 2 or sum(tx["values"]) != 0:
                continue
            key = next((k for k in keys if (NOTE_PREFIX + k) in tx["notes"]), None)
            if key is None and not any(m and m in tx["memos"] for m in memos):
                continue
            record = {"TxnID": tx["guid"], "TxnDate": tx["date"], "RefNumber": tx["num"],
                      "PayeeEntityRef": {"FullName": tx["description"]},
                      "Memo": next((m for m in tx["memos"] if m), ""),
                      "Amount": str(sum((v for v in tx["values"] if v > 0), decimal.Decimal(0))),
                      "IsVoided": tx["voided"]}
            if key is not None:
                record["ExternalGUID"] = key
            found.append(record)
        found.sort(key=lambda r: (r["TxnDate"], r["TxnID"]))
        return found

    def sqlite_transactions(self, keys, memos):
        import sqlite3
        db = sqlite3.connect(file_uri(self.path), uri=True, timeout=BUSY_SECONDS)
        try:
            guids = set()
            for key in keys:
                guids.update(g for (g,) in db.execute(
                    "SELECT obj_guid FROM slots WHERE name IN ('notes', 'void-former-notes') AND instr(string_val, ?) > 0",
                    (NOTE_PREFIX + key,)))
            for memo in memos:
                guids.update(g for (g,) in db.execute("SELECT tx_guid FROM splits WHERE memo = ?", (memo,)))
            out = []
            for guid in sorted(guids):
                row = db.execute("SELECT num, post_date, description FROM transactions WHERE guid = ?", (guid,)).fetchone()
                if row is None:
                    continue
                slots = dict(db.execute("SELECT name, string_val FROM slots WHERE obj_guid = ? AND name IN "
                                        "('notes', 'void-former-notes', 'void-reason')", (guid,)).fetchall())
                splits = db.execute("SELECT memo, value_num, value_denom FROM splits WHERE tx_guid = ?", (guid,)).fetchall()
                out.append({"guid": guid, "num": row[0] or "", "date": (row[1] or "")[:10], "description": row[2] or "",
                            "notes": (slots.get("notes") or "") + "\n" + (slots.get("void-former-notes") or ""),
                            "voided": "void-reason" in slots,
                            "memos": [s[0] or "" for s in splits],
                            "values": [decimal.Decimal(s[1]) / decimal.Decimal(s[2]) for s in splits]})
            return out
        finally:
            db.close()

    def xml_transactions(self):
        import gzip
        import xml.etree.ElementTree as ElementTree
        ns = {"trn": "http://www.gnucash.org/XML/trn", "split": "http://www.gnucash.org/XML/split",
              "slot": "http://www.gnucash.org/XML/slot", "ts": "http://www.gnucash.org/XML/ts"}
        with open(self.path, "rb") as f:
            compressed = f.read(2) == b"\x1f\x8b"
        stream = gzip.open(self.path, "rb") if compressed else open(self.path, "rb")
        out = []
        with stream:
            for _, element in ElementTree.iterparse(stream):
                if element.tag != "{http://www.gnucash.org/XML/gnc}transaction":
                    continue
                slots = {}
                for slot in element.findall("trn:slots/slot", ns):
                    slots[slot.findtext("slot:key", "", ns)] = slot.findtext("slot:value", "", ns)
                values = []
                for value in element.findall("trn:splits/trn:split/split:value", ns):
                    num, _, denom = (value.text or "0/1").partition("/")
                    values.append(decimal.Decimal(num) / decimal.Decimal(denom or "1"))
                out.append({"guid": element.findtext("trn:id", "", ns),
                            "num": element.findtext("trn:num", "", ns),
                            "date": element.findtext("trn:date-posted/ts:date", "", ns)[:10],
                            "description": element.findtext("trn:description", "", ns),
                            "notes": slots.get("notes", "") + "\n" + slots.get("void-former-notes", ""),
                            "voided": "void-reason" in slots,
                            "memos": [m.text or "" for m in element.findall("trn:splits/trn:split/split:memo", ns)],
                            "values": values})
                element.clear()
        return out


def transaction_shape(db, guid, splits_expected=None, notes=None):
    """How much of a transaction a SQLite book's file holds: "complete" (its row, its splits balanced, and the
    notes given), "absent" or "partial"."""
    row = db.execute("SELECT 1 FROM transactions WHERE guid = ?", (guid,)).fetchone()
    splits = db.execute("SELECT value_num, value_denom FROM splits WHERE tx_guid = ?", (guid,)).fetchall()
    kept = [v for (v,) in db.execute("SELECT string_val FROM slots WHERE obj_guid = ? AND name = 'notes'", (guid,))]
    if row is None and not splits and not kept:
        return "absent"
    whole = len(splits) == splits_expected if splits_expected is not None else len(splits) >= 2
    balanced = sum(decimal.Decimal(n) / decimal.Decimal(d) for n, d in splits) == 0
    if row is not None and whole and balanced and (notes is None or kept == [notes]):
        return "complete"
    return "partial"


def check_shape(db, record, request):
    key = request.get("ExternalGUID")
    return transaction_shape(db, record["TxnID"], 1 + len(request.get("ExpenseLineAdd") or []),
                             NOTE_PREFIX + key if key else None)


def journal_entry_shape(db, record, request):
    return transaction_shape(db, record["TxnID"], len(request.get("JournalLine") or []))


def invoice_shape(db, record, request):
    guid = record["TxnID"]
    row = db.execute("SELECT post_txn FROM invoices WHERE guid = ?", (guid,)).fetchone()
    entries = db.execute("SELECT COUNT(*) FROM entries WHERE invoice = ?", (guid,)).fetchone()[0]
    if row is None and entries == 0:
        return "absent"
    if row is not None and row[0] and entries == len(request.get("InvoiceLineAdd") or []) \
            and transaction_shape(db, row[0]) == "complete":
        return "complete"
    return "partial"


class NotWhole(Exception):
    """A session that did not read the whole book."""


def busy_error(path):
    return CommandError("busy", "The GnuCash book %s is busy: another program kept GnuCash from reading all of it for "
                                "more than %d seconds. Close the program that reads the book (GnuCash, a report or a "
                                "backup) and try again." % (path, BUSY_SECONDS))


def not_read_whole(book, what, list_id):
    """The refusal of a reference the file holds but the session does not: the book was not read whole."""
    return Refused(STATUS_BOOK_BUSY,
                   "The %s \"%s\" is in the GnuCash book %s, but another program kept GnuCash from reading all of the "
                   "book, so nothing was written. Close the program that reads the book and post again."
                   % (what, list_id, book.path))


def in_use_error(path, holder):
    who = holder.text()
    if who:
        return CommandError("locked", "The GnuCash book %s is in use by %s. Close it there and try again." % (path, who))
    return CommandError("locked", "The GnuCash book %s is in use: it is open in GnuCash or in another program, maybe on "
                                  "another computer. Close it there and try again. If no program has it open, open it "
                                  "in GnuCash, answer Open Anyway, and close GnuCash again." % path)


def error_names(errors):
    names = {getattr(core, n): n for n in dir(core) if n.startswith("ERR_")}
    return ", ".join(names.get(e, str(e)) for e in errors)


def open_error(path, errors):
    first = errors[0] if errors else None
    if first == core.ERR_BACKEND_LOCKED:
        return CommandError("locked", "The GnuCash book %s is in use: it is open in GnuCash or in another "
                                      "program. Close it there and try again." % path)
    if first in (core.ERR_FILEIO_FILE_NOT_FOUND, core.ERR_BACKEND_NO_SUCH_DB, core.ERR_BACKEND_BAD_URL):
        return CommandError("not_found", "The GnuCash book %s was not found." % path)
    if first in (core.ERR_SQL_DB_TOO_NEW, core.ERR_BACKEND_TOO_NEW):
        return CommandError("too_new", "The GnuCash book %s was written by a newer version of GnuCash than "
                                       "the one installed (%s); it cannot be changed safely here."
                                       % (path, product_name()))
    if first in (core.ERR_SQL_DB_TOO_OLD, core.ERR_FILEIO_FILE_TOO_OLD):
        return CommandError("too_old", "The GnuCash book %s was written by an old version of GnuCash. Open it "
                                       "in GnuCash and save it once." % path)
    if first in (core.ERR_FILEIO_FILE_EACCES, core.ERR_BACKEND_PERM, core.ERR_BACKEND_READONLY):
        return CommandError("no_access", "The GnuCash book %s cannot be opened for writing." % path)
    if first in (core.ERR_FILEIO_UNKNOWN_FILE_TYPE, core.ERR_FILEIO_PARSE_ERROR, core.ERR_BACKEND_NO_HANDLER,
                 core.ERR_FILEIO_FILE_EMPTY, core.ERR_BACKEND_DATA_CORRUPT):
        return CommandError("not_a_book", "The file %s is not a GnuCash book." % path)
    return CommandError("open_failed", "GnuCash could not open the book %s: %s" % (path, error_names(errors)))


def book_path(name):
    """The book a session opens: the name given, or the book GnuCash opened last."""
    name = name.strip()
    if not name:
        from gnucash import _sw_core_utils
        name = (_sw_core_utils.gnc_prefs_get_string("history", "file0") or "").strip()
        if not name:
            raise CommandError("no_book", "No GnuCash book is named, and GnuCash has not opened one yet.")
    if "://" in name:
        scheme, rest = name.split("://", 1)
        # Only books in files: a database server's address would carry its
        # password in the settings.
        if scheme not in ("file", "xml", "sqlite3") or not rest.startswith("/"):
            raise CommandError("not_a_book", "%s is not a GnuCash book in a file; name a SQLite or XML book."
                               % name.split("@")[-1])
        # A local book is known by its path, which is also the name shown.
        if not os.path.exists(rest):
            raise CommandError("not_found", "The GnuCash book %s was not found." % rest)
        return scheme + "://" + rest, rest
    path = os.path.abspath(os.path.expanduser(name))
    if not os.path.isfile(path):
        raise CommandError("not_found", "The GnuCash book %s was not found." % path)
    return path, path


# ---- records ----------------------------------------------------------------

def guid_text(entity):
    if hasattr(entity, "GetGUID"):
        return entity.GetGUID().to_string()
    # Invoices and bills have no GUID method in the bindings: read it with the engine's own function.
    instance = entity.get_instance()
    return engine_guid_text(int(getattr(instance, "this", instance)))


_engine = {}


def engine_library():
    """GnuCash's engine library, for what the bindings do not offer."""
    if not _engine:
        import ctypes
        path = next((line.split()[-1] for line in open("/proc/self/maps") if "libgnc-engine" in line), None)
        if path is None:
            raise Refused(STATUS_NOT_SUPPORTED, "GnuCash's engine library is not loaded.")
        lib = ctypes.CDLL(path)
        lib.qof_instance_get_guid.restype = ctypes.c_void_p
        lib.qof_instance_get_guid.argtypes = [ctypes.c_void_p]
        lib.guid_to_string_buff.restype = ctypes.c_char_p
        lib.guid_to_string_buff.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
        _engine.update({"ctypes": ctypes, "lib": lib})
    return _engine["ctypes"], _engine["lib"]


def engine_guid_text(pointer):
    ctypes, lib = engine_library()
    buffer = ctypes.create_string_buffer(core.GUID_ENCODING_LENGTH + 1)
    lib.guid_to_string_buff(lib.qof_instance_get_guid(pointer), buffer)
    return buffer.value.decode("ascii")


def lookup_guid(text):
    from gnucash import GUID
    from gnucash.gnucash_core import GUIDString
    guid = GUID()
    if not isinstance(text, str) or not re.fullmatch(r"[0-9a-fA-F]{32}", text):
        return None
    GUIDString(text.lower(), guid.get_instance())
    return guid


def put(record, name, value):
    """Sets an element when it holds something: absent elements are left out."""
    if value is None or value == "" or value == {} or value == []:
        return
    record[name] = value


def account_full_name(account):
    names = []
    while account is not None and account.GetType() != core.ACCT_TYPE_ROOT:
        names.append(account.GetName())
        account = account.get_parent()
    return ":".join(reversed(names))


def account_kind(account):
    kind = account.GetType()
    table = {
        core.ACCT_TYPE_BANK: "BANK",
        core.ACCT_TYPE_CASH: "OTHER_CURRENT_ASSET",
        core.ACCT_TYPE_ASSET: "OTHER_CURRENT_ASSET",
        core.ACCT_TYPE_STOCK: "OTHER_ASSET",
        core.ACCT_TYPE_MUTUAL: "OTHER_ASSET",
        core.ACCT_TYPE_CREDIT: "CREDIT_CARD",
        core.ACCT_TYPE_LIABILITY: "OTHER_CURRENT_LIABILITY",
        core.ACCT_TYPE_PAYABLE: "ACCOUNTS_PAYABLE",
        core.ACCT_TYPE_RECEIVABLE: "ACCOUNTS_RECEIVABLE",
        core.ACCT_TYPE_INCOME: "INCOME",
        core.ACCT_TYPE_EXPENSE: "EXPENSE",
        core.ACCT_TYPE_EQUITY: "EQUITY",
        core.ACCT_TYPE_TRADING: "NON_POSTING",
    }
    return ACCOUNT_KIND[table.get(kind, "NON_POSTING")]


def account_usable(account):
    """Whether a transaction may use the account: GnuCash hides some and keeps some as headings."""
    return not account.GetHidden() and not account.GetPlaceholder()


def account_ref(account):
    return {"ListID": guid_text(account), "FullName": account_full_name(account)}


def account_record(account):
    record = {
        "ListID": guid_text(account),
        "Name": account.GetName(),
        "FullName": account_full_name(account),
        "IsActive": account_usable(account),
        "Sublevel": account.get_current_depth() - 1,
        "AccountType": account_kind(account),
    }
    parent = account.get_parent()
    if parent is not None and parent.GetType() != core.ACCT_TYPE_ROOT:
        record["ParentRef"] = account_ref(parent)
    put(record, "AccountNumber", account.GetCode())
    put(record, "Desc", account.GetDescription())
    return record


US_CITY_LINE = re.compile(r"^(.*?),\s*([A-Za-z]{2})\s+(\d{5}(?:-\d{4})?)$")
US_CITY_STATE = re.compile(r"^(.*?),\s*([A-Za-z]{2})$")


def address_block(address):
    """GnuCash's four free lines as an address: lines 1 to 3, then the city line.

    A fourth line of the form "City, ST 12345" gives city, state and postal code;
    any other fourth line is the city."""
    block = {}
    put(block, "Addr1", address.GetAddr1())
    put(block, "Addr2", address.GetAddr2())
    put(block, "Addr3", address.GetAddr3())
    line4 = (address.GetAddr4() or "").strip()
    match = US_CITY_LINE.match(line4) or US_CITY_STATE.match(line4)
    if match:
        put(block, "City", match.group(1).strip())
        put(block, "State", match.group(2).upper())
        if match.re is US_CITY_LINE:
            put(block, "PostalCode", match.group(3))
    else:
        put(block, "City", line4)
    return block


def entity_ref(entity):
    return {"ListID": guid_text(entity), "FullName": entity.GetName()}


def vendor_record(vendor):
    address = vendor.GetAddr()
    notes = vendor.GetNotes() or ""
    record = {"ListID": guid_text(vendor), "Name": vendor.GetName(), "IsActive": bool(vendor.GetActive())}
    put(record, "CompanyName", vendor.GetName())
    put(record, "VendorAddress", address_block(address))
    put(record, "Phone", address.GetPhone())
    put(record, "Fax", address.GetFax())
    put(record, "Email", address.GetEmail())
    put(record, "Contact", address.GetName())
    put(record, "AccountNumber", vendor.GetID())
    # The vendor type is the first line of the vendor's notes.
    vendor_type = notes.splitlines()[0].strip() if notes.strip() else ""
    if vendor_type:
        record["VendorTypeRef"] = {"FullName": vendor_type}
    put(record, "Notes", notes)
    return record


def customer_record(customer):
    address = customer.GetAddr()
    record = {"ListID": guid_text(customer), "Name": customer.GetName(), "FullName": customer.GetName(),
              "IsActive": bool(customer.GetActive())}
    put(record, "CompanyName", customer.GetName())
    put(record, "BillAddress", address_block(address))
    put(record, "ShipAddress", address_block(customer.GetShipAddr()))
    # In the order of the customer record: phone, alternate phone (none in
    # GnuCash), fax, e-mail.
    put(record, "Phone", address.GetPhone())
    put(record, "Fax", address.GetFax())
    put(record, "Email", address.GetEmail())
    put(record, "Contact", address.GetName())
    put(record, "AccountNumber", customer.GetID())
    put(record, "Notes", customer.GetNotes())
    return record


def employee_record(employee):
    address = employee.GetAddr()
    name = (address.GetName() or "").strip() or employee.GetUsername()
    return {"ListID": guid_text(employee), "Initial": employee.GetUsername(), "IsActive": bool(employee.GetActive()),
            "SalesRepEntityRef": {"ListID": guid_text(employee), "FullName": name}}


def numeric_text(value):
    return str(decimal.Decimal(value.num()) / decimal.Decimal(value.denom()))


class BillTerms:
    """GnuCash's billing terms, read through the engine library itself.

    The bindings hand the list of billing terms over as objects of the wrong
    type, so the bridge reads each term with the engine's own functions."""

    def __init__(self):
        import ctypes
        path = next((line.split()[-1] for line in open("/proc/self/maps") if "libgnc-engine" in line), None)
        if path is None:
            raise Refused(STATUS_NOT_SUPPORTED, "GnuCash's engine library is not loaded.")
        self.ctypes = ctypes
        lib = ctypes.CDLL(path)

        class Numeric(ctypes.Structure):
            _fields_ = [("num", ctypes.c_int64), ("denom", ctypes.c_int64)]

        for name, result in (("gncBillTermGetName", ctypes.c_char_p), ("gncBillTermGetType", ctypes.c_int),
                             ("gncBillTermGetDueDays", ctypes.c_int), ("gncBillTermGetDiscountDays", ctypes.c_int),
                             ("gncBillTermGetCutoff", ctypes.c_int), ("gncBillTermGetInvisible", ctypes.c_int),
                             ("gncBillTermGetDiscount", Numeric), ("qof_instance_get_guid", ctypes.c_void_p)):
            function = getattr(lib, name)
            function.restype = result
            function.argtypes = [ctypes.c_void_p]
        lib.guid_to_string_buff.restype = ctypes.c_char_p
        lib.guid_to_string_buff.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
        self.lib = lib

    def records(self, book):
        return [self.record(int(term.this)) for term in core.gncBillTermGetTerms(book.get_instance())]

    def record(self, term):
        lib = self.lib
        buffer = self.ctypes.create_string_buffer(core.GUID_ENCODING_LENGTH + 1)
        lib.guid_to_string_buff(lib.qof_instance_get_guid(term), buffer)
        name = lib.gncBillTermGetName(term).decode("utf-8")
        terms = {"ListID": buffer.value.decode("ascii"), "Name": name,
                 "IsActive": not lib.gncBillTermGetInvisible(term)}
        discount = lib.gncBillTermGetDiscount(term)
        if discount.num != 0 and discount.denom > 0:
            terms["DiscountPct"] = str(decimal.Decimal(discount.num) / decimal.Decimal(discount.denom))
        if lib.gncBillTermGetType(term) == core.GNC_TERM_TYPE_DAYS:
            terms.update({"StdDueDays": lib.gncBillTermGetDueDays(term),
                          "StdDiscountDays": lib.gncBillTermGetDiscountDays(term)})
            return {"TermsKind": 0, "StandardTerms": terms}
        terms.update({"DayOfMonthDue": lib.gncBillTermGetDueDays(term),
                      "DiscountDayOfMonth": lib.gncBillTermGetDiscountDays(term),
                      "DueNextMonthDays": lib.gncBillTermGetCutoff(term)})
        return {"TermsKind": 1, "DateDrivenTerms": terms}


def query_objects(book, kind, wrap):
    from gnucash import Query
    query = Query()
    query.search_for(kind)
    query.set_book(book)
    try:
        return [wrap(instance=item) for item in query.run()]
    finally:
        query.destroy()


def wanted(active, status):
    if status == INACTIVE_ONLY:
        return not active
    if status == ACTIVE_ONLY:
        return active
    return True


# ---- requests -----------------------------------------------------------------

def active_status(request):
    status = request.get("ListFilter", {}).get("ActiveStatus", ALL)
    if status not in (ACTIVE_ONLY, INACTIVE_ONLY, ALL):
        raise Refused(STATUS_INVALID_REQUEST, "The active status %r is not one of 0, 1 and 2." % (status,))
    return status


def host_query(book, request):
    return {"ProductName": product_name(), "SupportedVersions": SUPPORTED_VERSIONS}


def preferences_query(book, request):
    return {"AccountingPreferences": {"IsUsingClassTracking": False,
                                      "IsUsingAccountNumbers": False}}


def account_query(book, request):
    status = active_status(request)
    accounts = book.book.get_root_account().get_descendants_sorted()
    return [r for r in (account_record(a) for a in accounts) if wanted(r["IsActive"], status)]


def vendor_query(book, request):
    from gnucash.gnucash_business import Vendor
    status = active_status(request)
    vendors = sorted(query_objects(book.book, "gncVendor", Vendor), key=lambda v: v.GetName().lower())
    return [vendor_record(v) for v in vendors if wanted(bool(v.GetActive()), status)]


def customer_query(book, request):
    from gnucash.gnucash_business import Customer
    status = active_status(request)
    customers = sorted(query_objects(book.book, "gncCustomer", Customer), key=lambda c: c.GetName().lower())
    return [customer_record(c) for c in customers if wanted(bool(c.GetActive()), status)]


def sales_rep_query(book, request):
    from gnucash.gnucash_business import Employee
    status = active_status(request)
    employees = sorted(query_objects(book.book, "gncEmployee", Employee), key=lambda e: e.GetUsername().lower())
    return [employee_record(e) for e in employees if wanted(bool(e.GetActive()), status)]


def terms_query(book, request):
    status = active_status(request)
    records = sorted(BillTerms().records(book.book),
                     key=lambda r: (r.get("StandardTerms") or r.get("DateDrivenTerms"))["Name"].lower())
    return [r for r in records if wanted((r.get("StandardTerms") or r.get("DateDrivenTerms"))["IsActive"], status)]


def empty_list(book, request):
    """Lists GnuCash keeps nothing for: classes, items and ship methods."""
    active_status(request)
    return []


def reference(request, name):
    ref = request.get(name)
    if not isinstance(ref, dict) or not isinstance(ref.get("ListID"), str):
        raise Refused(STATUS_INVALID_REQUEST, "The check has no %s." % name)
    return ref["ListID"]


def usable_account(book, list_id, what):
    guid = lookup_guid(list_id)
    account = guid.AccountLookup(book.book) if guid is not None else None
    if account is None:
        if guid is not None and book.file_holds("accounts", list_id) is not False:
            raise not_read_whole(book, what, list_id)
        raise Refused(STATUS_INVALID_REFERENCE,
                      "There is an invalid reference to the %s \"%s\": the book has no such account."
                      % (what, list_id))
    if not account_usable(account):
        raise Refused(STATUS_INVALID_REFERENCE,
                      "The %s \"%s\" is hidden or a placeholder and cannot take transactions."
                      % (what, account_full_name(account)))
    return account


def payee(book, list_id):
    guid = lookup_guid(list_id)
    if guid is not None:
        for lookup in (book.book.VendorLookup, book.book.EmployeeLookup, book.book.CustomerLookup):
            entity = lookup(guid)
            if entity is not None:
                if not entity.GetActive():
                    raise Refused(STATUS_INVALID_REFERENCE,
                                  "The payee \"%s\" is inactive in the book." % entity.GetName())
                return entity
        if any(book.file_holds(table, list_id) is not False for table in ("vendors", "employees", "customers")):
            raise not_read_whole(book, "payee", list_id)
    raise Refused(STATUS_INVALID_REFERENCE,
                  "There is an invalid reference to the payee \"%s\": the book has no such vendor, employee "
                  "or customer." % list_id)


def amount_of(text, account):
    from gnucash import GncNumeric
    try:
        value = decimal.Decimal(str(text))
    except (decimal.InvalidOperation, ValueError):
        raise Refused(STATUS_INVALID_AMOUNT, "The amount \"%s\" is not a number." % text)
    if not value.is_finite():
        raise Refused(STATUS_INVALID_AMOUNT, "The amount \"%s\" is not a number." % text)
    fraction = account.GetCommoditySCU()
    units = (value * fraction).to_integral_value(rounding=decimal.ROUND_HALF_UP)
    return GncNumeric(int(units), fraction), units


def check_add(book, request):
    from gnucash import Transaction, Split
    bank = usable_account(book, reference(request, "AccountRef"), "bank account")
    if bank.GetType() != core.ACCT_TYPE_BANK:
        raise Refused(STATUS_INVALID_REFERENCE,
                      "The account \"%s\" is not a bank account; checks are drawn on bank accounts."
                      % account_full_name(bank))
    to = payee(book, reference(request, "PayeeEntityRef"))
    date = request.get("TxnDate", "")
    match = re.fullmatch(r"(\d{4})-(\d{2})-(\d{2})", date) if isinstance(date, str) else None
    if not match:
        raise Refused(STATUS_INVALID_REQUEST, "The check date \"%s\" is not a date." % (date,))
    lines = request.get("ExpenseLineAdd")
    if not isinstance(lines, list) or not lines:
        raise Refused(STATUS_INVALID_REQUEST, "The check has no expense line.")
    currency = bank.GetCommodity()
    splits = []
    total = 0
    for line in lines:
        account = usable_account(book, reference(line, "AccountRef"), "expense account")
        if not account.GetCommodity().equal(currency):
            raise Refused(STATUS_INVALID_REFERENCE,
                          "The account \"%s\" is not kept in the currency of the bank account."
                          % account_full_name(account))
        amount, units = amount_of(line.get("Amount", ""), bank)
        total += units
        splits.append((account, amount, line.get("Memo", "")))
    if total < 0:
        raise Refused(STATUS_INVALID_AMOUNT, "The check's amount is below zero.")

    # The program's key of the posting, kept in the transaction's notes so
    # that the check is found again however its answer was lost.
    key = request.get("ExternalGUID")
    if key is not None and (not isinstance(key, str) or not re.fullmatch(r"[0-9A-Za-z{}-]{1,64}", key)):
        raise Refused(STATUS_INVALID_REQUEST, "The check's posting key %r is not a key." % (key,))

    number = request.get("RefNumber") or ("To Print" if request.get("IsToBePrinted") else "")
    memo = request.get("Memo", "")
    tx = Transaction(book.book)
    tx.BeginEdit()
    tx.SetCurrency(currency)
    tx.SetDate(int(match.group(3)), int(match.group(2)), int(match.group(1)))
    tx.SetDescription(to.GetName())
    if key:
        tx.SetNotes(NOTE_PREFIX + key)
    if tx.IsReadonlyByPostedDate():
        tx.Destroy()
        tx.CommitEdit()
        raise Refused(STATUS_DATE_LOCKED, "The book is read-only for transactions dated %s." % date)
    bank_split = Split(book.book)
    bank_split.SetParent(tx)
    bank_split.SetAccount(bank)
    bank_split.SetMemo(memo)
    if book.book.use_split_action_for_num_field():
        bank_split.SetAction(number)
    else:
        tx.SetNum(number)
    from gnucash import GncNumeric
    fraction = bank.GetCommoditySCU()
    bank_split.SetValue(GncNumeric(-int(total), fraction))
    bank_split.SetAmount(GncNumeric(-int(total), fraction))
    for account, amount, line_memo in splits:
        split = Split(book.book)
        split.SetParent(tx)
        split.SetAccount(account)
        split.SetValue(amount)
        split.SetAmount(amount)
        split.SetMemo(line_memo or "")
    test_fault("reader-before-commit", book)
    tx.CommitEdit()
    book.changed()
    test_fault("die-after-commit")
    record = {
        "TxnID": guid_text(tx),
        "RefNumber": number,
        "TxnDate": date,
        "AccountRef": account_ref(bank),
        "PayeeEntityRef": entity_ref(to),
        "Memo": memo,
        "IsToBePrinted": bool(request.get("IsToBePrinted")),
        "Amount": str(decimal.Decimal(int(total)) / decimal.Decimal(fraction)),
        "ExpenseLineRet": [{"AccountRef": account_ref(a), "Amount": numeric_text(amt)} for a, amt, _ in splits],
    }
    if key:
        record["ExternalGUID"] = key
    return record


def check_query(book, request):
    """The book's checks that carry the posting keys asked for (ExternalGUIDList), or whose split memos are
    among MemoList, as the book's file holds them: what the session holds is written first."""
    asked = []
    for name in ("ExternalGUIDList", "MemoList"):
        values = request.get(name) or []
        if not isinstance(values, list) or not all(isinstance(v, str) for v in values):
            raise Refused(STATUS_INVALID_REQUEST, "The %s of the check query is not a list of texts." % name)
        asked.append(values)
    if book.xml and book.unsaved:
        book.save()
    found = book.file_checks(asked[0], asked[1])
    if not found:
        raise Refused(STATUS_NO_MATCH, "The book holds none of the checks asked for.")
    return found


# ---- invoices, purchase orders and journal entries ---------------------------
#
# An invoice is a GnuCash customer invoice, posted to the book's receivable
# account on its transaction date. A purchase order is a GnuCash vendor bill:
# the document that lists what is bought from a vendor; its "bill to" customer
# is the customer the goods go to. GnuCash keeps no items, so a line's item is
# the entry's action, and the fields a GnuCash document has no place for (FOB,
# ship method, ship, due and expected dates, the vendor's message) are lines
# of the document's notes after its memo, one "Name: value" a line.

OWNER_CUSTOMER = 2
OWNER_VENDOR = 4

NOTE_FIELDS = [("FOB", "FOB"), ("ShipMethod", "Ship via"), ("ShipDate", "Ship date"), ("DueDate", "Due date"),
               ("ExpectedDate", "Expected date"), ("VendorMsg", "Vendor message")]
NOTE_LINE = re.compile(r"^(%s): (.*)$" % "|".join(re.escape(label) for _, label in NOTE_FIELDS))


def compose_notes(memo, fields):
    lines = [memo] if memo else []
    for name, label in NOTE_FIELDS:
        value = fields.get(name, "")
        if value:
            lines.append("%s: %s" % (label, value))
    return "\n".join(lines)


def parse_notes(notes):
    """The memo and the named fields of a document's notes."""
    labels = {label: name for name, label in NOTE_FIELDS}
    memo, fields = [], {}
    for line in (notes or "").split("\n"):
        match = NOTE_LINE.match(line)
        if match:
            fields[labels[match.group(1)]] = match.group(2)
        else:
            memo.append(line)
    return "\n".join(memo).strip("\n"), fields


def day_text(value):
    return value.strftime("%Y-%m-%d") if value is not None else ""


def date_of(text, what, required=True):
    if text in (None, "") and not required:
        return None
    match = re.fullmatch(r"(\d{4})-(\d{2})-(\d{2})", text) if isinstance(text, str) else None
    if match:
        import datetime
        try:
            return datetime.date(int(match.group(1)), int(match.group(2)), int(match.group(3)))
        except ValueError:
            pass
    raise Refused(STATUS_INVALID_REQUEST, "The %s \"%s\" is not a date." % (what, text))


def decimal_of(text, what):
    try:
        value = decimal.Decimal(str(text))
    except (decimal.InvalidOperation, ValueError):
        value = None
    if value is None or not value.is_finite():
        raise Refused(STATUS_INVALID_AMOUNT, "The %s \"%s\" is not a number." % (what, text))
    return value


def exact_numeric(value):
    """A decimal as GnuCash's exact fraction."""
    from gnucash import GncNumeric
    sign, digits, exponent = value.as_tuple()
    units = int("".join(str(d) for d in digits) or "0") * (-1 if sign else 1)
    if exponent >= 0:
        return GncNumeric(units * 10 ** exponent, 1)
    return GncNumeric(units, 10 ** -exponent)


def fraction_text(value):
    """A GnuCash fraction (a GncNumeric or the engine's own) as an exact decimal text."""
    num = value.num() if callable(getattr(value, "num", None)) else value.num
    denom = value.denom() if callable(getattr(value, "denom", None)) else value.denom
    return str(decimal.Decimal(num) / decimal.Decimal(denom))


def named_entity(book, ref, kind, lookup, what):
    """A customer or vendor named by list identifier or by full name."""
    if not isinstance(ref, dict):
        raise Refused(STATUS_INVALID_REQUEST, "The request names no %s." % what)
    if isinstance(ref.get("ListID"), str) and ref["ListID"]:
        guid = lookup_guid(ref["ListID"])
        entity = lookup(guid) if guid is not None else None
        shown = ref["ListID"]
    else:
        shown = str(ref.get("FullName", ""))
        found = [e for e in query_objects(book.book, kind[0], kind[1]) if e.GetName() == shown]
        if len(found) > 1:
            raise Refused(STATUS_INVALID_REFERENCE, "The book has several %ss named \"%s\"." % (what, shown))
        entity = found[0] if found else None
    if entity is None:
        raise Refused(STATUS_INVALID_REFERENCE,
                      "There is an invalid reference to the %s \"%s\": the book has no such %s." % (what, shown, what))
    if not entity.GetActive():
        raise Refused(STATUS_INVALID_REFERENCE, "The %s \"%s\" is inactive in the book." % (what, entity.GetName()))
    return entity


def ref_name(ref):
    return str(ref.get("FullName") or ref.get("ListID") or "") if isinstance(ref, dict) else ""


def terms_pointer(book, ref):
    """GnuCash's billing terms named by list identifier or name; None when none is named."""
    if not isinstance(ref, dict) or not (ref.get("ListID") or ref.get("FullName")):
        return None
    name = ref.get("FullName")
    if ref.get("ListID"):
        for record in BillTerms().records(book.book):
            terms = record.get("StandardTerms") or record.get("DateDrivenTerms")
            if terms["ListID"] == ref["ListID"]:
                name = terms["Name"]
    pointer = core.gncBillTermLookupByName(book.book.get_instance(), name) if name else None
    if pointer is None:
        raise Refused(STATUS_INVALID_REFERENCE,
                      "There is an invalid reference to the terms \"%s\": the book has no such terms." % ref_name(ref))
    return pointer


def terms_ref(document):
    pointer = core.gncInvoiceGetTerms(document.get_instance())
    return {"FullName": core.gncBillTermGetName(pointer)} if pointer is not None else {}


def single_account(book, kind, currency, what, named=None):
    """The account of the kind that a document posts to: the one named, or the book's only one."""
    if named:
        account = usable_account(book, reference({"ref": named}, "ref"), what)
        if account.GetType() != kind:
            raise Refused(STATUS_INVALID_REFERENCE,
                          "The account \"%s\" is not a %s." % (account_full_name(account), what))
        return account
    found = [a for a in book.book.get_root_account().get_descendants_sorted()
             if a.GetType() == kind and account_usable(a) and a.GetCommodity().equal(currency)]
    if len(found) != 1:
        raise Refused(STATUS_INVALID_REFERENCE,
                      "The book has %s usable %s in the document's currency; it needs exactly one."
                      % ("no" if not found else "several", what + "s"))
    return found[0]


def income_account(book, item, currency):
    """The income account of an item: the one named like the item, else the book's only one."""
    accounts = [a for a in book.book.get_root_account().get_descendants_sorted()
                if a.GetType() == core.ACCT_TYPE_INCOME and account_usable(a) and a.GetCommodity().equal(currency)]
    named = [a for a in accounts if item and item in (account_full_name(a), a.GetName())]
    if len(named) == 1:
        return named[0]
    if len(accounts) == 1:
        return accounts[0]
    raise Refused(STATUS_INVALID_REFERENCE,
                  "The book has no single income account for the item \"%s\": name an income account after the "
                  "item, or keep one income account." % item)


def line_record(entry, customer_document):
    price = entry.GetInvPrice() if customer_document else entry.GetBillPrice()
    line = {"TxnLineID": guid_text(entry)}
    put(line, "ItemRef", {"FullName": entry.GetAction()} if entry.GetAction() else {})
    put(line, "Desc", entry.GetDescription())
    line["Quantity"] = numeric_text(entry.GetQuantity())
    line["Rate"] = numeric_text(price)
    line["Amount"] = fraction_text(entry.GetDocValue(True, customer_document, False))
    line["ServiceDate"] = day_text(entry.GetDate())
    return line


def document_record(document, with_lines=True):
    customer_document = document.GetOwnerType() == OWNER_CUSTOMER
    owner = document.GetOwner()
    memo, fields = parse_notes(document.GetNotes())
    record = {"TxnID": guid_text(document), "RefNumber": document.GetID(),
              "TxnDate": day_text(document.GetDateOpened())}
    put(record, "Memo", memo)
    put(record, "FOB", fields.get("FOB"))
    put(record, "ShipMethodRef", {"FullName": fields["ShipMethod"]} if fields.get("ShipMethod") else {})
    put(record, "TermsRef", terms_ref(document))
    lines = [line_record(entry, customer_document) for entry in document.GetEntries()]
    if customer_document:
        record["CustomerRef"] = entity_ref(owner)
        put(record, "PONumber", document.GetBillingID())
        put(record, "ShipDate", fields.get("ShipDate"))
        put(record, "BillAddress", address_block(owner.GetAddr()))
        put(record, "ShipAddress", address_block(owner.GetShipAddr()))
        record["IsPosted"] = bool(document.IsPosted())
        record["Subtotal"] = numeric_text(document.GetTotalSubtotal())
        record["InvoiceLineRet"] = lines
    else:
        record["VendorRef"] = entity_ref(owner)
        try:
            ship_to = document.GetBillTo()
        except Exception:  # the bindings cannot wrap a bill that is billed to no one
            ship_to = None
        if ship_to is not None and getattr(ship_to, "GetName", None) is not None and ship_to.GetName():
            record["ShipToEntityRef"] = entity_ref(ship_to)
            put(record, "ShipAddress", address_block(ship_to.GetShipAddr()))
        put(record, "DueDate", fields.get("DueDate"))
        put(record, "ExpectedDate", fields.get("ExpectedDate"))
        put(record, "VendorMsg", fields.get("VendorMsg"))
        put(record, "VendorAddress", address_block(owner.GetAddr()))
        record["TotalAmount"] = numeric_text(document.GetTotal())
        record["PurchaseOrderLineRet"] = lines
    if not with_lines:
        record.pop("InvoiceLineRet", None)
        record.pop("PurchaseOrderLineRet", None)
    return record


def document_query(book, request, owner_type, what):
    from gnucash.gnucash_business import Invoice
    numbers = request.get("RefNumberList")
    if numbers is not None and (not isinstance(numbers, list) or not all(isinstance(n, str) for n in numbers)):
        raise Refused(STATUS_INVALID_REQUEST, "The reference numbers of the query are not a list of texts.")
    documents = [d for d in query_objects(book.book, "gncInvoice", Invoice)
                 if d.GetOwnerType() == owner_type and (numbers is None or d.GetID() in numbers)]
    if not documents:
        raise Refused(STATUS_NO_MATCH, "The book holds no %s with the reference number %s."
                      % (what, ", ".join("\"%s\"" % n for n in numbers or [])))
    documents.sort(key=lambda d: (day_text(d.GetDateOpened()), d.GetID(), guid_text(d)))
    return [document_record(d, bool(request.get("IncludeLineItems"))) for d in documents]


def invoice_query(book, request):
    return document_query(book, request, OWNER_CUSTOMER, "invoice")


def purchase_order_query(book, request):
    return document_query(book, request, OWNER_VENDOR, "purchase order")


def invoice_number_in_use(book, number):
    from gnucash.gnucash_business import Invoice
    return any(d.GetOwnerType() == OWNER_CUSTOMER and d.GetID() == number
               for d in query_objects(book.book, "gncInvoice", Invoice))


def invoice_add(book, request):
    import datetime
    from gnucash.gnucash_business import Customer, Invoice, Entry
    customer = named_entity(book, request.get("CustomerRef"), ("gncCustomer", Customer), book.book.CustomerLookup,
                            "customer")
    date = date_of(request.get("TxnDate"), "invoice date")
    ship_date = date_of(request.get("ShipDate"), "ship date", required=False)
    currency = customer.GetCurrency()
    receivable = single_account(book, core.ACCT_TYPE_RECEIVABLE, currency, "receivable account",
                                request.get("ARAccountRef"))
    terms = terms_pointer(book, request.get("TermsRef"))
    number = str(request.get("RefNumber") or "").strip()
    if number and invoice_number_in_use(book, number):
        raise Refused(STATUS_NUMBER_IN_USE, "The invoice number \"%s\" is in use by another invoice." % number)
    lines = request.get("InvoiceLineAdd") or []
    if not isinstance(lines, list):
        raise Refused(STATUS_INVALID_REQUEST, "The invoice lines are not a list.")
    entries = []
    for line in lines:
        item = ref_name(line.get("ItemRef"))
        quantity = decimal_of(line["Quantity"], "quantity") if "Quantity" in line else decimal.Decimal(1)
        if "Rate" in line:
            rate = decimal_of(line["Rate"], "rate")
        else:
            rate = decimal_of(line.get("Amount", "0"), "amount")
        entries.append((item, str(line.get("Desc") or item), quantity, rate, income_account(book, item, currency)))

    memo = str(request.get("Memo") or "")
    invoice = Invoice(book.book, number or book.book.InvoiceNextID(customer), currency, customer, date)
    invoice.BeginEdit()
    invoice.SetBillingID(str(request.get("PONumber") or ""))
    invoice.SetNotes(compose_notes(memo, {"FOB": str(request.get("FOB") or ""),
                                          "ShipMethod": ref_name(request.get("ShipMethodRef")),
                                          "ShipDate": day_text(ship_date)}))
    if terms is not None:
        core.gncInvoiceSetTerms(invoice.get_instance(), terms)
    # GnuCash shows and lists a document's entries in the order they were entered.
    entered = datetime.datetime.now().replace(microsecond=0)
    for position, (item, description, quantity, rate, account) in enumerate(entries):
        entry = Entry(book.book, invoice, date)
        entry.SetDateEntered(entered + datetime.timedelta(seconds=position))
        entry.SetAction(item)
        entry.SetDescription(description)
        entry.SetQuantity(exact_numeric(quantity))
        entry.SetInvPrice(exact_numeric(rate))
        entry.SetInvAccount(account)
        entry.SetInvTaxable(False)
    invoice.SortEntries()
    invoice.CommitEdit()
    posted = datetime.datetime(date.year, date.month, date.day, 10, 59)
    invoice.PostToAccount(receivable, posted, posted, memo, True, False)
    book.changed()
    return document_record(invoice)


def journal_entry_add(book, request):
    from gnucash import Transaction, Split
    date = date_of(request.get("TxnDate"), "journal entry date")
    lines = request.get("JournalLine")
    if not isinstance(lines, list) or not lines:
        raise Refused(STATUS_INVALID_REQUEST, "The journal entry has no lines.")
    kinds = [line.get("Kind") for line in lines]
    if "Debit" not in kinds or "Credit" not in kinds or any(k not in ("Debit", "Credit") for k in kinds):
        raise Refused(STATUS_INVALID_REQUEST, "A journal entry needs debit and credit lines.")
    splits = []
    currency = None
    totals = {"Debit": 0, "Credit": 0}
    for line in lines:
        account = usable_account(book, reference(line, "AccountRef"), "account")
        if currency is None:
            currency = account.GetCommodity()
        elif not account.GetCommodity().equal(currency):
            raise Refused(STATUS_INVALID_REFERENCE, "The account \"%s\" is not kept in the currency of the entry's "
                                                    "first account." % account_full_name(account))
        if "Amount" not in line:
            raise Refused(STATUS_INVALID_AMOUNT, "A journal line has no amount.")
        amount, units = amount_of(line["Amount"], account)
        if units < 0:
            raise Refused(STATUS_INVALID_AMOUNT, "The amount \"%s\" of a journal line is below zero." % line["Amount"])
        totals[line["Kind"]] += units
        splits.append((line["Kind"], account, units if line["Kind"] == "Debit" else -units, str(line.get("Memo") or "")))
    fraction = splits[0][1].GetCommoditySCU()
    if totals["Debit"] != totals["Credit"]:
        raise Refused(STATUS_INVALID_AMOUNT, "The journal entry's debits (%s) and credits (%s) differ."
                      % (decimal.Decimal(int(totals["Debit"])) / fraction,
                         decimal.Decimal(int(totals["Credit"])) / fraction))
    from gnucash import GncNumeric
    tx = Transaction(book.book)
    tx.BeginEdit()
    tx.SetCurrency(currency)
    tx.SetDate(date.day, date.month, date.year)
    tx.SetDescription(str(request.get("Memo") or ""))
    if tx.IsReadonlyByPostedDate():
        tx.Destroy()
        tx.CommitEdit()
        raise Refused(STATUS_DATE_LOCKED, "The book is read-only for transactions dated %s." % day_text(date))
    number = str(request.get("RefNumber") or "")
    if number:
        tx.SetNum(number)
    for _, account, units, memo in splits:
        split = Split(book.book)
        split.SetParent(tx)
        split.SetAccount(account)
        split.SetValue(GncNumeric(int(units), fraction))
        split.SetAmount(GncNumeric(int(units), fraction))
        split.SetMemo(memo)
    tx.CommitEdit()
    book.changed()
    return {
        "TxnID": guid_text(tx),
        "TxnDate": day_text(date),
        "RefNumber": number,
        "JournalLineRet": [{"Kind": kind, "AccountRef": account_ref(account),
                            "Amount": str(abs(decimal.Decimal(int(units))) / fraction), "Memo": memo}
                           for kind, account, units, memo in splits],
    }


HANDLERS = {
    "HostQuery": host_query,
    "PreferencesQuery": preferences_query,
    "AccountQuery": account_query,
    "ClassQuery": empty_list,
    "VendorQuery": vendor_query,
    "CustomerQuery": customer_query,
    "SalesRepQuery": sales_rep_query,
    "ShipMethodQuery": empty_list,
    "ItemQuery": empty_list,
    "TermsQuery": terms_query,
    "CheckAdd": check_add,
    "CheckQuery": check_query,
    "InvoiceQuery": invoice_query,
    "PurchaseOrderQuery": purchase_order_query,
    "InvoiceAdd": invoice_add,
    "JournalEntryAdd": journal_entry_add,
}


def perform(book, request):
    kind = request.get("type", "")
    answer = {"type": kind + "Rs"}
    if "requestID" in request:
        answer["requestID"] = request["requestID"]
    handler = HANDLERS.get(kind)
    try:
        if handler is None:
            raise Refused(STATUS_NOT_SUPPORTED, "The request \"%s\" is not supported with GnuCash books." % kind)
        if kind == "CheckAdd":
            counts["check"] += 1
            test_fault("die-before-check")
        if kind in WRITES:
            shape_of, removable = WRITES[kind]
            detail = book.write(lambda: handler(book, request), lambda db, record: shape_of(db, record, request),
                                removable)
            if kind == "CheckAdd":
                # A SQLite book holds the check now; an XML book when it is saved.
                detail["InFile"] = not book.xml
        else:
            detail = handler(book, request)
        answer["detail"] = detail
        answer.update({"statusCode": STATUS_OK, "statusSeverity": "Info", "statusMessage": "Status OK"})
    except Refused as refused:
        answer.update({"statusCode": refused.status, "statusSeverity": SEVERITY.get(refused.status, "Error"),
                       "statusMessage": refused.message})
    if kind == "CheckAdd" and FAULT is not None and FAULT[0] == "die-before-answer" and counts["check"] == FAULT[1]:
        dying.append(True)
    return answer


# The writes: how much of each the file holds, and whether a part written
# alone may be taken out again (an invoice's parts are left to a person).
WRITES = {"CheckAdd": (check_shape, True), "JournalEntryAdd": (journal_entry_shape, True),
          "InvoiceAdd": (invoice_shape, False)}
# Set when the answer now due is not to be given (a test's fault).
dying = []
# Set when the bridge is to end once it answered.
ending = []


def perform_set(book, request_set):
    version = request_set.get("version", "")
    if version not in SUPPORTED_VERSIONS:
        raise CommandError("unsupported_version", "The request version \"%s\" is not one of %s."
                           % (version, ", ".join(SUPPORTED_VERSIONS)))
    stop_on_error = request_set.get("onError", "stopOnError") == "stopOnError"
    responses = []
    for request in request_set.get("requests", []):
        if book is None and request.get("type") != "HostQuery":
            raise CommandError("no_session", "No book is open: begin a session first.")
        response = perform(book, request)
        responses.append(response)
        if stop_on_error and response["statusCode"] != STATUS_OK:
            break
    return responses


# ---- the command loop ---------------------------------------------------------

def ended_by_signal(number, frame):
    raise SystemExit(128 + number)


def main():
    # The protocol keeps standard output to itself: whatever GnuCash or Python
    # print goes to standard error.
    channel = os.fdopen(os.dup(1), "w", encoding="utf-8", buffering=1)
    os.dup2(2, 1)
    sys.stdout = sys.stderr
    # Ended by a signal, the bridge still ends its session, so that GnuCash's
    # lock goes with it (a bridge killed outright leaves its lock, which the
    # next bridge of this computer clears).
    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(number, ended_by_signal)
    book = None
    try:
        for line in sys.stdin:
            if not line.strip():
                continue
            try:
                command = json.loads(line)
                op = command.get("op")
                if op == "hello":
                    if command.get("protocol") != PROTOCOL:
                        raise CommandError("protocol", "This bridge speaks protocol %d, not %r."
                                           % (PROTOCOL, command.get("protocol")))
                    load_bindings()
                    answer = {"ok": True, "protocol": PROTOCOL, "product": product_name()}
                elif op == "begin":
                    load_bindings()
                    if book is not None:
                        raise CommandError("session_open", "A session is open already.")
                    uri, name = book_path(str(command.get("file", "")))
                    opened = Book(uri, name)
                    opened.open()
                    book = opened
                    answer = {"ok": True, "file": name, "clearedLocks": opened.notes}
                elif op == "requests":
                    load_bindings()
                    answer = {"ok": True, "responses": perform_set(book, command.get("set", {}))}
                elif op == "end":
                    if book is not None:
                        current, book = book, None
                        current.close()
                    answer = {"ok": True}
                elif op == "close":
                    channel.write(json.dumps({"ok": True}) + "\n")
                    break
                else:
                    raise CommandError("unknown_command", "Unknown command %r." % (op,))
            except CommandError as error:
                answer = {"ok": False, "error": error.code, "description": error.description}
            except Exception as error:  # anything else still answers, so the caller never waits forever
                answer = {"ok": False, "error": "failed", "description": "%s: %s" % (type(error).__name__, error)}
            if book is not None and book.session is None:
                # A session that could not be opened again after a failed write is over.
                book = None
            if dying:
                test_fault("die-before-answer")
            channel.write(json.dumps(answer, ensure_ascii=False) + "\n")
            if ending:
                break
    finally:
        if book is not None:
            book.close()


if __name__ == "__main__":
    main()
