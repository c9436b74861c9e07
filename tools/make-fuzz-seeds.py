#!/usr/bin/env python3
"""Writes the seeds of the fuzz targets that sit at the library format's limits into fuzz/corpus/:
32,766 and 32,767 lines (in library_fuzz_limits/), 14 and 15 question lines, 254 and 255 answer lines, CR-only line ends,
Ctrl-Z, NUL bytes and a UTF-8 byte order mark; scripts for the headless back end's parser; and
folders for the DOS listing's names.
Run it from anywhere; it replaces only the files it writes."""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus")


def record(questions=1, answers=1):
    return ["("] + ["frage"] * questions + ["#"] + ["antwort"] * answers + [")"]


def library(records, end="\r\n"):
    lines = ["Globale Frage"]
    for r in records:
        lines += r
    return end.join(lines) + end


def write(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data.encode("latin-1") if isinstance(data, str) else data)


def main():
    # 1 + 6553 records of 5 lines = 32,766 lines, the most a library may have; a blank line more
    # is one too many. Short lines with LF keep the files small. An input this long takes as long
    # as a hundred small ones, so these two have a folder of their own: every run tries them once,
    # only a long run mutates them.
    most = library([["(", "q", "#", "a", ")"]] * 6553, "\n")
    write("library_fuzz_limits", "lines_32766.bib", most)
    write("library_fuzz_limits", "lines_32767.bib", most + "\n")
    write("library_fuzz", "questions_14.bib", library([record(14), record()]))
    write("library_fuzz", "questions_15.bib", library([record(15), record()]))
    write("library_fuzz", "answers_254.bib", library([record(1, 254), record()]))
    write("library_fuzz", "answers_255.bib", library([record(1, 255), record()]))
    two = library([record(2, 2), record()])
    write("library_fuzz", "cr_only.bib", two.replace("\r\n", "\r"))
    write("library_fuzz", "ctrl_z.bib", two + "\x1a(\r\nnach dem Ende\r\n")
    write("library_fuzz", "ctrl_z_inside.bib", two.replace("antwort", "ant\x1awort", 1))
    write("library_fuzz", "nul.bib", two.replace("frage", "fr\0age", 1))
    write("library_fuzz", "utf8_bom.bib", b"\xef\xbb\xbf" + two.encode("latin-1"))
    write("library_fuzz", "umlauts_cp437.bib", two.replace("frage", "Fr\x84ge \xe1"))
    # UTF-8 lines of blanks, one marker and characters that become a marker, a blank or nothing
    # in code page 437 (full-width brackets, wide and no-break spaces, zero-width characters,
    # combining marks), beside letters that keep a marker line text.
    forms = ["Wörter", "\uff08", "\u2003Frage\u0301", "\u00a0#", "\u3000#\u200b", "Antwort",
             ")\u0301", " \u200b( ", "\u200b", "\u3000", "\uff03", "\ufe5a", ")\u00e4",
             "\u2009)\u2060", "\U0001f600(", ")"]
    write("library_fuzz", "utf8_marker_forms.bib", "\n".join(forms).encode() + b"\n")
    # After a byte order mark nothing is checked: overlong forms of "(", "#" and ")", cut
    # sequences and lone continuation bytes beside markers.
    write("library_fuzz", "utf8_bom_overlong.bib",
          b"\xef\xbb\xbfGlobal\r\n\xc0\xa8\r\nQ\xe2\r\n\xe0\x80\xa3\r\n( \x80\r\nA\r\n"
          b" \xc0\xa9 \r\n(\r\nQ\r\n\xe2#\r\nA\xf0\x9f\x98\r\n)\xed\xa0\x80\r\n)\r\n")
    # The longest line cuts a UTF-8 character, and a CR ends the first 64 KiB read with its LF
    # in the next, a two-byte character just before it.
    cut = "Global\n(\n" + "x" * 32766 + "€ nach dem Schnitt\n#\nA\n)\n"
    write("library_fuzz_limits", "utf8_cut_at_longest.bib", cut.encode())
    head = "Globale Frage ä\r\n(\r\nQ"
    border = head + "y" * (65535 - len(head.encode()) - 2) + "ä\r\n#\r\nAntwort\r\n)\r\n"
    assert border.encode().index(b"\r\n#") == 65535
    write("library_fuzz_limits", "utf8_cr_at_read_border.bib", border.encode())

    write("script_fuzz", "all_commands",
          "move 10 20\nclick 250 147\nclick 5 5 right\npress 1 2\nrelease 1 2\n"
          "key Enter\nkey F1\nkey Esc\nkey x\ntype Grüße, Welt\nwait 0.5\nwait 3\n"
          "shot a.png\nshot b.pgm\ntext c.txt\nclose\nquit\n")
    write("script_fuzz", "comments_and_blanks", "# comment\n\n   \nwait 1\r\nkey Space\n")
    write("script_fuzz", "bad_line", "click 1\n")

    names = lambda lines: ("\n".join(lines) + "\n").encode("utf-8", "surrogateescape")
    write("dos_listing_fuzz", "one_base", names(
        ["Vokabeln Lektion %02d.bib" % i for i in range(1, 14)]
        + ["VOKABE~3.BIB", "vokab~12.bib", "/Unterordner lang 1", "/Unterordner lang 2"]))
    write("dos_listing_fuzz", "twins_and_umlauts", names(
        ["abc.bib", "ABC.BIB", "Abc.Bib", "MÄUSE.BIB", "Mäuse.bib", "Über 1 Straße.txt",
         "日本語 1.bib", "日本語 2.bib", " x.bib", "x.y.z.bib", "AB~~~~ 1.txt", "AB~~~~11.TXT",
         ".versteckt", "abc.", "vokabeln.bibx"]))
    # Bytes outside UTF-8 that upper-case to the name DOS shows for another entry.
    write("dos_listing_fuzz", "spelled_alike", names(
        ["MÄUSE.BIB", "M\udc84USE.BIB", "Vokabeln x.bib", "VOK\udc83BE~1.BIB"]))


if __name__ == "__main__":
    main()
