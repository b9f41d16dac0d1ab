#!/usr/bin/python3
"""Fields of the engine state that are read but never written, or written but never read.

The stores of Engine_State (refine/state/include/refine/state/*.hpp: Run_Context, Run_Control,
Dynamic_Arrays, Pattern_Store, Phase_Store, Phase_Pattern_Store, Atom_Store, Run_Records) are parsed for
their data members; every member access ".NAME" or "->NAME" in the programs' code (refine/, editor/ and
the C++ of tools/, without the files of the state module that only declare, size, reset and enrol, and
without tests, fuzz targets and benchmarks, which set up states by hand) is classed:

- written: assigned (=, op=, ++, --), its address taken, bound to a non-const reference, or changed
  by a member call (clear, push_back, resize, ...);
- read: anything else; a number in a braced list or handed to a function that takes numbers by value
  (casts, std::abs and the like) is read; any other use as a function argument, and a call on the
  field that is not known to leave it unchanged, count as both;
- neither: the lists that copy or compare whole slots of every field (&a.NAME and &b.NAME, or a.NAME
  and b.NAME, on one line).

A field read somewhere and written nowhere is a value that stays what the reset left (the cell ties
once read a Laue class that nothing set); one written and never read is dead. Fields the table
ALLOWED below names are known and kept, each with its reason. Prints the findings and exits 1 when
there is one that the table does not name.

    /usr/bin/python3 tools/state_fields.py [repository root]
"""
import pathlib
import re
import sys

STORES = ["Run_Context", "Run_Control", "Dynamic_Arrays", "Pattern_Store", "Phase_Store", "Phase_Pattern_Store",
          "Atom_Store", "Run_Records"]

# name: (finding, reason). Findings "unwritten" or "unread".
ALLOWED = {
    "HSS": ("unwritten", "the overlap-ring form of the derivative distribution, which only its tests drive: the "
                         "cycles hand it each reflection's own strain width and fill no ring"),
    "Fail_Allocation_At": ("unwritten", "a hook of the tests, which set it to make one allocation fail"),
    "Atom_Radius": ("unread", "the covalent radius of each atom that the set-up keeps; nothing after it asks"),
    "EXCL_OVERLAP": ("unread", "the Dum 3 factor of the reader; the agreement passes test Dum 3 themselves"),
    "Gen_Par1": ("unread", "width items copied by the set-up; the reflection lists take the profile slots"),
    "Gen_Par2": ("unread", "as Gen_Par1"),
    "U_Lam": ("unread", "as Gen_Par1"),
    "V_Lam": ("unread", "as Gen_Par1"),
    "W_Lam": ("unread", "as Gen_Par1"),
    "Layer_Supercell": ("unread", "the mark of a LAYER_A/B/C command; its order (LAYER_ORDER) is what is used"),
    "N_Species": ("unread", "cleared by the reader; the species are counted in the scattering store"),
    "Phase_Orth_Cr_T": ("unread", "the transpose kept beside Phase_Orth_Cr, which the kernels use"),
    "INT_CALC_FLAG": ("unread", "the phase reader's mark of an intensity job; the stages test Irf and Cry"),
    "Mag_Modes_Refined": ("unread", "the mode reader's mark; the cycles take the amplitudes' own codes"),
    "Modes_Read": ("unread", "the mode reader's mark; the listing asks the phase's own modes"),
}

SCAN = ["refine", "editor", "tools"]
# The files of the state module that act on fields (the others declare, size, reset and enrol them).
STATE_LOGIC = {"editor_services.cpp", "messages.cpp", "written_files.cpp", "phase_store.cpp"}
SKIP_PARTS = {"tests", "fuzz", "bench"}
WRITING_CALLS = {"clear", "push_back", "emplace_back", "resize", "assign", "insert", "erase", "fill", "allocate",
                 "deallocate", "set", "swap", "pop_back", "reserve", "emplace", "append", "reset", "store", "load"}
VALUE_CALLS = {"abs", "fabs", "sqrt", "max", "min", "cos", "sin", "tan", "exp", "log", "pow", "isfinite", "float",
               "double", "int", "static_cast", "nint32", "trunc32", "to_string", "fmt_I", "fmt_F", "F", "I",
               "num", "round", "floor", "ceil", "atan2", "acos", "asin", "atan", "hypot", "copysign"}
READING_CALLS = {"size", "empty", "str", "view", "trimmed", "extent", "allocated", "begin", "end", "data",
                 "front", "back", "at", "find", "count", "lbound", "ubound", "c_str", "length", "substr"}


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    text = re.sub(r"//[^\n]*", "", text)
    return re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)


