#!/usr/bin/env python3
"""Tunes the shipped levels to the designed difficulty curve.

  tune.py [--levels 6-100] [--jobs J] [--runs 80] [--seed 1000] [--dry-run]

For each level it searches (bisecting on `moves`) for the fewest moves at which the good
strategy of `vantaro autoplay` wins at least the curve's target rate, first within the
moves a person expects, then within the most a level may give. When the target rate is
out of reach there but the curve's window is not, the level keeps the most moves of that
search. Only when even the most moves fall short of the window's floor does it lower the
level's target amounts (and their number in the caption), one step at a time, and search
again. Then it sets the star thresholds from the scores of the won runs at the chosen
moves: one star at any win, two at about the median winning score, three at about the
80th percentile.

A second run on a tuned level changes nothing: the runs are seeded, so the same level
measures the same, and amounts that reach the curve are never lowered. Tune on seeds
other than the difficulty report's (it plays seeds 0 to 19), so that the report measures
the tuned levels on runs they were not fitted to.

A level with a source (tools/levels/sources/N.txt) is tuned in its source and re-written
with levels.py; a hand-made level (no source) only has `moves` and the star thresholds
of its level file changed, in place. Levels play in parallel, one level per worker.
Python 3 only, no extra packages.
"""

import argparse
import csv
import json
import math
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import levels  # noqa: E402  (the designer's tool beside this one)

ROOT = levels.ROOT
VANTARO = os.path.join(ROOT, "build", "release", "app", "vantaro")
CURVE = os.path.join(ROOT, "tools", "difficulty-curve.csv")
FEWEST_MOVES = 5
MOST_MOVES = 40          # a person expects about 20 to 35 moves
LAST_RESORT_MOVES = 60   # for a level whose other targets, not its items, hold it back
TARGET_SHRINK = 0.8      # how much a target amount shrinks per step
SHRINK_STEPS = 6


class TuneError(Exception):
    pass


def read_curve(path):
    with open(path, newline="") as handle:
        return {int(row["level"]): (float(row["min_win_rate"]), float(row["target_win_rate"]),
                                    float(row["max_win_rate"])) for row in csv.DictReader(handle)}


def parse_levels(text):
    numbers = []
    for part in text.split(","):
        span = levels.parse_span(part.strip(), "level range")
        numbers.extend(span)
    return numbers


# --- editing a level ------------------------------------------------------------------------

class SourceLevel:
    """A level written from its source text."""

    def __init__(self, number):
        self.number = number
        self.path = os.path.join(levels.SOURCES, "%d.txt" % number)
        with open(self.path, encoding="utf-8") as handle:
            self.text = handle.read()

    def moves(self):
        return int(re.search(r"^moves ([0-9]+)", self.text, re.M).group(1))

    def with_moves(self, moves):
        self.text = re.sub(r"^moves [0-9]+", "moves %d" % moves, self.text, count=1, flags=re.M)

    def with_stars(self, stars):
        self.text = re.sub(r"^stars .*$", "stars %d %d %d" % tuple(stars), self.text, count=1, flags=re.M)

    def shrink_targets(self):
        """Lowers every target amount above one (and its number in the caption); False when
        none can shrink further. A target may ask for less than the board holds."""
        shrunk = False
        for match in list(re.finditer(r"^target (\w+) ([0-9]+)(.*)$", self.text, re.M)):
            old = int(match.group(2))
            new = max(1, int(old * TARGET_SHRINK))
            if new >= old:
                continue
            line = "target %s %d%s" % (match.group(1), new, match.group(3))
            self.text = self.text.replace(match.group(0), line, 1)
            self.text = re.sub(r"^(caption .*?)\b%d\b" % old, r"\g<1>%d" % new, self.text, count=1, flags=re.M)
            shrunk = True
        return shrunk

    def keep(self):
        return self.text

    def restore(self, kept):
        self.text = kept

    def level_json(self):
        return levels.format_level(levels.build_level(levels.Source(self.text, os.path.relpath(self.path, ROOT))))

    def save(self):
        with open(self.path, "w", encoding="utf-8") as handle:
            handle.write(self.text)
        if levels.write([self.number]) != 0:
            raise TuneError("level %d: levels.py could not write it" % self.number)


