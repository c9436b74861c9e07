#!/usr/bin/env python3
"""Writes the seeds of the fuzz targets that sit at the library format's limits into fuzz/corpus/:
32,766 and 32,767 lines (in library_fuzz_limits/), 14 and 15 question lines, 254 and 255 answer lines, CR-only line ends,
Ctrl-Z, NUL bytes and a UTF-8 byte order mark; and scripts for the headless back end's parser.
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

    write("script_fuzz", "all_commands",
          "move 10 20\nclick 250 147\nclick 5 5 right\npress 1 2\nrelease 1 2\n"
          "key Enter\nkey F1\nkey Esc\nkey x\ntype Grüße, Welt\nwait 0.5\nwait 3\n"
          "shot a.png\nshot b.pgm\ntext c.txt\nclose\nquit\n")
    write("script_fuzz", "comments_and_blanks", "# comment\n\n   \nwait 1\r\nkey Space\n")
    write("script_fuzz", "bad_line", "click 1\n")


if __name__ == "__main__":
    main()