def struct_body(text, name):
    m = re.search(r"\bstruct\s+" + name + r"\s*(?::[^{]*)?\{", text)
    if not m:
        return None
    depth, i = 1, m.end()
    while depth and i < len(text):
        depth += {"{": 1, "}": -1}.get(text[i], 0)
        i += 1
    return text[m.end():i - 1]


def top_statements(body):
    """Statements at the struct's own level (nested bodies of functions and types skipped)."""
    out, cur, depth = [], [], 0
    for ch in body:
        if ch == "{":
            depth += 1
            if depth == 1:
                cur.append("{")
            continue
        if ch == "}":
            depth -= 1
            if depth == 0:
                cur.append("}")
                # a nested type or function body ends a statement of its own
                s = "".join(cur)
                if "(" in s.split("{")[0] or re.match(r"\s*(struct|class|enum|union)\b", s):
                    out.append(None)
                    cur = []
            continue
        if depth:
            continue
        if ch == ";":
            out.append("".join(cur))
            cur = []
        else:
            cur.append(ch)
    return [s for s in out if s]


def split_top(s, sep=","):
    parts, cur, depth = [], [], 0
    for ch in s:
        if ch in "<({[":
            depth += 1
        elif ch in ">)}]":
            depth -= 1
        if ch == sep and depth == 0:
            parts.append("".join(cur))
            cur = []
        else:
            cur.append(ch)
    parts.append("".join(cur))
    return parts


def members(text, name):
    body = struct_body(text, name)
    if body is None:
        return []
    names = []
    for st in top_statements(body):
        st = st.strip()
        if not st or re.match(r"(using|typedef|friend|static|template|enum|struct|class|public|private)\b", st):
            continue
        st = re.sub(r"^(public|private|protected)\s*:\s*", "", st)
        head = re.sub(r"=.*$|\{.*$", "", st, flags=re.S)
        if "(" in head or "operator" in head:
            continue
        parts = split_top(st)
        first = re.sub(r"\s*(=.*|\{.*\})\s*$", "", parts[0], flags=re.S).strip()
        m = re.search(r"([A-Za-z_]\w*)\s*(\[[^\]]*\])*$", first)
        if not m:
            continue
        kind = first[:m.start()].strip()
        names.append((m.group(1), kind))
        for p in parts[1:]:
            p = re.sub(r"\s*(=.*|\{.*\})\s*$", "", p, flags=re.S).strip()
            m = re.match(r"([A-Za-z_]\w*)", p)
            if m:
                names.append((m.group(1), kind))
    return names


def numeric(kind):
    """Numbers or arrays of numbers: an element handed to a function goes by value."""
    return bool(re.search(r"\b(float|double|int|bool|std::u?int\d+_t|Logical4|I1|F1|L1|I2|R2)\b", kind)) and \
        not re.search(r"Text|string|_Type|vector|Record|Set\b|array<[^>]*<", kind)


def skip_group(s, i):
    """Index after the balanced group that starts at s[i] (one of ( [ {)."""
    pairs = {"(": ")", "[": "]", "{": "}"}
    close, depth = pairs[s[i]], 0
    for j in range(i, len(s)):
        if s[j] == s[i]:
            depth += 1
        elif s[j] == close:
            depth -= 1
            if depth == 0:
                return j + 1
    return len(s)


