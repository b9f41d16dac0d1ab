#!/usr/bin/python3
"""The documentation, checked against the build.

  docs_commands.py programs|page|readme ... [--no-gui]: a build without the windowed programs

  docs_commands.py programs SOURCE BUILD
      every program the README names is in BUILD/bin, with its manual page; every page of docs/programs
      is the manual of one of them and docs/programs/README.md lists the same programs; every program
      in BUILD/bin answers --help and --version with status 0, and a console program answers an unknown
      option with its usage and status 1.
  docs_commands.py page SOURCE BUILD PAGE.md
      the commands of a docs/programs or docs/formats page: each fenced block marked sh, in a copy of the folder its first
      line names ("# in a copy of examples/bondval"), else in an empty folder.
  docs_commands.py links SOURCE BUILD [CMAKE]
      every relative link of the Markdown pages resolves: in the checkout (README.md, docs/, examples/), in
      BUILD/share/doc/tessera (the copy --help names in a build) and in an install of the pages
      (cmake --install BUILD --component user_docs into a scratch prefix).
  docs_commands.py readme SOURCE BUILD FOLDER
      the commands of examples/FOLDER/README.md: its sh blocks and its indented blocks (without any, its
      inline `program arguments` of a program in BUILD/bin), in FOLDER of a copy of examples/; then each
      value(su) of a paragraph marked "<!-- figures of the run: FILES -->" against the FILES the run wrote.

A command line is split as the shell splits words; '<', '>' and '>>' redirect, 'cd' changes the folder,
nothing else of a shell is understood, and nothing is run through one. A line must end with status 0, or
with N when it ends in '# status N'. Standard input is empty unless '<' gives it. The programs run with
BUILD/bin first on PATH, CORVALIN naming BUILD/corvalin, HOME a scratch folder and no display.
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

# The windowed programs (the others in bin/ are console programs).
WINDOWED = {"wcrvk", "orvex", "quintaro", "gKovalent", "gModalist", "torvane", "symtrix", "absencer",
            "difrin", "prismel", "orbika"}
TIMEOUT = 600
GUI = "--no-gui" not in sys.argv
failures = []


def fail(text):
    failures.append(text)
    print("FAIL: " + text)


def environment(build, home):
    env = dict(os.environ)
    env["PATH"] = os.path.join(build, "bin") + os.pathsep + env.get("PATH", "/usr/bin:/bin")
    env["CORVALIN"] = os.path.join(build, "corvalin")
    env["HOME"] = home
    env["QT_QPA_PLATFORM"] = "offscreen"
    env.pop("DISPLAY", None)
    return env


def run(argv, cwd, env, stdin=None):
    try:
        return subprocess.run(argv, cwd=cwd, env=env, stdin=stdin if stdin is not None else subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        return None
    except OSError as e:
        return e


def readme_programs(source):
    """The programs of the README's table of programs (first column)."""
    names, in_table = [], False
    for line in open(os.path.join(source, "README.md"), encoding="utf-8"):
        if line.startswith("## "):
            in_table = line.strip() == "## The programs"
        elif in_table and line.startswith("| `"):
            names.append((re.match(r"\| `([^`]+)`", line).group(1), line))
    return names


def check_pages_named(source, names):
    """Every page of docs/programs is the manual of a program of the README's table, and the table of
    docs/programs/README.md names the same programs."""
    linked = {re.search(r"\]\(docs/programs/([^)]+\.md)\)", line).group(1)
              for _, line in names if re.search(r"\]\(docs/programs/[^)]+\.md\)", line)}
    folder = os.path.join(source, "docs", "programs")
    for page in sorted(os.listdir(folder)):
        if page.endswith(".md") and page != "README.md" and page not in linked:
            fail("docs/programs/%s is the manual of no program of the README's table" % page)
    index = set()
    for line in open(os.path.join(folder, "README.md"), encoding="utf-8"):
        if line.startswith("| `"):
            index.update(re.findall(r"`([^`]+)`", line.split("|")[1]))
    listed = {n for n, _ in names}
    for name in sorted(listed - index):
        fail("docs/programs/README.md does not list %s, which the README's table names" % name)
    for name in sorted(index - listed):
        fail("docs/programs/README.md lists %s, which the README's table does not name" % name)


