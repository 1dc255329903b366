#!/usr/bin/env python3
"""Writes the seed corpus of the program fuzz target to fuzz/corpus/program/.

The corpus holds the fuzzing reproducers (tests/data/fuzz/) and small inputs
made from the sample inputs of tests/data and examples/: shortened patterns,
every line-value kind, keyword cards with values at and beyond the ends of
their ranges, broken cards, truncated files and byte mutations. The output is
deterministic; inputs that take longer than --max-ms with the given program
are left out, so that replaying the corpus stays fast.

  fuzz/make_corpus.py --program build/korva90 [--count 300]
"""
import argparse
import hashlib
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

KEYWORDS = {
    # keyword: values worth trying (in range, at the ends, beyond them)
    "OH1": ["0", "3", "4", "-1"], "OS1": ["0", "9", "10"], "OK2": ["3", "4"], "OS3": ["1", "9"],
    "KH": ["0", "20", "21"], "KS": ["60", "61", "0"], "THH": ["4", "5"], "THS": ["8", "9"],
    "THL": ["0", "4"], "MH1": ["3", "4"], "MS4": ["5", "6"], "MERIT": ["0", "1", "100"],
    "NIX": ["0", "5", "-1"], "LIST": ["1"], "OMIT": ["1"], "SELECT": ["0", "3", "8", "99"],
    "USE": ["4", "10", "20", "21", "0"], "IQ": ["1", "0", "25", "-3"], "MONO": ["0", "130", "-130"],
    "CHOICE": ["0", "1", "2", "3", "4", "7"], "IDIV": ["0", "1"], "SHORT": ["0", "1"],
    "TRIC": ["0", "1", "2", "-1"], "MONOSET": ["4", "7"], "MONOGAM": ["0"],
    "D1": [".0002", ".000001", ".05", ".06", "0.", "-.0002"],
    "D2": [".0004", ".05", ".051"], "SSQTL": [".05", "0.", "1.", "1.1"],
    "CEM": ["25.", "1.", "100.", "101.", ".5"], "VOL": ["2000.", "-2000.", "100000.", "100001.", "0."],
    "WAVE": ["1.5405981", ".1", "10.", "10.5", ".05"], "DENS": ["0.", "2.5", "30.", "31."],
    "EDENS": [".2", "0.", "30.5"], "MOLW": ["100.", "0.", "1000000."],
}

BROKEN_CARDS = [
    "END", "END,", "CHOICE=3 WAVE=1.54,END*", "FOO=1,END*", "CHOICE=3,CHOICE=3,END*",
    "CHOICE==3,END*", "WAVE=1.2.3,END*", "MERIT=1E2,END*", "OH1=99999999999,END*",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ=1,END*", "CHOICE=,END*", ",,END*", "choice=3,END*",
    "D1=.00000000000001,END*", "=3,END*", "CHOICE=3*", "*",
]


def samples():
    files = []
    for d in ("tests/data", "examples"):
        for name in sorted(os.listdir(os.path.join(ROOT, d))):
            if name.endswith(".dat"):
                files.append(os.path.join(ROOT, d, name))
    return files


def split_problem(text):
    """(title, line rows, end-marker row, card rows) of the first problem."""
    rows = text.split("\n")
    title, body = rows[0], rows[1:]
    lines = []
    i = 0
    while i < len(body):
        field = body[i][:16].strip()
        try:
            value = float(field) if field else 0.0
        except ValueError:
            value = 1.0
        if value <= 0.0:
            break
        lines.append(body[i])
        i += 1
    marker = body[i] if i < len(body) else "        0.000000"
    cards = [r for r in body[i + 1:] if r.strip()]
    return title, lines, marker, cards


def card_text(cards):
    return "\n".join(cards) + "\n"


def base_problems():
    out = []
    for path in samples():
        with open(path, encoding="latin-1") as f:
            title, lines, marker, cards = split_problem(f.read())
        out.append((title, lines[:25], marker, cards[:1] if cards else ["END*"]))
    return out


def first_card_keywords(cards):
    # The kind of the line values must stay with the lines.
    card = cards[0] if cards else ""
    keep = [item.strip() for item in card.split(",") if item.strip().startswith(("CHOICE", "WAVE"))]
    return keep