class HandMadeLevel:
    """A level file without a source: only its moves and star thresholds change."""

    def __init__(self, number):
        self.number = number
        self.path = os.path.join(levels.LEVELS, "%d.json" % number)
        with open(self.path, encoding="utf-8") as handle:
            self.text = handle.read()

    def moves(self):
        return int(self._property("moves").group(2))

    def _property(self, name):
        """The property's value, quoted or not, as the file writes it."""
        match = re.search(r'("%s": "?)([0-9]+)' % name, self.text)
        if not match:
            raise TuneError("level %d: %s has no integer '%s'" % (self.number, self.path, name))
        return match

    def _set(self, name, value):
        match = self._property(name)
        self.text = self.text[:match.start(2)] + str(value) + self.text[match.end(2):]

    def with_moves(self, moves):
        self._set("moves", moves)

    def with_stars(self, stars):
        for index, value in enumerate(stars, 1):
            self._set("score_star_%d" % index, value)

    def shrink_targets(self):
        return False

    def keep(self):
        return self.text

    def restore(self, kept):
        self.text = kept

    def level_json(self):
        return self.text

    def save(self):
        with open(self.path, "w", encoding="utf-8") as handle:
            handle.write(self.text)


def open_level(number):
    if os.path.exists(os.path.join(levels.SOURCES, "%d.txt" % number)):
        return SourceLevel(number)
    return HandMadeLevel(number)


# --- measuring ------------------------------------------------------------------------------

class Player:
    """Plays a level's current text with `vantaro autoplay`."""

    def __init__(self, vantaro, runs, seed, folder):
        self.vantaro, self.runs, self.seed, self.folder = vantaro, runs, seed, folder
        self.rates = {}  # level text -> win rate; seeded runs of the same text measure the same

    def _play(self, level, runs, seed):
        path = os.path.join(self.folder, "%d.json" % level.number)
        with open(path, "w", encoding="utf-8") as handle:
            handle.write(level.level_json())
        command = [self.vantaro, "autoplay", "--level-file", path, "--stage", str(level.number), "--runs",
                   str(runs), "--seed", str(seed), "--strategy", "good", "--json", "--no-progress"]
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            report = json.loads(done.stdout)["levels"][0]
        except (json.JSONDecodeError, KeyError, IndexError):
            raise TuneError("level %d: %s failed: %s" % (level.number, " ".join(command), done.stderr.strip()))
        if "error" in report:
            raise TuneError("level %d: %s" % (level.number, report["error"]))
        return report

    def win_rate(self, level):
        text = level.level_json()
        if text not in self.rates:
            self.rates[text] = self._play(level, self.runs, self.seed)["winRate"]
        return self.rates[text]

    def winning_scores(self, level):
        """The score of each won run, one run per seed of the measured series."""
        scores = []
        for run in range(self.runs):
            report = self._play(level, 1, self.seed + run)
            if report["wins"] == 1:
                scores.append(report["score"]["mean"])
        return scores


# --- searching ------------------------------------------------------------------------------

def goal_of(window, runs):
    """The least measurable win rate at or above the target, inside the window."""
    low, target, high = window
    goal = math.ceil(target * runs - 1e-9) / runs
    return goal if goal <= high else low


def search_moves(level, player, window, most):
    """Bisects for the fewest moves reaching the goal; returns (moves or None, rates seen)."""
    goal = goal_of(window, player.runs)
    seen = {}

    def rate(moves):
        if moves not in seen:
            level.with_moves(moves)
            seen[moves] = player.win_rate(level)
        return seen[moves]

    low, high = FEWEST_MOVES, most
    if rate(high) < goal:
        return None, seen
    while low < high:
        middle = (low + high) // 2
        if rate(middle) >= goal:
            high = middle
        else:
            low = middle + 1
    return pick(seen, window, goal), seen


def pick(seen, window, goal):
    """Of the moves tried, the fewest reaching the goal inside the window, else the one
    whose rate lies nearest the target."""
    low, target, high = window
    inside = sorted(m for m, r in seen.items() if r >= goal and low <= r <= high)
    if inside:
        return inside[0]
    return min(seen, key=lambda m: (abs(seen[m] - target), m))


