#!/usr/bin/env python3
"""Checks that the catalogs hold every text the programs translate.

xgettext finds the texts in the sources (the calls of Translate,
TranslateDesign and TranslatePlural, the texts marked with N_, the kinds
given to ShowAt) and in the desktop entry, the MIME package and the
AppStream metainfo (ui/), which msgfmt merges from po/ja.po; each English text must have a Japanese translation in
po/ja.po, each of the design's Japanese texts an English one in po/en.po,
with the same plural form, and neither catalog may keep a text no source
uses. The window's whole --help text keeps every line within 80 columns in
each language (tobrin-cli's, put together from its option table, is held to
the same in cli_tests). With po4a installed, the manual pages' translations (po/man/ja.po)
must cover every paragraph of doc/*.1.

Usage: check_catalogs.py SOURCE_DIR
"""
import os
import re
import subprocess
import sys
import tempfile
import unicodedata

KEYWORDS = ["Translate", "TranslateDesign", "TranslatePlural:1,2", "N_", "ShowAt:4"]
SOURCE_DIRS = ["cli", "codec", "engine", "i18n", "ui"]
# appstream's rules for the metainfo.
METAINFO_ITS = "/usr/share/gettext/its/metainfo.its"


def read_po(path):
    """The entries of a PO file: {(msgid, msgid_plural): (msgstrs, fuzzy)}."""
    entries = {}
    entry, key, fuzzy = {}, None, False

    def finish():
        nonlocal entry, fuzzy
        if "msgid" in entry and entry["msgid"]:
            strs = [v for k, v in sorted(entry.items()) if k.startswith("msgstr")]
            entries[(entry["msgid"], entry.get("msgid_plural"))] = (strs, fuzzy)
        entry, fuzzy = {}, False

    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line.strip():
                finish()
                key = None
            elif line.startswith("#~"):
                continue
            elif line.startswith("#,"):
                fuzzy = fuzzy or "fuzzy" in line
            elif line.startswith("#"):
                continue
            elif line.startswith('"'):
                entry[key] += unquote(line)
            else:
                key, _, rest = line.partition(" ")
                if key == "msgid" and "msgid" in entry:
                    finish()
                entry[key] = unquote(rest)
    finish()
    return entries


def unquote(text):
    text = text.strip()
    assert text.startswith('"') and text.endswith('"'), text
    body = text[1:-1]
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}
    return re.sub(r'\\(.)', lambda m: escapes.get(m.group(1), m.group(0)), body)


def locations(pot_path):
    """Where xgettext found each msgid: {msgid: "file:line ..."}."""
    places, current = {}, []
    with open(pot_path, encoding="utf-8") as f:
        text = f.read()
    for block in text.split("\n\n"):
        refs = " ".join(l[3:] for l in block.splitlines() if l.startswith("#: "))
        m = re.search(r'^msgid ((?:".*"\n?)+)', block, re.M)
        if m:
            msgid = "".join(unquote(l) for l in m.group(1).splitlines() if l.startswith('"'))
            places[msgid] = refs
    return places


def columns(line):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    sources = []
    for folder in SOURCE_DIRS:
        for dirpath, _, names in os.walk(os.path.join(root, folder)):
            sources += [os.path.join(dirpath, n) for n in names if n.endswith((".cpp", ".h"))]
    sources.sort()
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        pot = os.path.join(tmp, "tobrin.pot")
        command = ["xgettext", "--from-code=UTF-8", "--language=C++", "--keyword",
                   "--no-wrap", "-o", pot]
        command += ["--keyword=" + k for k in KEYWORDS] + sources
        # The sources are UTF-8, which xgettext reads right only under a UTF-8 locale.
        environment = dict(os.environ, LC_ALL="C.UTF-8")
        # The desktop entry and the MIME package by their kind; the metainfo
        # template's name ends in .in, so its ITS rules are named.
        data_pot = os.path.join(tmp, "data.pot")
        metainfo_pot = os.path.join(tmp, "metainfo.pot")
        commands = [command,
                    ["xgettext", "--no-wrap", "-o", data_pot, "ui/tobrin.desktop", "ui/tobrin-mime.xml"],
                    ["xgettext", "--no-wrap", "-o", metainfo_pot, "--its=" + METAINFO_ITS,
                     "ui/org.tobrin.tobrin.metainfo.xml.in"]]
        for extract in commands:
            # Its warnings about Japanese msgids are expected: the design's texts are Japanese.
            result = subprocess.run(extract, cwd=root, env=environment, capture_output=True, text=True)
            if result.returncode != 0:
                sys.stderr.write(result.stderr)
                return 2
        used, where = {}, {}
        for extracted in (pot, data_pot, metainfo_pot):
            if os.path.exists(extracted):
                used.update(read_po(extracted))
                where.update(locations(extracted))
        catalogs = {"ja": read_po(os.path.join(root, "po", "ja.po")),
                    "en": read_po(os.path.join(root, "po", "en.po"))}

        for (msgid, plural) in sorted(used, key=lambda k: k[0]):
            language = "ja" if msgid.isascii() else "en"
            catalog = catalogs[language]
            found = catalog.get((msgid, plural))
            if found is None:
                other = [k for k in catalog if k[0] == msgid]
                why = ("has it with another plural form" if other
                       else "lacks it")
                failures.append(f"po/{language}.po {why}: {msgid!r}"
                                + (f" / {plural!r}" if plural else "")
                                + f" (used at {where.get(msgid, '?')})")
                continue
            strs, fuzzy = found
            if fuzzy or not all(strs):
                failures.append(f"po/{language}.po has no finished translation of {msgid!r}")
        for language, catalog in catalogs.items():
            for (msgid, plural) in catalog:
                if (msgid, plural) not in used:
                    failures.append(f"po/{language}.po holds a text no source uses: {msgid!r}")

        # The window's --help, whole, in both languages.
        for (msgid, plural), (strs, _) in catalogs["ja"].items():
            if not msgid.startswith("Usage:"):
                continue
            for text in [msgid] + strs:
                for line in text.split("\n"):
                    if columns(line) > 80:
                        failures.append(f"a --help line is {columns(line)} columns wide: {line!r}")

        # The manual pages: every paragraph translated.
        man_po = os.path.join(root, "po", "man", "ja.po")
        if subprocess.run(["sh", "-c", "command -v po4a-translate"], capture_output=True).returncode:
            print("check_catalogs: po4a is missing (scripts/setup installs it); manual pages not checked")
        else:
            for page in sorted(os.listdir(os.path.join(root, "doc"))):
                if not page.endswith(".1"):
                    continue
                result = subprocess.run(
                    ["po4a-translate", "-f", "man", "-M", "UTF-8", "-L", "UTF-8", "-k", "100",
                     "-m", os.path.join(root, "doc", page), "-p", man_po,
                     "-l", os.path.join(tmp, page)], capture_output=True, text=True)
                if result.returncode != 0 or not os.path.exists(os.path.join(tmp, page)):
                    failures.append(f"po/man/ja.po does not translate all of doc/{page}: "
                                    + (result.stderr or result.stdout).strip())

    for failure in failures:
        print("check_catalogs: " + failure)
    print(f"check_catalogs: {len(used)} texts of the sources checked, {len(failures)} faults")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
