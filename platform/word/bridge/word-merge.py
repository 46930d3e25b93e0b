#!/usr/bin/python3
"""Mail merge of the order's papers in the desktop's word processor.

Run by Quenzar with the system's python3 and the word processor's UNO
bindings (Debian: libreoffice-writer and python3-uno). Reads one request as
a JSON object on its standard input and answers one JSON object on its
standard output: {"ok": true} or {"ok": false, "error": CODE,
"description": TEXT}. Before each step with the word processor (its start,
the merge of a copy, the output, the showing) it writes {"step": NAME}: the
caller gives each step the wait and ends the request when one outlasts it.

Requests ("op"):
  show   the document opened as a new document based on it, in the person's
         word processor; nothing merged.
  merge  the document's merge fields filled from the rows of the data file
         (tab-separated, Windows-1252, the first line naming the columns),
         one copy of the document per row, by a word processor of its own
         that shows nothing; the result is written to "merged", then shown
         ("output": "show"), printed on "printer" or saved as the PDF file
         "pdf".

The merge runs in a private, headless instance with its profile in
"profile" (a folder of the caller's), ended before the answer. The caller
starts this program as the leader of a process group of its own, and the
merge's word processor stays in that group, so that the caller ends it with
the group whatever ends the request: a word processor that hangs in the
middle of a call holds this program there, where it can end nothing itself.
Shown documents go to the word processor reached on the pipe "show_pipe",
started when nothing answers there, in a session of its own: it lives on.

A merge document is refused unless the word processor reads it as the kind
its name says (an empty file, random bytes or plain text named .docx is
none), before anything of it is converted.
"""

import csv
import io
import json
import os
import signal
import subprocess
import sys
import time

FILTERS = {".odt": "writer8", ".docx": "MS Word 2007 XML", ".doc": "MS Word 97"}


class Failure(Exception):
    def __init__(self, code, description):
        super().__init__(description)
        self.code = code
        self.description = description


def answer(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()


try:
    import uno
    from com.sun.star.beans import PropertyValue
    from com.sun.star.connection import NoConnectException
except ImportError as e:  # the bindings are not there
    answer({"ok": False, "error": "not_installed",
            "description": "The word processor's Python bindings are not installed (%s)." % e})
    sys.exit(0)


def step(name):
    answer({"step": name})


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def url(path):
    return uno.systemPathToFileUrl(os.path.abspath(path))


def start_office(office, pipe, headless, profile, temp=None, own_session=False):
    if not office or not os.path.isfile(office) or not os.access(office, os.X_OK):
        raise Failure("not_installed", "The word processor %s is not installed." % (office or "soffice"))
    args = [office, "--nologo", "--norestore", "--nodefault", "--nolockcheck",
            "--accept=pipe,name=%s;urp;" % pipe]
    if headless:
        args[1:1] = ["--headless", "--invisible"]
    if profile:
        args.append("-env:UserInstallation=" + profile)
    env = None
    if temp:
        # The merge's working files go to the caller's folder, removed with it.
        env = dict(os.environ, TMPDIR=temp)
    try:
        return subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=own_session, env=env)
    except OSError as e:
        raise Failure("not_installed", "The word processor %s could not be started: %s" % (office, e))


class Office:
    """The word processor answering on a pipe: its desktop and its type detection."""

    def __init__(self, ctx):
        self.desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        self.detection = ctx.ServiceManager.createInstanceWithContext("com.sun.star.document.TypeDetection", ctx)


def connect(pipe, deadline, process=None):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    while True:
        try:
            return Office(resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe))
        except NoConnectException:
            pass
        if process is not None and process.poll() is not None and process.returncode != 0:
            raise Failure("no_answer", "The word processor ended at its start (exit status %d)." % process.returncode)
        if time.monotonic() >= deadline:
            raise Failure("no_answer", "The word processor did not answer within %d seconds." % WAIT)
        time.sleep(0.2)