def classify(code, start, end, line, by_value):
    """'w', 'r', 'rw' or '' for the access code[start:end] (".NAME" or "->NAME"); by_value: an indexed
    element handed to a function is a number passed by value."""
    name = code[start:end].lstrip(".->")
    if re.search(r"&\s*(\w+)\s*\.\s*" + name + r"\b.*&\s*(?!\1\b)\w+\s*\.\s*" + name + r"\b", line) or \
            re.search(r"\(\s*(\w+)\s*\.\s*" + name + r"\s*,\s*(?!\1\b)\w+\s*\.\s*" + name + r"\s*,", line):
        return ""
    # Walk back over the object expression to see what stands before it.
    j = start
    while j > 0 and (code[j - 1].isalnum() or code[j - 1] in "_.:>" or (code[j - 1] == "-" and code[j] == ">")):
        j -= 1
    before = code[max(0, j - 40):j].rstrip()
    i = end
    # Index groups, then a chain of further members and calls.
    call = None
    indexed = bool(re.match(r"\s*[(\[]", code[end:end + 3]))
    while True:
        while i < len(code) and code[i] in " \t":
            i += 1
        if i < len(code) and code[i] in "([":
            i = skip_group(code, i)
            continue
        m = re.match(r"(\.|->)\s*([A-Za-z_]\w*)", code[i:])
        if m:
            call = m.group(2)
            i += m.end()
            continue
        break
    after = code[i:i + 3]
    write = before.endswith("&") and not before.endswith("&&") or before.endswith("++") or before.endswith("--")
    if re.match(r"=[^=]|[-+*/|&^%]=|<<=|>>=|\+\+|--", after):
        write = True
    if call in WRITING_CALLS:
        write = True
    # A non-const reference bound to it.
    line_start = code.rfind("\n", 0, start) + 1
    prefix = code[line_start:j]
    if re.search(r"(?<!const )\b[\w:<>]+\s*&\s*\w+\s*=\s*$", prefix) and not re.search(r"\bconst\b[^=]*&\s*\w+\s*=\s*$", prefix):
        return "rw"
    if re.search(r"for\s*\((?!\s*const)[^:;]*&\s*\w+\s*:\s*$", prefix):
        return "rw"
    if write:
        return "w" if re.match(r"=[^=]", after) and not before.endswith("&") else "rw"
    argument = bool(re.match(r"\s*[,)}]", code[i:i + 2])) and re.search(r"[({,]\s*$", code[max(0, j - 3):j])
    if argument and by_value and indexed and call is None and value_context(code, j):
        return "r"
    if argument or (call and call not in READING_CALLS):
        return "rw"
    return "r"


def value_context(code, j):
    """True when the list that holds position j is a braced list or the arguments of a function that
    takes numbers by value (a cast, std::abs and the like)."""
    depth, k = 0, j - 1
    while k >= 0:
        c = code[k]
        if c in ")]}":
            depth += 1
        elif c in "([{":
            if depth == 0:
                break
            depth -= 1
        k -= 1
    if k < 0:
        return False
    if code[k] == "{":
        return True
    callee = re.search(r"([\w:]+)\s*(<[^<>]*>)?\s*$", code[max(0, k - 60):k])
    return bool(callee) and callee.group(1).split("::")[-1] in VALUE_CALLS


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[1])
    headers = "".join(strip_comments(p.read_text(errors="replace"))
                      for p in sorted((root / "refine/state/include/refine/state").glob("*.hpp")))
    fields, kinds = {}, {}
    for s in STORES:
        for n, kind in members(headers, s):
            fields.setdefault(n, s)
            kinds.setdefault(n, kind)
    # Names that other types also carry: their accesses cannot be told apart, so they are not judged.
    files = []
    for top in SCAN:
        for p in sorted((root / top).rglob("*")):
            if p.suffix not in (".cpp", ".hpp", ".h") or SKIP_PARTS & set(p.relative_to(root).parts):
                continue
            if p.is_relative_to(root / "refine/state") and p.name not in STATE_LOGIC:
                continue
            files.append(p)
    reads = {n: 0 for n in fields}
    writes = {n: 0 for n in fields}
    pat = re.compile(r"(\.|->)\s*(" + "|".join(sorted(map(re.escape, fields), key=len, reverse=True)) + r")\b(?!\s*::)")
    for p in files:
        code = strip_comments(p.read_text(errors="replace"))
        lines = code.split("\n")
        for m in pat.finditer(code):
            name = m.group(2)
            line = lines[code.count("\n", 0, m.start())]
            k = classify(code, m.start(), m.end(), line, numeric(kinds[name]))
            if "r" in k:
                reads[name] += 1
            if "w" in k:
                writes[name] += 1
    found = []
    for n, store in sorted(fields.items(), key=lambda x: (x[1], x[0])):
        if reads[n] and not writes[n]:
            found.append((n, store, "unwritten"))
        elif writes[n] and not reads[n]:
            found.append((n, store, "unread"))
    bad = 0
    for n, store, what in found:
        known = ALLOWED.get(n)
        text = "read, never written" if what == "unwritten" else "written, never read"
        if known and known[0] == what:
            print(f"kept   {store}.{n}: {text} ({known[1]})")
        else:
            print(f"FOUND  {store}.{n}: {text}")
            bad += 1
    for n, (what, _) in ALLOWED.items():
        if (n, fields.get(n, "?"), what) not in found:
            print(f"STALE  {n}: named in ALLOWED as {what}, no longer so")
            bad += 1
    print(f"{len(fields)} fields, {len(files)} files, {bad} unresolved")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
