"""tools/balance.py: what its rows say about made-up duels, and a tiny sweep of the real game."""
import importlib.machinery
import json
import os
import subprocess
import sys
import types
import tempfile
import unittest

SOURCE = os.environ.get("BAMBOO_SOURCE_DIR", os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
TOOL = os.path.join(SOURCE, "tools", "balance.py")
GAME = os.environ.get("BAMBOO_DUEL")

loader = importlib.machinery.SourceFileLoader("balance", TOOL)
balance = types.ModuleType(loader.name)
balance.__file__ = TOOL
loader.exec_module(balance)


def duel(level, player, seed, cleared, seconds, ending):
    return {"level": level, "name": f"Level{level}", "player": player, "seed": seed, "cleared": cleared,
            "seconds": seconds, "ending": ending}


class Aggregation(unittest.TestCase):
    def test_rows_count_clears_endings_and_take_the_median_length(self):
        duels = [
            duel(1, "newcomer", 2, False, 40.0, "fall"),
            duel(0, "newcomer", 1, True, 10.0, "headCut"),
            duel(0, "bot", 3, False, 120.0, "stalemate"),
            duel(0, "bot", 1, True, 20.0, "headCut"),
            duel(0, "newcomer", 2, True, 30.0, "fall"),
            duel(0, "bot", 2, False, 25.0, "headCut"),
            duel(1, "newcomer", 1, True, 12.5, "headCut"),
        ]
        rows = balance.aggregate(duels)
        self.assertEqual([(r["level"], r["player"]) for r in rows], [(0, "bot"), (0, "newcomer"), (1, "newcomer")])
        expected = [
            # duels, cleared, median (odd count: the middle; even: the mean of the two middle), endings
            (3, 1, 25.0, {"headCut": 2, "fall": 0, "stalemate": 1}),
            (2, 2, 20.0, {"headCut": 1, "fall": 1, "stalemate": 0}),
            (2, 1, 26.25, {"headCut": 1, "fall": 1, "stalemate": 0}),
        ]
        for row, (duels_, cleared, median, endings) in zip(rows, expected):
            with self.subTest(row=row):
                self.assertEqual(row["duels"], duels_)
                self.assertEqual(row["cleared"], cleared)
                self.assertEqual(row["medianSeconds"], median)
                self.assertEqual({k: row[k] for k in endings}, endings)
                self.assertEqual(row["name"], f"Level{row['level']}")

    def test_an_unknown_ending_or_two_names_for_one_level_is_refused(self):
        with self.assertRaises(SystemExit):
            balance.aggregate([duel(0, "bot", 1, True, 1.0, "explosion")])
        renamed = duel(0, "bot", 2, True, 1.0, "headCut")
        renamed["name"] = "Other"
        with self.assertRaises(SystemExit):
            balance.aggregate([duel(0, "bot", 1, True, 1.0, "headCut"), renamed])


@unittest.skipUnless(GAME and os.access(GAME, os.X_OK), "BAMBOO_DUEL names no game executable")
class TinySweep(unittest.TestCase):
    """Two levels, two duels per level and player, on the shipped data."""

    def sweep(self, out):
        done = subprocess.run([sys.executable, TOOL, "--levels", "2", "--duels", "2", "--jobs", "4", "--out", out,
                               "--game", GAME], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("8/8 duels", done.stderr)  # the progress line reached the end
        with open(os.path.join(out, "balance.json"), "rb") as f:
            return f.read()

    def test_rows_match_the_duels_played_one_by_one_and_a_rerun_gives_the_same_file(self):
        with tempfile.TemporaryDirectory() as tmp:
            first = self.sweep(os.path.join(tmp, "a"))
            report = json.loads(first)
            rows = report["rows"]
            self.assertEqual(report["duelsPerLevel"], 2)
            self.assertEqual([(r["level"], r["name"], r["player"]) for r in rows],
                             [(0, "Level0", "bot"), (0, "Level0", "newcomer"), (1, "Level1", "bot"),
                              (1, "Level1", "newcomer")])

            # The listed commands, run one by one by the shell, play the same duels.
            listed = subprocess.run([sys.executable, TOOL, "--list", "--levels", "2", "--duels", "2", "--game", GAME],
                                    capture_output=True, text=True, check=True).stdout.splitlines()
            self.assertEqual(len(listed), 8)
            played = [json.loads(subprocess.run(c, shell=True, capture_output=True, text=True, check=True).stdout)
                      for c in listed]
            for row in rows:
                mine = sorted((d for d in played if (d["level"], d["player"]) == (row["level"], row["player"])),
                              key=lambda d: d["seconds"])
                with self.subTest(level=row["level"], player=row["player"]):
                    self.assertEqual(row["duels"], 2)
                    self.assertEqual(row["cleared"], sum(d["cleared"] for d in mine))
                    self.assertAlmostEqual(row["medianSeconds"], (mine[0]["seconds"] + mine[1]["seconds"]) / 2,
                                           delta=0.005)
                    self.assertEqual(row["headCut"] + row["fall"] + row["stalemate"], 2)
                    for ending in ("headCut", "fall", "stalemate"):
                        self.assertEqual(row[ending], sum(d["ending"] == ending for d in mine))
                    self.assertTrue(all(2.5 < d["seconds"] <= 125 for d in mine), mine)  # the bots watch 2.5 s first

            # Every duel depends on its level, player and seed alone.
            self.assertEqual(self.sweep(os.path.join(tmp, "b")), first)

            with open(os.path.join(tmp, "a", "balance.md"), encoding="utf-8") as f:
                table = f.read().splitlines()
            self.assertEqual(len(table), 2 + 4)
            self.assertTrue(table[2].startswith("| 1 | Level0 | bot | 2 |"))
            with open(os.path.join(tmp, "a", "balance.png"), "rb") as f:
                self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")


if __name__ == "__main__":
    unittest.main()