def read_rows(path):
    try:
        with open(path, "rb") as f:
            text = f.read().decode("cp1252")
    except OSError as e:
        raise Failure("no_data", "The merge data file %s cannot be read: %s" % (path, e))
    lines = list(csv.reader(io.StringIO(text, newline=""), delimiter="\t", quotechar='"'))
    if not lines:
        raise Failure("no_data", "The merge data file %s is empty." % path)
    names = [n for n in lines[0]]
    rows = []
    for line in lines[1:]:
        if not any(v.strip() for v in line):
            continue
        rows.append({names[i].lower(): (line[i] if i < len(line) else "") for i in range(len(names))})
    return names, rows


def merge_fields(doc):
    fields = []
    e = doc.TextFields.createEnumeration()
    while e.hasMoreElements():
        f = e.nextElement()
        if f.supportsService("com.sun.star.text.TextField.Database"):
            fields.append(f)
    return fields


def column_of(field):
    return field.TextFieldMaster.DataColumnName


def fill(doc, row):
    for f in merge_fields(doc):
        anchor = f.Anchor
        text = anchor.Text
        cursor = text.createTextCursorByRange(anchor.Start)
        text.insertString(cursor, row.get(column_of(f).lower(), ""), False)
        f.dispose()


def require_kind(office, path):
    """Refuses `path` unless the word processor reads it as a kind whose
    extensions hold the one of its name (Word's own RTF saved as .doc
    included), deciding by its content before anything of it is loaded."""
    name = os.path.basename(path)
    extension = os.path.splitext(path)[1].lower().lstrip(".")
    kind, _ = office.detection.queryTypeByDescriptor((prop("URL", url(path)),), True)
    described = {}
    if kind and office.detection.hasByName(kind):
        described = {p.Name: p.Value for p in office.detection.getByName(kind)}
    extensions = [e.lower() for e in described.get("Extensions", ())]
    if extension in extensions or (kind == "writer_Rich_Text_Format" and extension in ("doc", "dot")):
        return
    what = described.get("UIName") or "nothing it knows"
    if extensions:
        what += " (%s)" % ", ".join("." + e for e in extensions)
    raise Failure("no_document", "The merge document %s is no .%s document the word processor can open: it reads "
                  "it as %s." % (name, extension, what))


def load_hidden(desktop, path, as_template):
    try:
        doc = desktop.loadComponentFromURL(url(path), "_blank", 0,
                                           (prop("Hidden", True), prop("AsTemplate", as_template),
                                            prop("ReadOnly", not as_template)))
    except Exception as e:
        raise Failure("no_document", "The word processor cannot open %s: %s" % (path, e))
    if doc is None or not hasattr(doc, "TextFields"):
        if doc is not None:
            doc.close(True)
        raise Failure("no_document", "The word processor cannot open %s as a text document." % path)
    return doc


def store(doc, path):
    ext = os.path.splitext(path)[1].lower()
    doc.storeToURL(url(path), (prop("FilterName", FILTERS.get(ext, "writer8")), prop("Overwrite", True)))


def merge(office, request):
    desktop = office.desktop
    document = request["document"]
    names, rows = read_rows(request["data"])
    known = {n.lower() for n in names}
    require_kind(office, document)
    doc = load_hidden(desktop, document, True)
    try:
        missing = []
        for f in merge_fields(doc):
            name = column_of(f)
            if name.lower() not in known and name not in missing:
                missing.append(name)
        if missing:
            raise Failure("missing_field", "The merge document %s names the field(s) %s, which the merge data "
                          "file does not have." % (os.path.basename(document), ", ".join(missing)))
        if not rows:
            raise Failure("no_data", "The merge data file has no row.")
        fill(doc, rows[0])
        merged = request["merged"]
        if len(rows) == 1:
            store(doc, merged)
            return
        # One copy per row, each after a page break.
        parts = []
        for i, row in enumerate(rows[1:], start=1):
            step("merge")
            copy = load_hidden(desktop, document, True)
            try:
                fill(copy, row)
                part = "%s.part%d%s" % (os.path.splitext(merged)[0], i, os.path.splitext(merged)[1])
                store(copy, part)
                parts.append(part)
            finally:
                copy.close(True)
        from com.sun.star.style.BreakType import PAGE_BEFORE
        text = doc.Text
        for part in parts:
            cursor = text.createTextCursor()
            cursor.gotoEnd(False)
            text.insertControlCharacter(cursor, 0, False)  # a new paragraph
            cursor.BreakType = PAGE_BEFORE
            cursor.insertDocumentFromURL(url(part), ())
            os.remove(part)
        store(doc, merged)
    finally:
        doc.close(True)