def check_programs(source, build, gui):
    names = readme_programs(source)
    if len(names) < 10:
        fail("README: the table of programs under '## The programs' lists %d programs" % len(names))
    check_pages_named(source, names)
    bin_dir = os.path.join(build, "bin")
    home = tempfile.mkdtemp(prefix="docs_home_")
    env = environment(build, home)
    for name, line in names:
        page = re.search(r"\]\((docs/programs/[^)]+\.md)\)", line)
        if not page or not os.path.isfile(os.path.join(source, page.group(1))):
            fail("README: %s has no manual page in docs/programs" % name)
        if not gui and name in WINDOWED:
            continue
        if not os.access(os.path.join(bin_dir, name), os.X_OK):
            fail("README names %s, which is not in %s" % (name, bin_dir))
    listed = {n for n, _ in names}
    for name in sorted(os.listdir(bin_dir)):
        exe = os.path.join(bin_dir, name)
        if not os.access(exe, os.X_OK) or os.path.isdir(exe):
            continue
        if name not in listed and name != "pirgen":
            fail("%s is in %s but not in the README's table of programs" % (name, bin_dir))
        for option, want in (("--help", "Usage:"), ("--version", "Tessera suite")):
            r = run([exe, option], home, env)
            if not isinstance(r, subprocess.CompletedProcess):
                fail("%s %s: did not end (%s)" % (name, option, r))
                continue
            out = r.stdout.decode("utf-8", "replace")
            if r.returncode != 0 or want not in out:
                fail("%s %s: status %d, output %r" % (name, option, r.returncode, out[:200]))
            manual = re.search(r"Manual: (docs/programs/\S+\.md)", out)
            if manual and not os.path.isfile(os.path.join(source, manual.group(1))):
                fail("%s --help names %s, which does not exist" % (name, manual.group(1)))
        if name in WINDOWED:
            continue
        r = run([exe, "--no-such-option"], home, env)
        if not isinstance(r, subprocess.CompletedProcess):
            fail("%s --no-such-option: did not end (%s)" % (name, r))
        elif r.returncode != 1 or "Usage:" not in r.stderr.decode("utf-8", "replace"):
            fail("%s --no-such-option: status %d, no usage on the error stream" % (name, r.returncode))
    shutil.rmtree(home, ignore_errors=True)


def blocks(path, indented):
    """The command blocks of a Markdown file: lists of (line number, text)."""
    lines = open(path, encoding="utf-8").read().split("\n")
    found, i = [], 0
    while i < len(lines):
        fence = re.match(r"^(\s*)```(\S*)", lines[i])
        if fence:
            j = i + 1
            while j < len(lines) and not re.match(r"^\s*```\s*$", lines[j]):
                j += 1
            if fence.group(2) == "sh":
                found.append([(k + 1, lines[k]) for k in range(i + 1, j)])
            i = j + 1
            continue
        if indented and lines[i].startswith("    ") and (i == 0 or not lines[i - 1].strip()):
            j = i
            while j < len(lines) and (lines[j].startswith("    ") or not lines[j].strip()):
                j += 1
            found.append([(k + 1, lines[k][4:]) for k in range(i, j) if lines[k].strip()])
            i = j
            continue
        i += 1
    return found


