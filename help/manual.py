#!/usr/bin/env python3
"""Checks the program's manual and writes the Qt help project that
qhelpgenerator builds the help file from.

The manual is a folder of HTML pages with their pictures (images/) and one
style sheet. contents.txt lists the pages in the order of the contents, the
first page (index.html) first. Each page has a <title>, and may name:

  <meta name="window" content="frmCustomerLst|Customer Listing">
      a window whose F1 opens the page: its class (or object name) and its
      caption, which the index lists;
  <meta name="keywords" content="customer; receiver; smart card">
      words of the index.

The check fails (exit status 1, each fault on a line of its own) on a link to
a page or an anchor that is not there, a picture that is not there, a page
missing from contents.txt or listed there but missing, a page without a title,
a window named by no page among the listing and entry windows of the program
(the classes deriving from ListingWindow or EntryWindow in the sources), and a
page naming a window the sources do not have.

usage: manual.py MANUAL_FOLDER SOURCE_FOLDER OUTPUT_FOLDER
    SOURCE_FOLDER: the program's sources, whose windows the manual covers;
    OUTPUT_FOLDER: receives the pages, pictures, quenzar.qhp and quenzar.qhcp.
"""

import html
import html.parser
import os
import re
import shutil
import sys
import urllib.parse

NAMESPACE = "com.vessamarconsulting.quenzar"
FOLDER = "manual"
FIRST_PAGE = "index.html"
# The folders of the sources that hold no windows of the program.
NOT_PROGRAM = {"build", "tests", "bench", "help", "cmake", "scripts", ".git"}
TEMPLATE_BASES = ("ListingWindow", "EntryWindow")


class Page(html.parser.HTMLParser):
    def __init__(self, name, text):
        super().__init__(convert_charrefs=True)
        self.name = name
        self.title = ""
        self.windows = []  # (identifier, caption)
        self.keywords = []
        self.links = []  # (tag, target)
        self.anchors = set()
        self._in_title = False
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "title":
            self._in_title = True
        if tag == "meta" and a.get("name") == "window":
            ident, _, caption = (a.get("content") or "").partition("|")
            self.windows.append((ident.strip(), caption.strip() or ident.strip()))
        if tag == "meta" and a.get("name") == "keywords":
            self.keywords += [k.strip() for k in (a.get("content") or "").split(";") if k.strip()]
        for attr in ("id", "name"):
            if attr in a and tag != "meta":
                self.anchors.add(a[attr])
        if tag == "a" and "href" in a:
            self.links.append(("a", a["href"]))
        if tag == "img" and "src" in a:
            self.links.append(("img", a["src"]))
        if tag == "link" and "href" in a:
            self.links.append(("link", a["href"]))

    def handle_endtag(self, tag):
        if tag == "title":
            self._in_title = False

    def handle_data(self, data):
        if self._in_title:
            self.title += data


def template_windows(source_folder):
    """The listing and entry windows of the program: class name -> header."""
    pattern = re.compile(r"^\s*class\s+(\w+)\s*(?:final\s*)?:\s*public\s+(?:\w+::)?(%s)\b" % "|".join(TEMPLATE_BASES),
                         re.M)
    classes = {}
    for top in sorted(os.listdir(source_folder)):
        if top in NOT_PROGRAM or not os.path.isdir(os.path.join(source_folder, top)):
            continue
        for folder, dirs, files in os.walk(os.path.join(source_folder, top)):
            dirs[:] = [d for d in dirs if d not in NOT_PROGRAM]
            for f in files:
                if f.endswith(".h"):
                    path = os.path.join(folder, f)
                    with open(path, encoding="utf-8", errors="replace") as h:
                        for m in pattern.finditer(h.read()):
                            classes[m.group(1)] = os.path.relpath(path, source_folder)
    return classes


def declared_names(source_folder):
    """Every class and every object name the sources declare."""
    names = set()
    decl = re.compile(r"\bclass\s+(\w+)|setObjectName\(\s*QStringLiteral\(\"(\w+)\"\)")
    for top in sorted(os.listdir(source_folder)):
        if top in NOT_PROGRAM or not os.path.isdir(os.path.join(source_folder, top)):
            continue
        for folder, dirs, files in os.walk(os.path.join(source_folder, top)):
            dirs[:] = [d for d in dirs if d not in NOT_PROGRAM]
            for f in files:
                if f.endswith((".h", ".cpp")):
                    with open(os.path.join(folder, f), encoding="utf-8", errors="replace") as h:
                        for m in decl.finditer(h.read()):
                            names.add(m.group(1) or m.group(2))
    return names


