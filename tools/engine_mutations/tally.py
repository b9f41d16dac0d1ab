#!/usr/bin/python3
"""The tally of a mutation run: crashes, hangs, clear errors, successes and wrong successes.

usage: tally.py RESULTS.jsonl [--list]

A success is wrong when the case is one judged wrong by hand in an earlier run (judged_wrong.tsv, matched
by seed, category and mutation, so the case numbers may shift), when the control file or the summary it
left holds a non-finite value or a field of stars, or when it left a hidden (temporary) file. A failed
run must leave every input byte-identical and no hidden file either. --list prints every case counted
against the run.
"""
import collections, csv, json, os, re, sys

HERE = os.path.dirname(os.path.realpath(__file__))


def judged():
    with open(os.path.join(HERE, 'judged_wrong.tsv'), newline='') as f:
        rows = list(csv.reader(f, delimiter='\t'))
    return {(r[1], r[2], r[3]): r[4] for r in rows[1:]}


def label_word(desc):
    """A text field (a name, a label, a symbol) given the word NaN or inf: written back as that word."""
    m = re.search(r"token \d+ '(.*)' -> '(.*)'$", desc)
    if not m or m.group(2).lower() not in ('nan', 'inf'):
        return False
    try:
        float(m.group(1))
        return False
    except ValueError:
        return True


def beyond_one_job(r):
    """Why the success of a series, a command-line or a read-only case is wrong (None: it is right)."""
    cat, tail = r['cat'], '\n'.join(r.get('tail', []))
    if cat.startswith('series:'):
        # a file that is not there is skipped, as the series does with a gap in its numbers
        files = 2 if r['desc'] in ('data file missing', 'data file is a dangling symlink') else 3
        if r.get('series_blocks') != files or r.get('series_copies') != files:
            return 'series: exit 0 with %s blocks and %s numbered profiles for %d files' % (
                r.get('series_blocks'), r.get('series_copies'), files)
    elif cat == 'cmdline':
        if 'missing' in r['desc'] or '- other.dat' not in tail:
            return 'command line: the data file named was not the one refined'
    elif cat == 'readonly':
        if 'pbso4.pcr' in r.get('changed', []) or 'pbso4.new' not in r.get('new', []):
            return 'read-only control file replaced, or no .new file'
    elif cat in ('lines', 'count'):
        # Damaged data lines and headings that promise other points: taken whole, they drop or shift data.
        # Right by design: a count below zero (a measurement after a subtracted background); a blank line
        # among free-format values (nothing is lost); a file cut at a line end where no heading says how
        # many points follow, and an X, Y, sigma line cut at half (a shorter number or a point without
        # sigma, said on the screen); an Ins 8 file whose deviations stop early (counting statistics for
        # the rest, said on the screen).
        seed, desc = r['seed'], r['desc']
        right = (desc == 'middle line token 1 negative'
                 or (seed in ('joint', 'tof', 'ins5') and desc == 'a blank line in the middle')
                 or (seed in ('laue', 'joint', 'tof') and desc == 'the file cut after the middle line')
                 or (seed in ('joint', 'tof') and desc == 'the middle line cut at half')
                 or (seed == 'ins8' and desc == 'the file cut after the middle line'))
        if not right:
            return 'damaged data taken: ' + desc
    return None


def klass(r):
    if 'runner_error' in r:
        return 'runner error'
    rc = r['rc']
    if rc == 124:
        return 'hang'
    if rc < 0 or rc >= 128 or re.search(r'terminate called|Segmentation|Aborted|AddressSanitizer|core dumped', r['err']):
        return 'crash'
    return 'error' if rc != 0 else 'success'


def main():
    res = [json.loads(l) for l in open(sys.argv[1])]
    wrong_by_hand = judged()
    tally = collections.Counter()
    against = []  # (what, case, detail)
    why_counts = collections.Counter()
    for r in res:
        k = klass(r)
        tally[k] += 1
        if k in ('hang', 'crash', 'runner error'):
            against.append((k, r, r.get('runner_error', '')))
            continue
        hidden = r.get('hidden', [])
        series = r['cat'].startswith('series:')
        if k == 'success':
            why = wrong_by_hand.get((r['seed'], r['cat'], r['desc'])) or beyond_one_job(r)
            if why is None and r.get('flags') and not label_word(r['desc']):
                why = 'non-finite value or stars in what it wrote: ' + ','.join(r['flags'])
            if why is None and hidden:
                why = 'left hidden files: ' + ','.join(hidden)
            if why is not None:
                tally['wrong success'] += 1
                why_counts[why] += 1
                against.append(('wrong success', r, why))
        else:
            # the runs of a series before its stop rewrite the control file, as they should
            touched = [n for n in r.get('changed', []) if not (series and n == 'pbso4.pcr')] + r.get('removed', [])
            if touched or hidden:
                tally['failed run that changed its inputs'] += 1
                against.append(('failed run changed inputs', r, ','.join(touched + hidden)))
    print('cases:', len(res))
    for k in ('crash', 'hang', 'runner error', 'error', 'success', 'wrong success', 'failed run that changed its inputs'):
        print('  %-36s %d' % (k, tally[k]))
    if why_counts:
        print('wrong successes by kind:')
        for why, n in why_counts.most_common():
            print('  %4d  %s' % (n, why))
    if '--list' in sys.argv:
        for what, r, detail in sorted(against, key=lambda x: x[1]['id']):
            print('%s\t%s\t%s\t%s\t%s\t%s' % (what, r['id'], r.get('seed'), r.get('cat'), r.get('desc'), detail))
    return 0


sys.exit(main())
