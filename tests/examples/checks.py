"""The verdict of a check script: every check printed as it is made, the failures kept for the exit status;
and the template edit the scripts make their jobs with."""

failures = []


def check(ok, what):
    print(('ok    ' if ok else 'FAIL  ') + what)
    if not ok:
        failures.append(what)
    return ok


def swap(text, pairs):
    """text with each (old, new) replaced once per occurrence; a template line that is not there stops the script."""
    for old, new in pairs:
        if old not in text:
            raise SystemExit('template line not found: ' + old)
        text = text.replace(old, new)
    return text
