#!/usr/bin/env python3
"""The tuner's choices against a model level whose win rate follows its moves and its
target amount, so that each case knows the right answer."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tune  # noqa: E402

WINDOW = (0.49, 0.62, 0.76)


class ModelLevel:
    """Wins more with more moves and less with a bigger target, up to a ceiling."""

    def __init__(self, amount, ceiling=1.0, moves=20):
        self.number = 1
        self.amount, self.ceiling, self._moves = amount, ceiling, moves
        self.stars = None

    def moves(self):
        return self._moves

    def with_moves(self, moves):
        self._moves = moves

    def with_stars(self, stars):
        self.stars = list(stars)

    def shrink_targets(self):
        new = max(1, int(self.amount * tune.TARGET_SHRINK))
        shrunk = new < self.amount
        self.amount = new
        return shrunk

    def keep(self):
        return self.amount

    def restore(self, kept):
        self.amount = kept

    def level_json(self):
        return "%d moves, %d to do" % (self._moves, self.amount)

    def rate(self):
        return min(self.ceiling, max(0.0, (self._moves - 3 * self.amount) / 40.0))

    def state(self):
        return self._moves, self.amount, self.stars


class ModelPlayer:
    runs = 40

    def __init__(self):
        self.measured = 0

    def win_rate(self, level):
        self.measured += 1
        return round(level.rate() * self.runs) / self.runs

    def winning_scores(self, level):
        return [1000 + 100 * k for k in range(int(level.rate() * self.runs))]


class TuneTest(unittest.TestCase):
    def test_reaches_the_target_rate_with_the_fewest_moves(self):
        level = ModelLevel(amount=5)
        result = tune.tune_level(level, ModelPlayer(), WINDOW)
        # 15 + 40 * 0.625 moves win 25 of 40 runs, the first count at or above 62 %.
        self.assertEqual((result["moves"], result["targetShrinks"], level.amount), (40, 0, 5))
        self.assertEqual(result["stars"], [900, 2200, 3000])

    def test_more_moves_before_lower_targets(self):
        cases = [
            # amount, ceiling: expected moves, amount
            (10, 1.0, 55, 10),   # the target rate needs more than MOST_MOVES
            (10, 0.55, 60, 10),  # the target rate is out of reach, the window is not
            (5, 0.55, 40, 5),    # the window at MOST_MOVES already
        ]
        for amount, ceiling, moves, kept in cases:
            with self.subTest(amount=amount, ceiling=ceiling):
                level = ModelLevel(amount, ceiling)
                result = tune.tune_level(level, ModelPlayer(), WINDOW)
                self.assertEqual((result["moves"], level.amount, result["targetShrinks"]), (moves, kept, 0))

    def test_lowers_the_targets_only_as_far_as_the_window_needs(self):
        level = ModelLevel(amount=20, ceiling=0.55)
        result = tune.tune_level(level, ModelPlayer(), WINDOW)
        # 20 and 16 miss the floor even at LAST_RESORT_MOVES; 12 reaches it at 60.
        self.assertEqual((level.amount, result["targetShrinks"], result["moves"]), (12, 2, 60))

    def test_a_second_run_changes_nothing(self):
        for amount, ceiling in [(5, 1.0), (10, 1.0), (10, 0.55), (20, 0.55), (15, 0.3)]:
            with self.subTest(amount=amount, ceiling=ceiling):
                level = ModelLevel(amount, ceiling)
                tune.tune_level(level, ModelPlayer(), WINDOW)
                tuned = level.state()
                again = tune.tune_level(level, ModelPlayer(), WINDOW)
                self.assertEqual(level.state(), tuned)
                self.assertEqual(again["targetShrinks"], 0)

    def test_keeps_the_targets_when_lowering_them_does_not_reach_the_window(self):
        level = ModelLevel(amount=15, ceiling=0.3)
        result = tune.tune_level(level, ModelPlayer(), WINDOW)
        # 0 % at MOST_MOVES, 30 % at LAST_RESORT_MOVES, whatever the amount.
        self.assertEqual((level.amount, result["targetShrinks"], result["moves"]), (15, 0, 60))


if __name__ == "__main__":
    unittest.main()
