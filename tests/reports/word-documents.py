#!/usr/bin/python3
"""What the word papers' tests ask of the word processor itself.

  make PATH TEXT [PATH TEXT ...]
                   writes each merge document (by its extension: .odt, .docx,
                   .doc or .rtf) whose text is TEXT with each {Name} a merge
                   field of the column Name
  texts PIPE [WAIT] the text of each document open in the word processor on
                   PIPE, and how many merge fields each still holds, as JSON
  quit PIPE        ends the word processor on PIPE
  silent MARKER ARGUMENTS...
                   a word processor that never answers, for tests of the
                   wait: started with the word processor's ARGUMENTS, it
                   starts a program of its own (as the word processor's
                   launcher does), which takes every connection on the pipe
                   that --accept names and writes the pipe's path into the
                   file MARKER when it has one,
                   but never says a word on it

"make" runs a headless word processor of its own, with its profile in a new
folder under $TMPDIR, and ends it.
"""

import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException

FILTERS = {".odt": "writer8", ".docx": "MS Word 2007 XML", ".doc": "MS Word 97", ".rtf": "Rich Text Format"}


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def desktop_on(pipe, wait=60):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    deadline = time.monotonic() + wait
    while True:
        try:
            ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            return ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        except NoConnectException:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.2)


def make(documents):
    profile = tempfile.mkdtemp(prefix="word-documents-")
    pipe = "word-documents-%d" % os.getpid()
    office = subprocess.Popen(["soffice", "--headless", "--invisible", "--nologo", "--norestore", "--nodefault",
                               "--accept=pipe,name=%s;urp;" % pipe,
                               "-env:UserInstallation=" + uno.systemPathToFileUrl(profile)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        desktop = desktop_on(pipe)
        for path, text in documents:
            doc = desktop.loadComponentFromURL("private:factory/swriter", "_blank", 0, (prop("Hidden", True),))
            body = doc.Text
            cursor = body.createTextCursor()
            for piece in re.split(r"(\{[A-Za-z0-9_]+\})", text):
                if piece.startswith("{") and piece.endswith("}"):
                    master = doc.createInstance("com.sun.star.text.FieldMaster.Database")
                    master.DataBaseName = "SlsDocs"
                    master.DataTableName = "SlsDocs"
                    master.DataColumnName = piece[1:-1]
                    field = doc.createInstance("com.sun.star.text.TextField.Database")
                    field.attachTextFieldMaster(master)
                    body.insertTextContent(cursor, field, False)
                elif piece:
                    body.insertString(cursor, piece, False)
            ext = os.path.splitext(path)[1].lower()
            doc.storeToURL(uno.systemPathToFileUrl(os.path.abspath(path)), (prop("FilterName", FILTERS[ext]),))
            doc.close(True)
        desktop.terminate()
        office.wait(30)
    finally:
        if office.poll() is None:
            office.kill()
        shutil.rmtree(profile, ignore_errors=True)


def texts(pipe, wait):
    try:
        desktop = desktop_on(pipe, wait)
    except NoConnectException:
        print("[]")  # no word processor there: nothing shown
        return
    out = []
    e = desktop.Components.createEnumeration()
    while e.hasMoreElements():
        doc = e.nextElement()
        if not hasattr(doc, "TextFields"):
            continue
        fields = 0
        f = doc.TextFields.createEnumeration()
        while f.hasMoreElements():
            if f.nextElement().supportsService("com.sun.star.text.TextField.Database"):
                fields += 1
        out.append({"text": doc.Text.String, "fields": fields, "url": doc.URL})
    print(json.dumps(out))


def silent(marker, arguments):
    pipe = next(a for a in arguments if a.startswith("--accept=")).split("name=", 1)[1].split(";", 1)[0]
    child = os.fork()
    if child:
        os.waitpid(child, 0)
        return
    # Where the word processor's bindings look for a pipe of that name.
    folder = "/tmp" if os.access("/tmp", os.W_OK) else "/var/tmp"
    path = "%s/OSL_PIPE_%d_%s" % (folder, os.getuid(), pipe)
    listener = socket.socket(socket.AF_UNIX)
    if os.path.exists(path):
        os.unlink(path)
    listener.bind(path)
    listener.listen(8)
    taken = []
    while True:
        connection, _ = listener.accept()
        taken.append(connection)
        with open(marker, "w") as f:
            f.write(path)  # for the test to remove, as nothing of this ends but killed


def quit_office(pipe):
    try:
        desktop_on(pipe, 2).terminate()
    except Exception:
        pass


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(list(zip(sys.argv[2::2], sys.argv[3::2])))
    elif sys.argv[1] == "texts":
        texts(sys.argv[2], float(sys.argv[3]) if len(sys.argv) > 3 else 10)
    elif sys.argv[1] == "quit":
        quit_office(sys.argv[2])
    elif sys.argv[1] == "silent":
        silent(sys.argv[2], sys.argv[3:])