def check(manual, source_folder):
    faults = []
    with open(os.path.join(manual, "contents.txt"), encoding="utf-8") as f:
        order = [line.strip() for line in f if line.strip() and not line.startswith("#")]
    on_disk = sorted(f for f in os.listdir(manual) if f.endswith(".html"))
    for name in order:
        if name not in on_disk:
            faults.append("contents.txt: the page %s is not there" % name)
    for name in on_disk:
        if name not in order:
            faults.append("%s: not listed in contents.txt" % name)
    if not order or order[0] != FIRST_PAGE:
        faults.append("contents.txt: the first page must be %s" % FIRST_PAGE)

    pages = {}
    for name in on_disk:
        with open(os.path.join(manual, name), encoding="utf-8") as f:
            pages[name] = Page(name, f.read())
    for name, page in pages.items():
        if not page.title.strip():
            faults.append("%s: the page has no title" % name)
        for tag, target in page.links:
            parts = urllib.parse.urlsplit(target)
            if parts.scheme or parts.netloc:
                if tag != "a":
                    faults.append("%s: %s from outside the manual: %s" % (name, tag, target))
                continue
            path = urllib.parse.unquote(parts.path)
            if tag == "a":
                linked = path or name
                if not path:
                    pass
                elif not linked.endswith(".html") or linked not in pages:
                    faults.append("%s: link to a missing page: %s" % (name, target))
                    continue
                if parts.fragment and parts.fragment not in pages[linked].anchors:
                    faults.append("%s: link to a missing place: %s" % (name, target))
            elif not os.path.isfile(os.path.join(manual, path)):
                what = "picture" if tag == "img" else "file"
                faults.append("%s: %s that is not there: %s" % (name, what, target))

    named = {}
    for name in order:
        if name in pages:
            for ident, _ in pages[name].windows:
                named.setdefault(ident, name)
    if source_folder:
        windows = template_windows(source_folder)
        for cls, header in sorted(windows.items()):
            if cls not in named:
                faults.append("%s: the window %s has no page (F1 in it would open none)" % (header, cls))
        known = declared_names(source_folder)
        for ident, name in sorted(named.items()):
            if ident not in known:
                faults.append("%s: names the window %s, which the program does not have" % (name, ident))
    return order, pages, faults


def write_project(manual, order, pages, out):
    os.makedirs(os.path.join(out, "images"), exist_ok=True)
    files = []
    for name in sorted(os.listdir(manual)):
        if name.endswith((".html", ".css")):
            shutil.copyfile(os.path.join(manual, name), os.path.join(out, name))
            files.append(name)
    images = os.path.join(manual, "images")
    if os.path.isdir(images):
        for name in sorted(os.listdir(images)):
            shutil.copyfile(os.path.join(images, name), os.path.join(out, "images", name))
            files.append("images/" + name)

    q = html.escape
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<QtHelpProject version="1.0">',
             "  <namespace>%s</namespace>" % NAMESPACE, "  <virtualFolder>%s</virtualFolder>" % FOLDER,
             "  <filterSection>", "    <toc>"]
    first = order[0]
    lines.append('      <section title="%s" ref="%s">' % (q(pages[first].title.strip()), first))
    for name in order[1:]:
        lines.append('        <section title="%s" ref="%s"/>' % (q(pages[name].title.strip()), name))
    lines += ["      </section>", "    </toc>", "    <keywords>"]
    for name in order:
        page = pages[name]
        lines.append('      <keyword name="%s" ref="%s"/>' % (q(page.title.strip()), name))
        for ident, caption in page.windows:
            lines.append('      <keyword name="%s" id="%s" ref="%s"/>' % (q(caption), q(ident), name))
        for word in page.keywords:
            lines.append('      <keyword name="%s" ref="%s"/>' % (q(word), name))
    lines += ["    </keywords>", "    <files>"]
    lines += ["      <file>%s</file>" % q(f) for f in files]
    lines += ["    </files>", "  </filterSection>", "</QtHelpProject>", ""]
    with open(os.path.join(out, "quenzar.qhp"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    with open(os.path.join(out, "quenzar.qhcp"), "w", encoding="utf-8") as f:
        f.write("\n".join([
            '<?xml version="1.0" encoding="UTF-8"?>', '<QHelpCollectionProject version="1.0">', "  <docFiles>",
            "    <generate>", "      <file>", "        <input>quenzar.qhp</input>",
            "        <output>Quenzar.qch</output>", "      </file>", "    </generate>", "    <register>",
            "      <file>Quenzar.qch</file>", "    </register>", "  </docFiles>", "</QHelpCollectionProject>", ""]))


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    manual, source_folder, out = argv[1:]
    order, pages, faults = check(manual, source_folder)
    for fault in faults:
        print("manual: " + fault, file=sys.stderr)
    if faults:
        return 1
    write_project(manual, order, pages, out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