def output_merged(desktop, request):
    merged = request["merged"]
    output = request.get("output")
    if output == "show":
        return
    doc = load_hidden(desktop, merged, False)
    try:
        if output == "pdf":
            target = request["pdf"]
            partial = os.path.join(os.path.dirname(os.path.abspath(target)),
                                   ".%s.%d.part" % (os.path.basename(target), os.getpid()))
            try:
                doc.storeToURL(url(partial), (prop("FilterName", "writer_pdf_Export"),))
                os.replace(partial, target)
            except Exception as e:
                if os.path.exists(partial):
                    os.remove(partial)
                raise Failure("failed", "The merged document could not be saved as %s: %s" % (target, e))
        elif output == "printer":
            name = request["printer"]
            doc.setPrinter((prop("Name", name),))
            chosen = {p.Name: p.Value for p in doc.getPrinter()}.get("Name")
            if chosen != name:
                raise Failure("failed", "The printer %s is not known to the word processor." % name)
            doc.print((prop("Wait", True),))
    finally:
        doc.close(True)


def kill(process):
    """Ends a word processor this program started: one in a session of its
    own with everything of it; the merge's, which shares this program's
    group, alone (the caller ends the rest with the group)."""
    if process.poll() is None:
        try:
            if os.getpgid(process.pid) == process.pid:
                os.killpg(process.pid, signal.SIGKILL)
            else:
                process.kill()
        except ProcessLookupError:
            pass
        process.wait(5)


def end_office(office, process):
    if office is None:  # it never answered
        kill(process)
        return
    try:
        office.desktop.terminate()
    except Exception:
        pass  # it ends anyway, or is ended below
    try:
        process.wait(20)
    except subprocess.TimeoutExpired:
        kill(process)


def show(request, path):
    """Opens `path` as a new document in the person's word processor; returns when it has it."""
    step("show")
    pipe = request["show_pipe"]
    deadline = time.monotonic() + WAIT
    process = None
    try:
        office = connect(pipe, time.monotonic())
    except Failure:
        # A session of its own: the word processor shown lives on after the merge.
        process = start_office(request["office"], pipe, request.get("show_headless", False),
                               request.get("show_profile") or None, own_session=True)
        try:
            office = connect(pipe, deadline, process)
        except Failure:
            kill(process)
            raise
    try:
        if request["op"] == "show":
            require_kind(office, path)
        try:
            doc = office.desktop.loadComponentFromURL(url(path), "_blank", 0, (prop("AsTemplate", True),))
        except Exception as e:
            raise Failure("no_document", "The word processor cannot open %s: %s" % (path, e))
        if doc is None:
            raise Failure("no_document", "The word processor cannot open %s." % path)
    except Failure:
        if process is not None:  # started for this document alone, which it does not show
            end_office(office, process)
        raise


def run(request):
    if request["op"] == "show":
        show(request, request["document"])
        return
    pipe = "quenzar-merge-%d" % os.getpid()
    work = os.path.join(os.path.dirname(request["profile"]), "work")
    os.makedirs(work, exist_ok=True)
    step("start")
    process = start_office(request["office"], pipe, True, url(request["profile"]), work)
    office = None
    try:
        office = connect(pipe, time.monotonic() + WAIT, process)
        step("merge")
        merge(office, request)
        step("output")
        output_merged(office.desktop, request)
    finally:
        end_office(office, process)
    if request.get("output") == "show":
        show(request, request["merged"])


WAIT = 60


def main():
    global WAIT
    # The merged document holds a customer's details: the user's own.
    os.umask(0o077)
    try:
        request = json.loads(sys.stdin.readline())
        WAIT = int(request.get("wait", 60))
        run(request)
        answer({"ok": True})
    except Failure as f:
        answer({"ok": False, "error": f.code, "description": f.description})
    except Exception as e:  # the word processor's own errors
        answer({"ok": False, "error": "failed", "description": "The word processor failed: %s" % e})


if __name__ == "__main__":
    main()