def run_block(block, cwd, env, where):
    for number, text in block:
        text = text.strip()
        if not text or text.startswith("#"):
            continue
        expected = 0
        m = re.search(r"#\s*status\s+(\d+)\s*$", text)
        if m:
            expected = int(m.group(1))
        try:
            words = shlex.split(text, comments=True)
        except ValueError as e:
            fail("%s:%d: %s: %s" % (where, number, text, e))
            return
        if not words:
            continue
        if words[0] == "cd":
            cwd = os.path.normpath(os.path.join(cwd, words[1] if len(words) > 1 else "."))
            continue
        argv, stdin, stdout, mode = [], None, None, "wb"
        k = 0
        while k < len(words):
            if words[k] in ("<", ">", ">>") and k + 1 < len(words):
                if words[k] == "<":
                    stdin = os.path.join(cwd, words[k + 1])
                else:
                    stdout, mode = os.path.join(cwd, words[k + 1]), "ab" if words[k] == ">>" else "wb"
                k += 2
            else:
                argv.append(words[k])
                k += 1
        exe = shutil.which(argv[0], path=env["PATH"]) if "/" not in argv[0] else os.path.join(cwd, argv[0])
        if exe is None and not GUI and argv[0] in WINDOWED:
            print("%s:%d: %s -> skipped, the build has no windowed programs" % (where, number, text))
            continue
        if exe is None:
            fail("%s:%d: %s: no program %s" % (where, number, text, argv[0]))
            return
        try:
            fin = open(stdin, "rb") if stdin else None
        except OSError as e:
            fail("%s:%d: %s: %s" % (where, number, text, e))
            return
        r = run([exe] + argv[1:], cwd, env, fin)
        if fin:
            fin.close()
        if not isinstance(r, subprocess.CompletedProcess):
            fail("%s:%d: %s: did not end (%s)" % (where, number, text, r))
            return
        if stdout:
            with open(stdout, mode) as f:
                f.write(r.stdout)
        print("%s:%d: %s -> status %d" % (where, number, text, r.returncode))
        if r.returncode != expected:
            tail = (r.stdout + r.stderr).decode("utf-8", "replace").splitlines()[-15:]
            fail("%s:%d: %s: status %d, not %d\n    %s" % (where, number, text, r.returncode, expected,
                                                         "\n    ".join(tail)))
            return


def check_page(source, build, page):
    path = page if os.path.isabs(page) else os.path.join(source, page)
    where = os.path.relpath(path, source)
    found = blocks(path, indented=False)
    if not found:
        fail("%s: no ```sh block of commands" % where)
    for block in found:
        scratch = tempfile.mkdtemp(prefix="docs_page_")
        work = os.path.join(scratch, "work")
        first = next((t.strip() for _, t in block if t.strip()), "")
        m = re.match(r"#\s*in a copy of (\S+)", first)
        if m:
            folder = os.path.join(source, m.group(1))
            if not os.path.isdir(folder):
                fail("%s: '%s' names no folder" % (where, first))
                continue
            shutil.copytree(folder, work)
        else:
            os.makedirs(work)
        home = os.path.join(scratch, "home")
        os.makedirs(home)
        run_block(block, work, environment(build, home), where)
        shutil.rmtree(scratch, ignore_errors=True)


def check_readme(source, build, folder):
    where = "examples/%s/README.md" % folder
    path = os.path.join(source, where)
    if not os.path.isfile(path):
        fail("%s is missing" % where)
        return
    found = blocks(path, indented=True)
    if not found:
        # A short README may name its commands inline: `crvk pbso4` (a program of bin/ and its words).
        text = open(path, encoding="utf-8").read()
        programs = set(os.listdir(os.path.join(build, "bin")))
        found = [[(text[:m.start()].count("\n") + 1, m.group(1)) for m in re.finditer(r"`([^`\n]+)`", text)
                  if m.group(1).split()[0] in programs and len(m.group(1).split()) > 1]]
        if not found[0]:
            fail("%s: no commands (an indented block, a ```sh block or an inline `program arguments`)" % where)
            return
    scratch = tempfile.mkdtemp(prefix="example_readme_")
    shutil.copytree(os.path.join(source, "examples"), os.path.join(scratch, "examples"))
    home = os.path.join(scratch, "home")
    os.makedirs(home)
    env = environment(build, home)
    for block in found:
        run_block(block, os.path.join(scratch, "examples", folder), env, where)
    check_figures(open(path, encoding="utf-8").read(), os.path.join(scratch, "examples", folder), where)
    shutil.rmtree(scratch, ignore_errors=True)


# A paragraph after "<!-- figures of the run: a.sum b.out -->" quotes values of the run its commands made.
FIGURES = re.compile(r"<!-- figures of the run: ([^>]*?) -->\n(.*?)(?:\n\n|$)", re.S)
VALUE_SU = re.compile(r"([-\u2212]?\d+\.\d+)\(\s*(\d+)\)")


