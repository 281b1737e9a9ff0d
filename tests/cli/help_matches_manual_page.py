"""vendaro-cli --help and the manual page vendaro-cli(1) name the same commands, and every option
--help shows is described in the manual page:
    help_matches_manual_page.py VENDARO_CLI MANUAL_PAGE_SOURCE"""

import re
import subprocess
import sys

# A command is one or two lower-case words (date parse, print form, dump); what follows them
# (FILE, --layout, [--record) is its arguments.
WORDS = re.compile(r"[a-z]+(?= |$)")


def command_of(text):
    words = []
    for token in text.split(" "):
        if not token:
            continue
        if len(words) == 2 or not WORDS.fullmatch(token):
            break
        words.append(token)
    return " ".join(words)


def help_commands(help_text):
    found = set()
    for line in help_text.splitlines():
        m = re.match(r"^  vendaro-cli (.*)$", line)
        if m and not m.group(1).startswith("-"):
            # Two blanks part the call from its explanation.
            found.add(command_of(m.group(1).split("  ")[0]))
    return found


def plain(roff):
    """A line of the page as it reads: without its macro, quotes and font changes."""
    text = re.sub(r"^\.[A-Z]+\s*", "", roff)
    text = re.sub(r"\\f[BIRP]", "", text).replace("\\-", "-").replace('"', " ")
    return re.sub(r"\s+", " ", text).strip()


def page_commands(page):
    lines = page.splitlines()
    start = lines.index(".SH COMMANDS")
    found = set()
    for i in range(start + 1, len(lines)):
        if lines[i].startswith(".SH"):
            break
        if lines[i] == ".TP" and i + 1 < len(lines):
            found.add(command_of(plain(lines[i + 1])))
    return found


def main(cli, page_path):
    run = subprocess.run([cli, "--help"], capture_output=True, text=True)
    if run.returncode != 0:
        print(f"vendaro-cli --help ended with {run.returncode}: {run.stderr}")
        return 1
    with open(page_path, encoding="utf-8") as f:
        page = f.read()
    listed = help_commands(run.stdout)
    described = page_commands(page)
    failures = []
    if len(listed) < 5:
        failures.append(f"--help lists only {sorted(listed)}")
    failures += [f"'{c}' is in --help but not among the manual page's COMMANDS" for c in sorted(listed - described)]
    failures += [f"'{c}' is in the manual page's COMMANDS but not in --help" for c in sorted(described - listed)]
    shown_page = page.replace("\\-", "-")
    for option in sorted(set(re.findall(r"--[a-z][a-z-]*", run.stdout))):
        if not re.search(re.escape(option) + r"\b", shown_page):
            failures.append(f"the option {option} of --help is not in the manual page")
    for failure in failures:
        print(failure)
    print(f"{len(listed)} commands compared" if not failures else "the two disagree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
