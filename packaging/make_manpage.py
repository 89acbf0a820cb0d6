#!/usr/bin/env python3
"""Writes a manual page from a program's own --help (and each subcommand's),
so that the page says what the program says.

make_manpage.py PROGRAM OUT.1 --name NAME --version VERSION
                [--summary TEXT] [--tail FILE]

The help is read in the layout the programs print: a description, a line
"Usage: ...", then sections ("Options:", "Positionals:", "Subcommands:") of
entries indented by two blanks, their descriptions in a column; text after
the sections is kept as paragraphs. The tail file holds further sections in
roff, appended as they stand.
"""
import argparse
import re
import subprocess
import sys


class Help:
    def __init__(self, text):
        self.description = []
        self.usage = ""
        self.sections = []  # (title, [[name, description], ...])
        self.footer = []
        lines = text.splitlines()
        i = 0
        while i < len(lines) and not lines[i].startswith("Usage:"):
            if lines[i].strip():
                self.description.append(lines[i].strip())
            i += 1
        if i == len(lines):
            raise ValueError("the help has no line starting with Usage:")
        self.usage = lines[i][len("Usage:"):].strip()
        entries = None
        for line in lines[i + 1:]:
            if not line.strip():
                entries = None
            elif re.match(r"^\S[^:]*:$", line):
                entries = []
                self.sections.append((line[:-1], entries))
            elif entries is not None and re.match(r"^  \S", line):
                parts = re.split(r"\s{2,}", line.strip(), maxsplit=1)
                entries.append([parts[0], parts[1] if len(parts) > 1 else ""])
            elif entries and line.startswith("   "):
                entries[-1][1] = (entries[-1][1] + " " + line.strip()).strip()
            else:
                entries = None
                self.footer.append(line.strip())


def roff(text):
    """Plain text as roff: backslashes and hyphens escaped, no line taken as a request."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text.startswith((".", "'")) else text


def entry_name(name):
    """The switches or the argument in bold, what they take in italics."""
    words = name.split(" ", 1)
    rest = " \\fI" + roff(words[1]) + "\\fR" if len(words) > 1 else ""
    return "\\fB" + roff(words[0]) + "\\fR" + rest


def synopsis_line(command, usage):
    """The command in bold, what follows it in the usage line as it stands."""
    rest = usage[len(command):].strip() if usage.startswith(command) else usage
    return f'.B "{roff(command)}"\n{roff(rest)}'


def paragraphs(lines):
    out, current = [], []
    for line in lines + [""]:
        if line:
            current.append(line)
        elif current:
            out.append(".PP\n" + roff(" ".join(current)))
            current = []
    return out


def entries(items):
    return [".TP\n" + entry_name(name) + "\n" + roff(description) for name, description in items]


def run_help(program, *words):
    result = subprocess.run([program, *words, "--help"], capture_output=True, text=True,
                            check=False)
    if result.returncode != 0:
        sys.exit(f"make_manpage: {program} {' '.join(words)} --help failed: {result.stderr}")
    return Help(result.stdout)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("output")
    parser.add_argument("--name", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--summary")
    parser.add_argument("--tail")
    args = parser.parse_args()

    top = run_help(args.program)
    summary = args.summary or top.description[0]
    summary = summary[0].lower() + summary[1:]
    page = [
        f'.TH {args.name.upper()} 1 "" "{args.name} {args.version}" "User Commands"',
        ".SH NAME",
        f"{args.name} \\- {roff(summary)}",
        ".SH SYNOPSIS",
    ]
    commands = next((items for title, items in top.sections if title == "Subcommands"), [])
    helps = [(name, run_help(args.program, name)) for name, _ in commands]
    synopsis = [(args.name, top.usage)] if not helps else [
        (f"{args.name} {name}", h.usage) for name, h in helps]
    page.append("\n.br\n".join(synopsis_line(command, usage) for command, usage in synopsis))
    page.append(".SH DESCRIPTION")
    page += paragraphs(top.description)
    page += paragraphs(top.footer)
    for title, items in top.sections:
        if title != "Subcommands":
            page.append(".SH " + title.upper())
            page += entries(items)
    if helps:
        page.append(".SH COMMANDS")
        for name, h in helps:
            page.append(f'.SS "{roff(h.usage)}"')
            page += paragraphs(h.description)
            for title, items in h.sections:
                page += entries([e for e in items if e[0] != "-h,--help"])
            page += paragraphs(h.footer)
    if args.tail:
        with open(args.tail, encoding="utf-8") as tail:
            page.append(tail.read().rstrip("\n"))
    with open(args.output, "w", encoding="utf-8") as out:
        out.write("\n".join(page) + "\n")


if __name__ == "__main__":
    main()
