"""The verdict of a check script: every check printed as it is made, the failures kept for the exit status."""

failures = []


def check(ok, what):
    print(('ok    ' if ok else 'FAIL  ') + what)
    if not ok:
        failures.append(what)
    return ok
