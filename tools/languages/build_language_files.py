#!/usr/bin/env python3
"""Builds Pelkarun's shipped language files in pelkarun/resources/land.

    build/tools/languagebase /tmp/land/Pelkarun.txt
    tools/languages/build_language_files.py /tmp/land pelkarun/resources/land

The first folder holds what the program wrote: the base file "Pelkarun.txt" and the German
"Radio.txt.de" and "meldungen.txt.de". Every German text gets a number in strings.txt (new texts
are appended there); <code>.txt holds "number<TAB>translation" for each language. Written: the
base file, and per language "Pelkarun.txt.<code>" (caption and hint of each entry),
"Radio.txt.<code>" and "meldungen.txt.<code>". A text the program gained without a translation
is listed and the run fails, so that it is translated before the files are shipped.
"Pelkarun.txt.de" holds the base file's own texts, so that German stays whole when a user
writes the base file over with another language's texts.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CODES = ["en", "fr", "es", "it", "ru", "tr", "nl", "pl", "cz", "hu", "gr", "se", "nor", "dae", "sk",
         "fi", "pt", "cn"]
# The language items name each language in its own tongue in every translation.
ENDONYMS = {
    "Deutsch1": "Deutsch", "Englich1": "English", "Franz1": "Français", "Spanisch1": "Español",
    "Italenisch1": "Italiano", "Russisch1": "Русский", "rkisch1": "Türkçe", "Niederlndisch1": "Nederlands",
    "Polnisch1": "Polski", "schechisch1": "Čeština", "Ungarisch1": "Magyar", "Grischisch1": "Ελληνικά",
    "Schwedisch1": "Svenska", "Norwegisch1": "Norsk", "Dnisch1": "Dansk", "Slowakisch1": "Slovenčina",
    "Finnisch1": "Suomi", "Portugisisch1": "Português", "Chinese1": "中文",
}


def read_lines(path):
    data = open(path, "rb").read()
    if data.startswith(b"\xef\xbb\xbf"):
        text = data[3:].decode("utf-8")
    elif data.startswith(b"\xff\xfe"):
        text = data[2:].decode("utf-16-le")
    else:
        try:
            text = data.decode("utf-8")
        except UnicodeDecodeError:
            text = data.decode("cp1252")
    lines = re.split(r"\r\n|\n|\r", text)
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def write_ansi(path, lines):
    text = "".join(line + "\r\n" for line in lines)
    try:
        data = text.encode("cp1252")
    except UnicodeEncodeError:
        data = b"\xef\xbb\xbf" + text.encode("utf-8")
    with open(path, "wb") as f:
        f.write(data)


def needs_translation(text):
    """Addresses, odds, symbols and sums of hits stay as they are."""
    if not text or text.startswith("http"):
        return False
    letters = re.sub(r"[^A-Za-zÄÖÜäöüß]", "", text)
    return len(letters) > 1


def load_table(path):
    table = {}
    if os.path.exists(path):
        for line in read_lines(path):
            if not line.strip():
                continue
            number, _, text = line.partition("\t")
            table[int(number)] = text
    return table


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, target = sys.argv[1], sys.argv[2]
    base = read_lines(os.path.join(source, "Pelkarun.txt"))
    if len(base) % 5:
        sys.exit("base file: %d lines, not five an entry" % len(base))
    entries = [base[i:i + 5] for i in range(0, len(base), 5)]
    options = read_lines(os.path.join(source, "Radio.txt.de"))
    messages = read_lines(os.path.join(source, "meldungen.txt.de"))

    strings_path = os.path.join(HERE, "strings.txt")
    strings = load_table(strings_path)
    number_of = {text: n for n, text in strings.items()}
    wanted = [e[2] for e in entries if e[1] not in ENDONYMS] + [e[3] for e in entries] + options + messages
    for text in wanted:
        if needs_translation(text) and text not in number_of:
            n = max(strings, default=0) + 1
            strings[n] = text
            number_of[text] = n
    with open(strings_path, "w", encoding="utf-8", newline="\n") as f:
        for n in sorted(strings):
            f.write("%d\t%s\n" % (n, strings[n]))

    os.makedirs(target, exist_ok=True)
    write_ansi(os.path.join(target, "Pelkarun.txt"), base)
    write_ansi(os.path.join(target, "Radio.txt.de"), options)
    write_ansi(os.path.join(target, "meldungen.txt.de"), messages)
    german = []
    for _owner, _name, caption, hint, _charset in entries:
        german += [caption, hint]
    write_ansi(os.path.join(target, "Pelkarun.txt.de"), german)

    missing = {}
    for code in CODES:
        table = load_table(os.path.join(HERE, code + ".txt"))

        def tr(text):
            if not needs_translation(text):
                return text
            n = number_of[text]
            if n not in table:
                missing.setdefault(code, []).append("%d\t%s" % (n, text))
                return text
            return table[n]

        lines = []
        for owner, name, caption, hint, _charset in entries:
            lines.append(ENDONYMS[name] if name in ENDONYMS else tr(caption))
            lines.append(tr(hint))
        write_ansi(os.path.join(target, "Pelkarun.txt." + code), lines)
        write_ansi(os.path.join(target, "Radio.txt." + code), [tr(t) for t in options])
        write_ansi(os.path.join(target, "meldungen.txt." + code), [tr(t) for t in messages])

    if missing:
        for code, texts in missing.items():
            print("%s.txt lacks:" % code)
            for t in sorted(set(texts), key=lambda s: int(s.split("\t")[0])):
                print("  " + t)
        sys.exit(1)


if __name__ == "__main__":
    main()
