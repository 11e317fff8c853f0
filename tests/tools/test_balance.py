"""tools/balance.py: what its rows say about made-up duels, and a tiny sweep of the real game."""
import importlib.machinery
import json
import os
import signal
import subprocess
import sys
import types
import tempfile
import time
import unittest

SOURCE = os.environ.get("BAMBOO_SOURCE_DIR", os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
TOOL = os.path.join(SOURCE, "tools", "balance.py")
GAME = os.environ.get("BAMBOO_DUEL")
PLAYERS = "bot,follower,newcomer,idle"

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
        self.assertEqual([r["earlyClears"] for r in rows], [0, 0, 0])
        self.assertEqual([r["failed"] for r in rows], [0, 0, 0])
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
        with self.assertRaisesRegex(ValueError, "/ending"):
            balance.check_level_fields({"level": 0, "name": "Level0", "cleared": True, "seconds": 1.0,
                                        "ending": "explosion"}, 1)
        renamed = duel(0, "bot", 2, True, 1.0, "headCut")
        renamed["name"] = "Other"
        with self.assertRaises(SystemExit):
            balance.aggregate([duel(0, "bot", 1, True, 1.0, "headCut"), renamed])


@unittest.skipUnless(GAME and os.access(GAME, os.X_OK), "BAMBOO_DUEL names no game executable")
class TinySweep(unittest.TestCase):
    """Two levels, two duels per level and player, on the shipped data."""

    def sweep(self, out):
        done = subprocess.run([sys.executable, TOOL, "--levels", "2", "--duels", "2", "--jobs", "4", "--out", out,
                               "--players", PLAYERS, "--game", GAME], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("16/16 duels", done.stderr)  # the progress line reached the end
        with open(os.path.join(out, "balance.json"), "rb") as f:
            return f.read()

    def test_rows_match_the_duels_played_one_by_one_and_a_rerun_gives_the_same_file(self):
        with tempfile.TemporaryDirectory() as tmp:
            first = self.sweep(os.path.join(tmp, "a"))
            report = json.loads(first)
            rows = report["rows"]
            self.assertEqual(report["duelsPerLevel"], 2)
            self.assertEqual([(r["level"], r["name"], r["player"]) for r in rows],
                             [(0, "Level0", "bot"), (0, "Level0", "follower"), (0, "Level0", "newcomer"),
                              (0, "Level0", "idle"), (1, "Level1", "bot"), (1, "Level1", "follower"),
                              (1, "Level1", "newcomer"), (1, "Level1", "idle")])
            self.assertEqual(report["failures"], [])

            # The listed commands, run one by one by the shell, play the same duels.
            listed = subprocess.run([sys.executable, TOOL, "--list", "--levels", "2", "--duels", "2", "--game", GAME,
                                     "--players", PLAYERS], capture_output=True, text=True, check=True).stdout.splitlines()
            self.assertEqual(len(listed), 16)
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
                    # The game's view shares reach the row as their mean over the duels.
                    for key in ("enemyHead", "playerBlade", "headHidden"):
                        self.assertAlmostEqual(row["view"][key], sum(d["view"][key] for d in mine) / 2, delta=1e-4)
                    if row["player"] == "idle":
                        self.assertEqual(row["lostWithin15To90"],
                                         sum(not d["cleared"] and 15 <= d["seconds"] <= 90 for d in mine))

            # Every duel depends on its level, player and seed alone.
            self.assertEqual(self.sweep(os.path.join(tmp, "b")), first)

            with open(os.path.join(tmp, "a", "balance.md"), encoding="utf-8") as f:
                table = f.read().splitlines()
            self.assertEqual(sum(1 for t in table if t.startswith(("| 1 | Level0 |", "| 2 | Level1 |"))), 8)
            self.assertTrue(table[2].startswith("| 1 | Level0 | bot | 2 | 0 |"))
            # The bounds the rows cover are checked in the report.
            self.assertIn("| skilled bot clears >= 90 % of level 1 |", "\n".join(table))
            with open(os.path.join(tmp, "a", "balance.png"), "rb") as f:
                self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")


# A stand-in game for the faults the real one does not make: it answers by seed, as its script says.
FAKE_GAME = """#!/usr/bin/env python3
import json, os, sys, time
argv = sys.argv[1:]
seed = int(argv[argv.index("--seed") + 1])
data = argv[argv.index("--data-dir") + 1]
level = json.load(open(os.path.join(data, "prefs.json")))["levelIndex"]
log = os.environ["FAKE_GAME_LOG"]
with open(os.path.join(log, f"started-{level}-{seed}-{os.getpid()}"), "w"):
    pass
line = {"level": level, "name": f"Level{level}", "cleared": seed % 2 == 1, "seconds": 10.0 + seed,
        "playerHp": 1.0, "enemyHp": 0.0, "ending": "headCut"}
behaviour = os.environ.get(f"FAKE_GAME_SEED_{seed}", "ok")
if behaviour == "garbage":
    print("{this is not json")
elif behaviour == "missing":
    del line["cleared"]
    print(json.dumps(line))
elif behaviour == "crash":
    sys.exit(3)
elif behaviour == "hang":
    time.sleep(3600)
else:
    print(json.dumps(line))
print(json.dumps({"summary": True, "levels": 1}))
"""


def strict_json(text):
    def refuse(name):
        raise ValueError(name)
    return json.loads(text, parse_constant=refuse)


class Faults(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        self.dir = self.tmp.name
        self.game = os.path.join(self.dir, "game")
        with open(self.game, "w") as f:
            f.write(FAKE_GAME)
        os.chmod(self.game, 0o755)
        self.log = os.path.join(self.dir, "log")
        os.mkdir(self.log)
        self.assets = os.path.join(self.dir, "assets")
        os.mkdir(self.assets)
        with open(os.path.join(self.assets, "LevelTable.json"), "w") as f:
            json.dump({"levelNames": ["Level0", "Level1"]}, f)

    def tool(self, *args, env=None, **kw):
        return subprocess.run([sys.executable, TOOL, "--assets", self.assets, *args], capture_output=True,
                              text=True, env={**os.environ, "FAKE_GAME_LOG": self.log, **(env or {})}, **kw)

    def report(self, out):
        with open(os.path.join(out, "balance.json"), encoding="utf-8") as f:
            return strict_json(f.read())

    def test_a_bad_duel_of_the_game_is_a_failure_named_in_the_report_and_the_sweep_goes_on(self):
        out = os.path.join(self.dir, "out")
        env = {"FAKE_GAME_SEED_2": "garbage", "FAKE_GAME_SEED_3": "missing", "FAKE_GAME_SEED_4": "crash"}
        done = self.tool("--game", self.game, "--duels", "5", "--players", "bot", "--jobs", "2", "--out", out, env=env)
        self.assertEqual(done.returncode, 1, done.stderr)
        report = self.report(out)
        self.assertEqual([(r["level"], r["duels"], r["failed"], r["cleared"]) for r in report["rows"]],
                         [(0, 2, 3, 2), (1, 2, 3, 2)])  # seeds 1 and 5 played, 2-4 failed, on both levels
        reasons = {(f["level"], f["seed"]): f for f in report["failures"]}
        self.assertIn("stdout:1", reasons[(0, 2)]["where"])
        self.assertIn("not a JSON line", reasons[(0, 2)]["reason"])
        self.assertIn("/cleared: expected true or false", reasons[(0, 3)]["reason"])
        self.assertIn("exit status 3", reasons[(1, 4)]["reason"])
        with open(os.path.join(out, "balance.md"), encoding="utf-8") as f:
            self.assertIn("Failed duels (6)", f.read())

    def test_bad_duel_lines_in_a_file_are_failures_with_file_and_line_and_the_good_ones_count_once(self):
        good = {"level": 0, "player": "bot", "seed": 1, "name": "Level0", "cleared": True, "seconds": 12.0,
                "ending": "headCut"}
        cases = [  # (the line, what the failure says)
            ("not json at all", "not a duel line"),
            (json.dumps({**good, "seed": 2, "cleared": "no"}), "/cleared: expected true or false"),
            (json.dumps({**good, "seed": 3}).replace("12.0", "NaN"), "NaN is not a JSON number"),
            (json.dumps({**good, "seed": 4, "level": -1}), "/level: expected a level index from 0 to 1"),
            (json.dumps({**good, "seed": 5, "level": 10 ** 9}), "/level: expected a level index from 0 to 1"),
            (json.dumps({k: v for k, v in good.items() if k != "seconds"} | {"seed": 6}), "/seconds"),
            (json.dumps({**good, "seed": 7, "player": "cheater"}), "/player: expected one of"),
            (json.dumps({**good, "seed": 8, "ending": "explosion"}), "/ending: expected one of"),
            (json.dumps(good), "a second line for the duel of line 1"),
        ]
        path = os.path.join(self.dir, "duels.jsonl")
        with open(path, "w", encoding="utf-8") as f:
            f.write(json.dumps(good) + "\n")
            for line, _ in cases:
                f.write(line + "\n")
        out = os.path.join(self.dir, "out")
        done = self.tool("--from", path, "--out", out)
        self.assertEqual(done.returncode, 1, done.stderr)
        report = self.report(out)
        self.assertEqual([(r["level"], r["player"], r["duels"], r["cleared"]) for r in report["rows"]],
                         [(0, "bot", 1, 1)])
        failures = {f["where"]: f["reason"] for f in report["failures"]}
        for number, (line, says) in enumerate(cases, 2):
            with self.subTest(line=line):
                self.assertIn(says, failures.get(f"{path}:{number}", ""))

    def test_input_files_that_are_not_regular_or_too_large_are_refused_before_anything_is_read(self):
        huge = os.path.join(self.dir, "huge.jsonl")
        with open(huge, "wb") as f:
            f.truncate(balance.MAX_DUEL_FILE_BYTES + 1)
        for path, says in (("/dev/zero", "not a regular file"), (huge, "more than the"),
                           (os.path.join(self.dir, "none"), "cannot read")):
            with self.subTest(path=path):
                done = self.tool("--from", path, "--out", os.path.join(self.dir, "out"), timeout=60)
                self.assertNotEqual(done.returncode, 0)
                self.assertIn(says, done.stderr)

    def test_an_unwritable_out_is_refused_before_the_first_duel(self):
        blocker = os.path.join(self.dir, "a-file")
        open(blocker, "w").close()
        done = self.tool("--game", self.game, "--duels", "2", "--out", os.path.join(blocker, "report"))
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("--out", done.stderr)
        self.assertEqual(os.listdir(self.log), [])  # no game was started

    def test_jobs_past_the_cores_are_capped_with_a_warning(self):
        out = os.path.join(self.dir, "out")
        done = self.tool("--game", self.game, "--duels", "3", "--players", "bot", "--jobs", "100000", "--out", out)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn(f"running {os.cpu_count()} at once", done.stderr)
        self.assertEqual(sum(r["duels"] for r in self.report(out)["rows"]), 6)

    def test_a_stop_ends_the_games_and_keeps_the_finished_duels_in_a_partial_report(self):
        for signum in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=signum.name):
                out = os.path.join(self.dir, f"out-{signum.name}")
                for name in os.listdir(self.log):
                    os.unlink(os.path.join(self.log, name))
                # Seed 1 of each level ends at once; seeds 2-4 hang until they are stopped.
                env = {f"FAKE_GAME_SEED_{s}": "hang" for s in (2, 3, 4)}
                tool = subprocess.Popen([sys.executable, TOOL, "--assets", self.assets, "--game", self.game,
                                         "--duels", "4", "--players", "bot", "--jobs", "4", "--out", out],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                        env={**os.environ, "FAKE_GAME_LOG": self.log, **env})
                # Wait (generously) until two duels finished and four hang: all four places are busy.
                deadline = time.monotonic() + 120
                while time.monotonic() < deadline:
                    started = os.listdir(self.log)
                    if len(started) >= 6:
                        break
                    time.sleep(0.05)
                self.assertGreaterEqual(len(started), 6, started)
                tool.send_signal(signum)
                _, stderr = tool.communicate(timeout=120)
                self.assertEqual(tool.returncode, 128 + signum, stderr)
                pids = [int(n.rsplit("-", 1)[1]) for n in started]
                for pid in pids:
                    with self.assertRaises(ProcessLookupError, msg=f"game {pid} left running"):
                        os.kill(pid, 0)
                report = self.report(out)
                self.assertEqual(report["partial"], signum.name)
                self.assertEqual(report["failures"], [])
                self.assertEqual(sorted((r["level"], r["duels"]) for r in report["rows"]), [(0, 1), (1, 1)])


if __name__ == "__main__":
    unittest.main()