def run_figures(text):
    """The value(su) pairs a result file shows, as value(su) or as a value and its su in columns, each also
    rounded to fewer decimals (a page may quote 12.9912(3) of 12.99120 0.00028)."""
    found = set()

    def add(value, su):
        decimals = len(value.split(".")[1])
        for d in range(1, decimals + 1):
            n = round(su * 10 ** d)
            if n >= 1:
                found.add(("%.*f" % (d, float(value)), n))

    for m in VALUE_SU.finditer(text):
        v = m.group(1)
        add(v, int(m.group(2)) / 10 ** len(v.split(".")[1]))
    for m in re.finditer(r"(?<![\d.])(-?\d+\.\d+)\s+(\d+\.\d+)(?![\d.])", text):
        if float(m.group(2)) > 0:
            add(m.group(1), float(m.group(2)))
    return found


def check_figures(readme, work, where):
    for m in FIGURES.finditer(readme):
        shown = set()
        for name in m.group(1).split():
            try:
                shown |= run_figures(open(os.path.join(work, name), encoding="utf-8", errors="replace").read())
            except OSError as e:
                fail("%s: the run wrote no %s (%s)" % (where, name, e))
        for q in VALUE_SU.finditer(m.group(2)):
            value = q.group(1).replace("\u2212", "-")
            if (value, int(q.group(2))) not in shown:
                fail("%s: %s(%s) is not what the run gives (%s)" % (where, value, q.group(2), m.group(1)))


LINK = re.compile(r"\]\(([^)#\s]+)(#[^)]*)?\)")


def check_links_under(root, where, pages):
    """Every relative link of the pages (paths under root) names a file or folder that is there."""
    count = 0
    for page in pages:
        text = open(os.path.join(root, page), encoding="utf-8").read()
        for m in LINK.finditer(text):
            target = m.group(1)
            if re.match(r"[a-z]+:", target):
                continue
            count += 1
            if not os.path.exists(os.path.normpath(os.path.join(root, os.path.dirname(page), target))):
                fail("%s/%s: the link %s points at nothing" % (where, page, target))
    if count == 0:
        fail("%s: no relative links found" % where)
    print("%s: %d relative links" % (where, count))


def markdown_under(root, folders):
    found = []
    for folder in folders:
        for d, _, files in os.walk(os.path.join(root, folder)):
            found += [os.path.relpath(os.path.join(d, f), root) for f in files if f.endswith(".md")]
    return sorted(found)


def check_links(source, build, cmake):
    check_links_under(source, "checkout", ["README.md"] + markdown_under(source, ["docs", "examples"]))
    copy = os.path.join(build, "share", "doc", "tessera")
    pages = markdown_under(copy, ["."])
    for needed in ("README.md", "programs/crvk.md", "formats/pcr.md", "examples/tutorial/README.md"):
        if needed not in pages:
            fail("build tree: share/doc/tessera/%s is missing" % needed)
    check_links_under(copy, "build tree", pages)
    prefix = tempfile.mkdtemp(prefix="docs_install_")
    r = run([cmake, "--install", build, "--component", "user_docs", "--prefix", prefix], build, dict(os.environ))
    if not isinstance(r, subprocess.CompletedProcess) or r.returncode != 0:
        fail("cmake --install of the pages failed: %s" % (r.stderr.decode() if r else "did not end"))
    else:
        installed = os.path.join(prefix, "share", "doc", "tessera")
        if markdown_under(installed, ["."]) != pages:
            fail("the installed pages are not those of the build tree")
        check_links_under(installed, "installed", markdown_under(installed, ["."]))
    shutil.rmtree(prefix, ignore_errors=True)


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    args = [a for a in sys.argv[1:] if a and a != "--no-gui"]
    mode, source, build = args[0], os.path.abspath(args[1]), os.path.abspath(args[2])
    if mode == "programs":
        check_programs(source, build, GUI)
    elif mode == "page" and len(args) == 4:
        check_page(source, build, args[3])
    elif mode == "links":
        check_links(source, build, args[3] if len(args) > 3 else "cmake")
    elif mode == "readme" and len(args) == 4:
        check_readme(source, build, args[3])
    else:
        print(__doc__)
        return 2
    print("%d fault(s)" % len(failures) if failures else "all commands and programs as documented")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