def moves_on_the_curve(level, player, window):
    """The moves putting the level's current targets on the curve: the fewest reaching
    the target rate within MOST_MOVES, else within LAST_RESORT_MOVES; failing that, the
    cap itself when its rate is inside the window. Returns (moves or None, rates seen)."""
    floor = window[0]
    seen = {}
    for most in (MOST_MOVES, LAST_RESORT_MOVES):
        moves, tried = search_moves(level, player, window, most)
        seen.update(tried)
        if moves is not None:
            return moves, seen
        if seen[most] >= floor:
            return most, seen
    return None, seen


def tune_level(level, player, window):
    """Sets the level's moves, target amounts and stars; returns what it chose."""
    before = level.moves()
    designed = level.keep()
    shrinks = 0
    while True:
        moves, seen = moves_on_the_curve(level, player, window)
        if moves is not None or shrinks == SHRINK_STEPS or not level.shrink_targets():
            break
        shrinks += 1
    if moves is None:
        # Lowering the targets did not reach the window either: that is the designer's to
        # mend, so the level keeps its targets, at the moves of its best rate.
        level.restore(designed)
        shrinks = 0
        moves, seen = best_moves(level, player)
    level.with_moves(moves)
    rate = player.win_rate(level)
    scores = player.winning_scores(level)
    stars = star_thresholds(scores) if scores else None
    if stars:
        level.with_stars(stars)
    return {"level": level.number, "movesBefore": before, "moves": moves, "winRate": rate,
            "targetShrinks": shrinks, "stars": stars, "window": window}


def best_moves(level, player):
    """The fewest moves of the best rate at MOST_MOVES and LAST_RESORT_MOVES."""
    seen = {}
    for moves in (MOST_MOVES, LAST_RESORT_MOVES):
        level.with_moves(moves)
        seen[moves] = player.win_rate(level)
    return max(seen, key=lambda m: (seen[m], -m)), seen


def star_thresholds(scores):
    """One star at any win, two near the median, three near the 80th percentile."""
    ordered = sorted(scores)

    def quantile(q):
        return ordered[min(len(ordered) - 1, int(q * len(ordered)))]

    one = max(10, int(ordered[0] * 0.9) // 10 * 10)
    two = max(one + 10, int(quantile(0.5)) // 10 * 10)
    three = max(two + 10, int(quantile(0.8)) // 10 * 10)
    return [one, two, three]


def tune(number, player, window, dry_run):
    level = open_level(number)
    result = tune_level(level, player, window)
    if not dry_run:
        level.save()
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--levels", default="1-100", help="levels to tune, e.g. 6-100 or 2,4-5")
    parser.add_argument("--vantaro", default=VANTARO)
    parser.add_argument("--curve", default=CURVE)
    parser.add_argument("--runs", type=int, default=80)
    parser.add_argument("--seed", type=int, default=1000, help="first seed (the report plays 0-19)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--dry-run", action="store_true", help="measure and print, change no file")
    arguments = parser.parse_args()
    try:
        numbers = parse_levels(arguments.levels)
    except levels.LevelError as error:
        sys.exit("tune.py: %s" % error)
    curve = read_curve(arguments.curve)
    missing = [n for n in numbers if n not in curve]
    if missing:
        sys.exit("tune.py: the curve has no row for level(s) %s" % missing)
    failed = False
    with tempfile.TemporaryDirectory(prefix="vantaro-tune-") as folder:
        player = Player(arguments.vantaro, arguments.runs, arguments.seed, folder)
        with ThreadPoolExecutor(max_workers=arguments.jobs) as pool:
            futures = {n: pool.submit(tune, n, player, curve[n], arguments.dry_run) for n in numbers}
            for number, future in futures.items():
                try:
                    result = future.result()
                except (TuneError, levels.LevelError, OSError) as error:
                    print("level %d: %s" % (number, error), file=sys.stderr)
                    failed = True
                    continue
                low, _, high = result["window"]
                mark = "" if low <= result["winRate"] <= high else "  OUTSIDE %.2f-%.2f" % (low, high)
                print("level %3d: moves %3d -> %3d, win rate %.2f, targets shrunk %d, stars %s%s" % (
                    number, result["movesBefore"], result["moves"], result["winRate"], result["targetShrinks"],
                    result["stars"], mark), flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