def compose(title, lines, marker, cards):
    return title + "\n" + "\n".join(lines) + ("\n" if lines else "") + marker + "\n" + card_text(cards)


def keyword_variant(rng, base):
    title, lines, marker, cards = base
    keep = first_card_keywords(cards)
    items = list(keep)
    for _ in range(rng.randint(1, 3)):
        key = rng.choice(sorted(KEYWORDS))
        if any(i.startswith(key + "=") for i in items):
            continue
        items.append(key + "=" + rng.choice(KEYWORDS[key]))
    return compose(title, lines, marker, [", ".join(items) + ", END*"])


def mutate_bytes(rng, text):
    data = bytearray(text.encode("latin-1"))
    for _ in range(rng.randint(1, 4)):
        if not data:
            break
        op = rng.randint(0, 3)
        at = rng.randrange(len(data))
        if op == 0:
            data[at] = rng.choice(b"0123456789.-,*= E\n\tx")
        elif op == 1:
            del data[at]
        elif op == 2:
            data.insert(at, rng.choice(b"0123456789.,\n "))
        else:
            data[at:at] = data[at:at + rng.randint(1, 30)]
    return bytes(data)


def variants(rng):
    bases = base_problems()
    for base in bases:
        title, lines, marker, cards = base
        yield compose(*base).encode("latin-1")
        yield compose(title, lines[:6], marker, cards).encode("latin-1")  # few lines
        yield compose(title, lines[:12], marker, cards).encode("latin-1")
        yield (title + "\n" + "\n".join(lines[:8]) + "\n").encode("latin-1")  # no end marker
        yield compose(title, lines, marker, cards)[: rng.randint(1, 200)].encode("latin-1")
        # A line value without its decimal point among the first lines.
        bad = list(lines)
        if len(bad) > 4:
            bad[4] = "%16s   BAD" % str(rng.randint(1, 99))
        yield compose(title, bad, marker, cards).encode("latin-1")
        # A card pushed beyond column 80.
        keep = first_card_keywords(cards)
        yield compose(title, lines, marker, [(", ".join(keep) + ",").ljust(84) + "OMIT=1,", "END*"]).encode("latin-1")
        # Two problems chained.
        two = compose(title, lines[:10], marker, [", ".join(keep + ["CONTINUE=1"]) + ", END*"])
        yield (two + compose(title, lines[:10], marker, cards)).encode("latin-1")
    for card in BROKEN_CARDS:
        title, lines, marker, cards = rng.choice(bases)
        yield compose(title, lines[:12], marker, [card]).encode("latin-1")
    for _ in range(400):
        yield keyword_variant(rng, rng.choice(bases)).encode("latin-1")
        base = rng.choice(bases)
        yield mutate_bytes(rng, compose(base[0], base[1][:15], base[2], base[3]))


def run_ms(program, data, workdir):
    path = os.path.join(workdir, "in.dat")
    with open(path, "wb") as f:
        f.write(data)
    start = time.perf_counter()
    try:
        subprocess.run([program, path, os.path.join(workdir, "f.lis"), os.path.join(workdir, "c.lis")],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10, check=False)
    except subprocess.TimeoutExpired:
        return 1e9
    return (time.perf_counter() - start) * 1000.0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--count", type=int, default=300)
    ap.add_argument("--max-ms", type=float, default=15.0)
    ap.add_argument("--seed", type=int, default=8)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    out = os.path.join(ROOT, "fuzz", "corpus", "program")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    for name in sorted(os.listdir(os.path.join(ROOT, "tests", "data", "fuzz"))):
        if name.endswith(".dat"):
            shutil.copy(os.path.join(ROOT, "tests", "data", "fuzz", name), os.path.join(out, name))
    seen = set()
    kept = 0
    with tempfile.TemporaryDirectory() as work:
        for data in variants(rng):
            digest = hashlib.sha1(data).hexdigest()
            if digest in seen:
                continue
            seen.add(digest)
            if run_ms(args.program, data, work) > args.max_ms:
                continue
            with open(os.path.join(out, "seed_" + digest[:12]), "wb") as f:
                f.write(data)
            kept += 1
            if kept >= args.count:
                break
    print("kept %d inputs" % kept, file=sys.stderr)


if __name__ == "__main__":
    main()
