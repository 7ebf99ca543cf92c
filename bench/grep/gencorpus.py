#!/usr/bin/env python3
"""Deterministic corpora for bench/grep.sh.

gencorpus.py tree DIR   about 200 MB of source-like text in 20,000 files
gencorpus.py prose FILE about 100 MB of English-like text in 1,000,000 lines
gencorpus.py ab FILE    10 MB of random a and b in 80-column lines
gencorpus.py words FILE 200 words for an alternation: 10 identifiers of the tree, the rest
                        syllable words that are none of them
"""
import os
import random
import sys

SYLLABLES = ("an ar be ca co de di el en er es fa ge in is la le li lo ma me mi mo na ne "
             "no or pa pe po ra re ri ro sa se si so ta te ti to un ve vi").split()


def vocabulary(rng, n):
    words = set()
    while len(words) < n:
        words.add("".join(rng.choice(SYLLABLES) for _ in range(rng.randint(1, 4))))
    return sorted(words)


def tree(root):
    rng = random.Random(1969)
    idents = vocabulary(rng, 3000)
    # Searched words, each at a known rate: a rare type name, a common word and the three
    # words of the alternation.
    keywords = ["if", "for", "while", "return", "int", "const", "auto", "static", "void"]
    specials = [("ThreadPool", 0.004), ("count", 0.03), ("mutex", 0.004),
                ("socket", 0.003), ("buffer_size", 0.002)]
    for d1 in range(20):
        for d2 in range(10):
            folder = os.path.join(root, "mod%02d" % d1, "part%d" % d2)
            os.makedirs(folder, exist_ok=True)
            for f in range(100):
                lines = []
                size = 0
                target = rng.randint(6000, 14400)
                depth = 0
                while size < target:
                    words = [rng.choice(idents) for _ in range(rng.randint(2, 7))]
                    for word, rate in specials:
                        if rng.random() < rate:
                            words[rng.randrange(len(words))] = word
                    kw = rng.choice(keywords)
                    r = rng.random()
                    if r < 0.1:
                        line = "    " * depth + "// " + " ".join(words)
                    elif r < 0.2 and depth < 4:
                        line = "    " * depth + "%s (%s) {" % (kw, " && ".join(words))
                        depth += 1
                    elif r < 0.3 and depth > 0:
                        depth -= 1
                        line = "    " * depth + "}"
                    else:
                        line = "    " * depth + "%s %s = %s(%s);" % (
                            kw, words[0], words[-1], ", ".join(words[1:-1]))
                    if rng.random() < 0.05:
                        line = "\t" + line
                    lines.append(line)
                    size += len(line) + 1
                with open(os.path.join(folder, "file%03d.cpp" % f), "w") as out:
                    out.write("\n".join(lines) + "\n")


def prose(path):
    rng = random.Random(2026)
    words = vocabulary(rng, 5000)
    names = ["Robert", "Rupert", "Rubin", "Smith", "Smyth", "Ashcraft", "Tymczak"]
    target = "information"
    typos = ["informaton", "imformation", "infromation", "informasion", "informetion",
             "infxrmation", "informatiom", "nformation"]
    with open(path, "w") as out:
        for i in range(1000000):
            n = rng.randint(13, 23)
            line = [rng.choice(words) for _ in range(n)]
            r = rng.random()
            if r < 0.002:
                line[rng.randrange(n)] = target
            elif r < 0.004:
                line[rng.randrange(n)] = rng.choice(typos)
            if rng.random() < 0.003:
                line[rng.randrange(n)] = rng.choice(names)
            text = " ".join(line).capitalize() + "."
            out.write(text[:98] + "\n")


def ab(path):
    rng = random.Random(2027)
    with open(path, "w") as out:
        for _ in range(10 * 1024 * 1024 // 81):
            out.write("".join(rng.choice("ab") for _ in range(80)) + "\n")


def words(path):
    rng = random.Random(1969)
    idents = vocabulary(rng, 3000)
    pick = random.Random(7)
    chosen = pick.sample(idents, 10)
    taken = set(idents)
    while len(chosen) < 200:
        w = "".join(pick.choice(SYLLABLES) for _ in range(pick.randint(3, 5)))
        if w not in taken:
            taken.add(w)
            chosen.append(w)
    with open(path, "w") as out:
        out.write("\n".join(chosen) + "\n")


if __name__ == "__main__":
    {"tree": tree, "prose": prose, "ab": ab, "words": words}[sys.argv[1]](sys.argv[2])
