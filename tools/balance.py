#!/usr/bin/env python3
"""Balance report: seeded headless duels of every level for each kind of player.

    python3 tools/balance.py --duels 40 --out D        # runs the sweep, writes D/balance.{json,md,png}
    python3 tools/balance.py --duels 40 --list > cmds  # one shell command per duel, for GNU parallel
    parallel --sshlogin 8/:,8/host2 < cmds > duels.jsonl
    python3 tools/balance.py --from duels.jsonl --out D

A duel is one level played once from a fresh data folder whose saved "levelIndex" is the level,
`bamboo-duel --headless --levels 1 [--autoplay BOT] --seed S`. It depends on (level, player, seed)
alone, so the same command gives the same balance.json (it holds no times of day and no wall times).
Duel k of a sweep uses seed first-seed + k on every level and for every player.

A duel that goes wrong (the game fails, prints a line that is not a level line, a line that was
edited by hand) is counted as failed and named in the report; the sweep goes on. Ctrl+C or SIGTERM
stops the sweep and the games it started and writes a partial report of the finished duels.
"""

import argparse
import concurrent.futures
import json
import math
import os
import shlex
import signal
import stat
import statistics
import subprocess
import sys
import tempfile
import threading
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_GAME = os.path.join(REPO, "build", "release", "bamboo-duel")
DEFAULT_ASSETS = os.path.join(REPO, "Assets", "Resources")
# Who plays: the game's three bots, and the idle player (no --autoplay: the pointer never moves).
PLAYERS = ("bot", "follower", "newcomer", "idle")
DEFAULT_PLAYERS = ("bot", "follower", "newcomer", "idle")
ENDINGS = ("headCut", "fall", "stalemate")
VIEW_SHARES = ("enemyHead", "playerBlade", "headHidden")
# Wall-clock ceiling of one duel; the game itself ends a duel after its stalemate limit.
DUEL_TIMEOUT_SECONDS = 900
# A level line is a few hundred bytes; a duel file of a 10-level, 1000-duel sweep is a few MB.
MAX_LINE_BYTES = 64 * 1024
MAX_DUEL_FILE_BYTES = 64 * 1024 * 1024
MAX_LEVEL_TABLE_BYTES = 1024 * 1024
MAX_GAME_OUTPUT_BYTES = 1024 * 1024
# A game reports a level's length in game seconds; 10^6 s is far past any stalemate limit.
MAX_SECONDS = 1e6
# A clear this early came from the first strokes, not from a fight.
EARLY_CLEAR_SECONDS = 5.0


class DuelError(Exception):
    """A duel that did not give a valid level line; `where` names the source (a command, file:line)."""

    def __init__(self, where, reason):
        super().__init__(f"{where}: {reason}")
        self.where, self.reason = where, reason


class Interrupted(DuelError):
    """A duel cut short because the sweep was stopped."""


class Stopped(Exception):
    """Ctrl+C or SIGTERM during a sweep."""

    def __init__(self, signum):
        super().__init__(signal.Signals(signum).name)
        self.signum = signum


def regular_file_text(path, limit, what):
    """The text of a regular file of at most `limit` bytes; SystemExit naming the path otherwise."""
    try:
        info = os.stat(path)
    except OSError as e:
        raise SystemExit(f"balance: {path}: cannot read the {what} ({e.strerror})")
    if not stat.S_ISREG(info.st_mode):
        raise SystemExit(f"balance: {path}: the {what} is not a regular file")
    if info.st_size > limit:
        raise SystemExit(f"balance: {path}: the {what} is {info.st_size} bytes, more than the {limit} allowed")
    try:
        with open(path, "rb") as f:
            data = f.read(limit + 1)
    except OSError as e:
        raise SystemExit(f"balance: {path}: cannot read the {what} ({e.strerror})")
    if len(data) > limit:
        raise SystemExit(f"balance: {path}: the {what} grew past the {limit} bytes allowed while it was read")
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError as e:
        raise SystemExit(f"balance: {path}: the {what} is not UTF-8 text ({e})")


def level_names(assets):
    path = os.path.join(assets, "LevelTable.json")
    text = regular_file_text(path, MAX_LEVEL_TABLE_BYTES, "level table")
    try:
        names = json.loads(text)["levelNames"]
    except (ValueError, KeyError, TypeError, RecursionError) as e:
        raise SystemExit(f"balance: {path}: /levelNames: cannot read the level names ({e})")
    if not isinstance(names, list) or not names or not all(isinstance(n, str) and n for n in names):
        raise SystemExit(f"balance: {path}: /levelNames: expected a non-empty array of names")
    return names


# ---- one duel's line -------------------------------------------------------------------------

def is_int(value):
    return isinstance(value, int) and not isinstance(value, bool)


def is_finite_number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool) and math.isfinite(value)


def parse_json_line(text):
    """A JSON object from one line; NaN and Infinity (not JSON) are refused."""

    def no_constant(name):
        raise ValueError(f"{name} is not a JSON number")

    value = json.loads(text, parse_constant=no_constant)
    if not isinstance(value, dict):
        raise ValueError("not a JSON object")
    return value


def check_view(view):
    if not isinstance(view, dict):
        raise ValueError("/view: expected an object")
    checked = {}
    for key in VIEW_SHARES:
        share = view.get(key)
        if not is_finite_number(share) or not 0.0 <= share <= 1.0:
            raise ValueError(f"/view/{key}: expected a share from 0 to 1, got {share!r}")
        checked[key] = float(share)
    return checked


def check_level_fields(line, level_count):
    """The fields a report uses, each checked; ValueError naming the field and the reason."""
    level = line.get("level")
    if not is_int(level) or not 0 <= level < level_count:
        raise ValueError(f"/level: expected a level index from 0 to {level_count - 1}, got {level!r}")
    name = line.get("name")
    if not isinstance(name, str) or not name:
        raise ValueError(f"/name: expected a level name, got {name!r}")
    cleared = line.get("cleared")
    if not isinstance(cleared, bool):
        raise ValueError(f"/cleared: expected true or false, got {cleared!r}")
    seconds = line.get("seconds")
    if not is_finite_number(seconds) or not 0.0 <= seconds <= MAX_SECONDS:
        raise ValueError(f"/seconds: expected game seconds from 0 to {MAX_SECONDS:g}, got {seconds!r}")
    ending = ending_of(line)
    if ending not in ENDINGS:
        raise ValueError(f"/ending: expected one of {', '.join(ENDINGS)}, got {ending!r}")
    duel = {"level": level, "name": name, "cleared": cleared, "seconds": float(seconds), "ending": ending}
    if "view" in line:
        duel["view"] = check_view(line["view"])
    return duel


def ending_of(line):
    """What ended the duel: the game's "ending", or for an older game, what its hit points say."""
    if "ending" in line:
        return line["ending"]
    player_hp, enemy_hp = line.get("playerHp"), line.get("enemyHp")
    if not is_finite_number(player_hp) or not is_finite_number(enemy_hp):
        return None
    return "stalemate" if player_hp > 0 and enemy_hp > 0 else "headCut"


def duel_from_game(stdout, level, level_count, where):
    """The one level line of a game's output, checked; DuelError otherwise."""
    ended = []
    for number, text in enumerate(stdout.splitlines(), 1):
        if not text.startswith("{"):
            continue
        try:
            line = parse_json_line(text)
        except (ValueError, RecursionError) as e:
            raise DuelError(f"{where}: stdout:{number}", f"not a JSON line ({e})")
        if line.get("summary") is True:
            continue
        try:
            ended.append(check_level_fields(line, level_count))
        except ValueError as e:
            raise DuelError(f"{where}: stdout:{number}", f"not a level line: {e}")
    if len(ended) != 1:
        raise DuelError(where, f"{len(ended)} level lines, expected 1")
    if ended[0]["level"] != level:
        raise DuelError(where, f"played level {ended[0]['level']}, not {level}")
    return ended[0]


# ---- playing duels ---------------------------------------------------------------------------

def duel_argv(game, player, seed, data_dir, assets):
    argv = [game, "--headless", "--levels", "1"]
    if player != "idle":
        argv += ["--autoplay", player]
    argv += ["--seed", str(seed), "--json", "--log-level", "off", "--data-dir", data_dir]
    if assets:
        argv += ["--assets", assets]
    return argv


class Games:
    """The games a sweep has running, so that a stop can end them; none starts after a stop."""

    def __init__(self):
        self.lock = threading.Lock()
        self.running = set()
        self.stopped = False

    def start(self, argv):
        with self.lock:
            if self.stopped:
                return None
            # Its own process group: a stop ends the game and anything it started.
            process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, start_new_session=True)
            self.running.add(process)
            return process

    def finished(self, process):
        with self.lock:
            self.running.discard(process)

    def stop_all(self):
        with self.lock:
            self.stopped = True
            running = list(self.running)
        for process in running:
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for process in running:
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                process.wait()


def play_duel(game, level, player, seed, level_count, assets=None, games=None):
    """Plays one duel; returns its result row (the game's level line plus who played and the seed)."""
    games = games or Games()
    with tempfile.TemporaryDirectory(prefix="bamboo-balance-") as data_dir:
        with open(os.path.join(data_dir, "prefs.json"), "w", encoding="utf-8") as f:
            json.dump({"levelIndex": level}, f)
        argv = duel_argv(game, player, seed, data_dir, assets)
        where = shlex.join(argv[:argv.index("--data-dir")])
        try:
            process = games.start(argv)
        except OSError as e:
            raise DuelError(where, f"cannot start the game ({e.strerror})")
        if process is None:
            raise Interrupted(where, "not started: the sweep was stopped")
        try:
            stdout, stderr = process.communicate(timeout=DUEL_TIMEOUT_SECONDS)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.communicate()
            raise DuelError(where, f"no end within {DUEL_TIMEOUT_SECONDS} s")
        finally:
            games.finished(process)
    if process.returncode != 0 and games.stopped:
        raise Interrupted(where, "ended by the stop of the sweep")
    if process.returncode != 0:
        tail = stderr.decode("utf-8", "replace").strip()[-400:]
        raise DuelError(where, f"exit status {process.returncode}; stderr: {tail}")
    if len(stdout) > MAX_GAME_OUTPUT_BYTES:
        raise DuelError(where, f"{len(stdout)} bytes of output, more than the {MAX_GAME_OUTPUT_BYTES} expected")
    line = duel_from_game(stdout.decode("utf-8", "replace"), level, level_count, where)
    return {"player": player, "seed": seed, **line}


def failure_of(error, level=None, player=None, seed=None):
    return {"level": level, "player": player, "seed": seed, "where": error.where, "reason": error.reason}


class Progress:
    def __init__(self, total):
        self.total, self.done, self.started = total, 0, time.monotonic()
        self.tty = sys.stderr.isatty()
        self.last_tenth = -1

    def step(self):
        self.done += 1
        elapsed = time.monotonic() - self.started
        text = f"balance: {self.done}/{self.total} duels, {elapsed:.0f} s"
        if self.tty:
            sys.stderr.write("\r" + text + ("\n" if self.done == self.total else ""))
        elif self.done * 10 // self.total != self.last_tenth:
            self.last_tenth = self.done * 10 // self.total
            sys.stderr.write(text + "\n")
        sys.stderr.flush()


def planned(levels, duels, first_seed, players):
    return [(level, player, first_seed + k) for level in range(levels) for player in players for k in range(duels)]


def raise_stopped(signum, frame):
    raise Stopped(signum)


def run_sweep(args, level_count, levels):
    """(duels, failures, stopping signal or None): a stop keeps the duels that finished before it."""
    plan = planned(levels, args.duels, args.first_seed, args.players)
    progress = Progress(len(plan))
    games = Games()
    previous = {s: signal.signal(s, raise_stopped) for s in (signal.SIGINT, signal.SIGTERM)}
    pool = concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs)
    futures, stopped = {}, None
    try:
        for level, player, seed in plan:
            futures[pool.submit(play_duel, args.game, level, player, seed, level_count, args.assets, games)] = \
                (level, player, seed)
        for _ in concurrent.futures.as_completed(futures):
            progress.step()
    except Stopped as e:
        # No second signal interrupts the clean-up; the partial report follows.
        for s in previous:
            signal.signal(s, signal.SIG_IGN)
        stopped = e.signum
        print(f"\nbalance: {e}: stopping the sweep and the games it started", file=sys.stderr)
        games.stop_all()
        pool.shutdown(wait=True, cancel_futures=True)
    finally:
        pool.shutdown(wait=True)
        for s, handler in previous.items():
            signal.signal(s, handler)
    results, failures = [], []
    for future, (level, player, seed) in futures.items():
        if future.cancelled() or not future.done():
            continue
        error = future.exception()
        if error is None:
            results.append(future.result())
        elif isinstance(error, Interrupted):
            continue  # cut short by the stop: neither a result nor a failure
        elif isinstance(error, DuelError):
            failures.append(failure_of(error, level, player, seed))
        else:
            raise error
    return results, failures, stopped


# ---- reading duel lines ----------------------------------------------------------------------

def read_duels(path, level_count, players=PLAYERS):
    """(duels, failures) from a file of duel lines; a bad or repeated line is a failure with file:line."""
    text = regular_file_text(path, MAX_DUEL_FILE_BYTES, "duel file")
    duels, failures, seen = [], [], {}
    for number, raw in enumerate(text.splitlines(), 1):
        if not raw.strip():
            continue
        where = f"{path}:{number}"
        try:
            if len(raw.encode("utf-8")) > MAX_LINE_BYTES:
                raise ValueError(f"a line of more than {MAX_LINE_BYTES} bytes")
            line = parse_json_line(raw)
            player, seed = line.get("player"), line.get("seed")
            if player not in players:
                raise ValueError(f"/player: expected one of {', '.join(players)}, got {player!r}")
            if not is_int(seed):
                raise ValueError(f"/seed: expected an integer, got {seed!r}")
            duel = {"player": player, "seed": seed, **check_level_fields(line, level_count)}
        except (ValueError, RecursionError) as e:
            failures.append(failure_of(DuelError(where, f"not a duel line: {e}")))
            continue
        key = (duel["level"], duel["player"], duel["seed"])
        if key in seen:
            failures.append(failure_of(DuelError(where, f"a second line for the duel of line {seen[key]}"),
                                       *key))
            continue
        seen[key] = number
        duels.append(duel)
    return duels, failures


# ---- the report ------------------------------------------------------------------------------

def aggregate(duels, failures=()):
    """One row per level and player, in level order, players in their fixed order."""
    groups = {}
    for d in duels:
        groups.setdefault((d["level"], d["player"]), []).append(d)
    failed = {}
    for f in failures:
        if f["level"] is not None and f["player"] is not None:
            failed[(f["level"], f["player"])] = failed.get((f["level"], f["player"]), 0) + 1
            groups.setdefault((f["level"], f["player"]), [])
    rows = []
    for (level, player) in sorted(groups, key=lambda k: (k[0], PLAYERS.index(k[1]))):
        group = sorted(groups[(level, player)], key=lambda d: d["seed"])
        names = {d["name"] for d in group}
        if len(names) > 1:
            raise SystemExit(f"balance: level {level} was played under several names: {sorted(names)}")
        cleared = [d for d in group if d["cleared"]]
        row = {
            "level": level,
            "name": names.pop() if names else None,
            "player": player,
            "duels": len(group),
            "failed": failed.get((level, player), 0),
            "cleared": len(cleared),
            "earlyClears": sum(1 for d in cleared if d["seconds"] <= EARLY_CLEAR_SECONDS),
            "medianSeconds": round(statistics.median(d["seconds"] for d in group), 2) if group else None,
        }
        for ending in ENDINGS:
            row[ending] = sum(1 for d in group if d["ending"] == ending)
        if player == "idle":
            # The idle player should lose, in time: its losses within 15-90 s.
            row["lostWithin15To90"] = sum(1 for d in group if not d["cleared"] and d["ending"] != "stalemate"
                                          and 15.0 <= d["seconds"] <= 90.0)
        viewed = [d["view"] for d in group if "view" in d]
        if viewed and len(viewed) == len(group):
            row["view"] = {k: round(statistics.fmean(v[k] for v in viewed), 4) for k in VIEW_SHARES}
            row["viewWorst"] = {
                "enemyHead": round(min(v["enemyHead"] for v in viewed), 4),
                "playerBlade": round(min(v["playerBlade"] for v in viewed), 4),
                "headHidden": round(max(v["headHidden"] for v in viewed), 4),
            }
        rows.append(row)
    return rows


def rate(row):
    return 100.0 * row["cleared"] / row["duels"] if row["duels"] else None


def curve_checks(rows, level_count):
    """The bounds the levels are tuned to, each as (what, holds, measured); only what the rows cover."""
    by = {(r["level"], r["player"]): r for r in rows if r["duels"]}
    last = level_count - 1
    checks = []

    def check(what, holds, measured):
        checks.append({"bound": what, "holds": bool(holds), "measured": measured})

    def pct(value):
        return f"{value:.1f} %"

    follower = [by[(lv, "follower")] for lv in range(level_count) if (lv, "follower") in by]
    if (0, "follower") in by:
        check("follower clears >= 80 % of level 1", rate(by[(0, "follower")]) >= 80, pct(rate(by[(0, "follower")])))
    if (last, "follower") in by:
        check(f"follower clears <= 35 % of level {last + 1}", rate(by[(last, "follower")]) <= 35,
              pct(rate(by[(last, "follower")])))
    for before, after in zip(follower, follower[1:]):
        if after["level"] == before["level"] + 1:
            check(f"follower on level {after['level'] + 1} at most 10 points above level {before['level'] + 1}",
                  rate(after) <= rate(before) + 10, f"{pct(rate(after))} after {pct(rate(before))}")
    for r in follower:
        if r["cleared"]:
            share = 100.0 * r["earlyClears"] / r["cleared"]
            check(f"follower's clears in the first {EARLY_CLEAR_SECONDS:g} s <= 15 % on level {r['level'] + 1}",
                  share <= 15, f"{r['earlyClears']} of {r['cleared']} ({pct(share)})")
    for lv in range(level_count):
        if (lv, "bot") in by:
            value = rate(by[(lv, "bot")])
            if lv == 0:
                check("skilled bot clears >= 90 % of level 1", value >= 90, pct(value))
            else:
                check(f"skilled bot clears 40-90 % of level {lv + 1}", 40 <= value <= 90, pct(value))
    if (0, "newcomer") in by:
        check("newcomer clears >= 35 % of level 1", rate(by[(0, "newcomer")]) >= 35, pct(rate(by[(0, "newcomer")])))
    idle = [by[(lv, "idle")] for lv in range(level_count) if (lv, "idle") in by]
    if idle:
        duels = sum(r["duels"] for r in idle)
        in_time = sum(r["lostWithin15To90"] for r in idle)
        stalemates = sum(r["stalemate"] for r in idle)
        check("idle player loses within 15-90 s in >= 97 % of duels", 100.0 * in_time / duels >= 97,
              f"{in_time} of {duels} ({pct(100.0 * in_time / duels)})")
        check("idle player reaches a stalemate in <= 1 % of duels", 100.0 * stalemates / duels <= 1,
              f"{stalemates} of {duels} ({pct(100.0 * stalemates / duels)})")
    for r in rows:
        if "view" in r and r["player"] == "bot":
            v = r["view"]
            check(f"view on level {r['level'] + 1} (skilled bot): enemy head >= 0.98, blade >= 0.90, "
                  f"head hidden <= 0.10",
                  v["enemyHead"] >= 0.98 and v["playerBlade"] >= 0.90 and v["headHidden"] <= 0.10,
                  f"{v['enemyHead']:.3f} / {v['playerBlade']:.3f} / {v['headHidden']:.3f}")
    return checks


def sorted_failures(failures):
    return sorted(failures, key=lambda f: (f["level"] if f["level"] is not None else -1, f["player"] or "",
                                           f["seed"] if f["seed"] is not None else -1, f["where"], f["reason"]))


def write_json(out, report):
    write_text(os.path.join(out, "balance.json"), json.dumps(report, indent=1, allow_nan=False) + "\n")


def write_text(path, text):
    """Whole or not at all: a report half written by a full disk or a stop is never left behind."""
    folder = os.path.dirname(path)
    fd, temporary = tempfile.mkstemp(prefix="." + os.path.basename(path) + ".", dir=folder)
    try:
        with os.fdopen(fd, "w", encoding="utf-8") as f:
            f.write(text)
            f.flush()
            os.fsync(f.fileno())
        os.replace(temporary, path)
    except BaseException:
        try:
            os.unlink(temporary)
        except FileNotFoundError:
            pass
        raise


def fmt(value, pattern):
    return "–" if value is None else format(value, pattern)


def write_markdown(out, report):
    rows = report["rows"]
    lines = []
    if report.get("partial"):
        lines += [f"**Partial report**: the sweep was stopped ({report['partial']}); "
                  "only the duels that finished are counted.", ""]
    with_view = any("view" in r for r in rows)
    head = "| level | name | player | duels | failed | cleared | clear rate | in 5 s | median s | head cut | fell, then head | stalemate |"
    rule = "|---:|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
    if with_view:
        head += " enemy head in view | blade in view | head hidden |"
        rule += "---:|---:|---:|"
    lines += [head, rule]
    for r in rows:
        line = (f"| {r['level'] + 1} | {r['name'] or '–'} | {r['player']} | {r['duels']} | {r['failed']} | "
                f"{r['cleared']} | {fmt(rate(r), '.0f')} % | {r['earlyClears']} | {fmt(r['medianSeconds'], '.1f')} | "
                f"{r['headCut']} | {r['fall']} | {r['stalemate']} |")
        if with_view:
            v = r.get("view")
            line += (f" {v['enemyHead']:.3f} | {v['playerBlade']:.3f} | {v['headHidden']:.3f} |" if v
                     else " – | – | – |")
        lines.append(line)
    if report["checks"]:
        lines += ["", "| bound | holds | measured |", "|---|---|---|"]
        lines += [f"| {c['bound']} | {'yes' if c['holds'] else '**no**'} | {c['measured']} |" for c in report["checks"]]
    if report["failures"]:
        lines += ["", f"Failed duels ({len(report['failures'])}):", ""]
        lines += [f"- `{f['where']}`: {f['reason']}" for f in report["failures"]]
    write_text(os.path.join(out, "balance.md"), "\n".join(lines) + "\n")


STYLES = {
    "bot": ("skilled bot", "tab:blue", "o"),
    "follower": ("follower", "tab:green", "^"),
    "newcomer": ("newcomer", "tab:orange", "s"),
    "idle": ("idle player", "tab:gray", "x"),
}


def plot(out):
    """balance.png from balance.json: clear rate, median duel length and the view shares per level."""
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    with open(os.path.join(out, "balance.json"), encoding="utf-8") as f:
        report = json.load(f)
    rows = [r for r in report["rows"] if r["duels"]]
    with_view = any("view" in r for r in rows)
    fig, axes = plt.subplots(3 if with_view else 2, 1, figsize=(8, 10 if with_view else 7), sharex=True)
    rate_ax, length_ax = axes[0], axes[1]
    for player, (label, colour, marker) in STYLES.items():
        mine = [r for r in rows if r["player"] == player]
        if not mine:
            continue
        levels = [r["level"] + 1 for r in mine]
        rate_ax.plot(levels, [rate(r) for r in mine], marker=marker, color=colour, label=label)
        length_ax.plot(levels, [r["medianSeconds"] for r in mine], marker=marker, color=colour, label=label)
    rate_ax.set_ylabel("levels cleared, %")
    rate_ax.set_ylim(0, 100)
    title = f"{report['duelsPerLevel']} seeded duels per level and player from seed {report['firstSeed']}"
    rate_ax.set_title(title + (" (partial)" if report.get("partial") else ""))
    length_ax.set_ylabel("median duel length, s")
    length_ax.set_ylim(bottom=0)
    if with_view:
        view_ax = axes[2]
        shares = {"enemyHead": ("enemy head in view", "-"), "playerBlade": ("blade in view", "--"),
                  "headHidden": ("enemy head hidden", ":")}
        for key, (label, line) in shares.items():
            mine = [r for r in rows if "view" in r and r["player"] == "bot"]
            view_ax.plot([r["level"] + 1 for r in mine], [r["view"][key] for r in mine], line, marker="o",
                         color="tab:blue", label=f"{label} (skilled bot)")
        view_ax.set_ylabel("share of ticks")
        view_ax.set_ylim(0, 1.02)
    axes[-1].set_xlabel("level")
    axes[-1].set_xticks(sorted({r["level"] + 1 for r in rows}))
    for ax in axes:
        ax.grid(True, alpha=0.3)
        ax.legend(fontsize="small")
    fig.tight_layout()
    fig.savefig(os.path.join(out, "balance.png"), dpi=100, metadata={"Software": None})
    plt.close(fig)


def write_plot(out):
    """Draws with this Python's matplotlib, else with the system Python's (Debian's python3-matplotlib)."""
    try:
        import matplotlib  # noqa: F401
    except ImportError:
        system = "/usr/bin/python3"
        if os.path.realpath(sys.executable) == os.path.realpath(system) or not os.path.exists(system):
            raise SystemExit("balance: matplotlib is missing (Debian: apt-get install python3-matplotlib)")
        done = subprocess.run([system, os.path.abspath(__file__), "--plot", out])
        if done.returncode != 0:
            raise SystemExit(f"balance: {system} could not draw {out}/balance.png")
        return
    plot(out)


def write_reports(out, duels, failures, duels_per_level, first_seed, level_count, partial=None):
    rows = aggregate(duels, failures)
    report = {"duelsPerLevel": duels_per_level, "firstSeed": first_seed}
    if partial:
        report["partial"] = partial
    report["rows"] = rows
    report["checks"] = curve_checks(rows, level_count) if not partial else []
    report["failures"] = sorted_failures(failures)
    write_json(out, report)
    write_markdown(out, report)
    if rows and any(r["duels"] for r in rows):
        write_plot(out)
    return report


def prepare_out(out):
    """The report folder, made and proved writable before the first duel is played."""
    try:
        os.makedirs(out, exist_ok=True)
        probe = tempfile.NamedTemporaryFile(prefix=".balance-probe-", dir=out)
        probe.close()
    except OSError as e:
        raise SystemExit(f"balance: --out {out}: cannot write the report there ({e.strerror or e})")


def players_argument(text):
    players = tuple(p.strip() for p in text.split(",") if p.strip())
    unknown = [p for p in players if p not in PLAYERS]
    if not players or unknown:
        raise argparse.ArgumentTypeError(f"expected a comma-separated list of {', '.join(PLAYERS)}")
    if len(set(players)) != len(players):
        raise argparse.ArgumentTypeError("a player is named twice")
    return tuple(p for p in PLAYERS if p in players)


def positive_int(text):
    try:
        value = int(text)
    except ValueError:
        raise argparse.ArgumentTypeError(f"expected a whole number, got {text!r}")
    if value < 1:
        raise argparse.ArgumentTypeError(f"expected a positive number, got {value}")
    return value


def seed_int(text):
    try:
        value = int(text)
    except ValueError:
        raise argparse.ArgumentTypeError(f"expected a whole number, got {text!r}")
    if not 0 <= value < 2 ** 32:
        raise argparse.ArgumentTypeError(f"expected a seed from 0 to {2 ** 32 - 1}, got {value}")
    return value


def main(argv=None):
    p = argparse.ArgumentParser(description="Balance report of the shipped levels for each kind of player.")
    p.add_argument("--duels", type=positive_int, default=20, help="duels per level and player (default 20)")
    p.add_argument("--jobs", type=positive_int, default=os.cpu_count() or 1,
                   help="duels at once (default and most: one per core)")
    p.add_argument("--out", help="folder for balance.json, balance.md and balance.png")
    p.add_argument("--levels", type=positive_int, help="only the first N levels of the table (default: all)")
    p.add_argument("--first-seed", type=seed_int, default=1, help="seed of the first duel of each level (default 1)")
    p.add_argument("--players", type=players_argument, default=DEFAULT_PLAYERS,
                   help=f"who plays, comma-separated (default {','.join(DEFAULT_PLAYERS)})")
    p.add_argument("--game", default=os.environ.get("BAMBOO_DUEL", DEFAULT_GAME), help="the game executable")
    p.add_argument("--assets", help="asset root handed to the game (default: the game's own)")
    p.add_argument("--list", action="store_true", help="print one shell command per duel instead of running them")
    p.add_argument("--from", dest="from_file", metavar="FILE", help="write the reports from duel lines in FILE")
    p.add_argument("--duel", nargs=3, metavar=("LEVEL", "PLAYER", "SEED"), help="play one duel, print its line")
    p.add_argument("--plot", metavar="DIR", help=argparse.SUPPRESS)  # the system Python's half of write_plot
    args = p.parse_args(argv)

    if args.plot:
        plot(args.plot)
        return 0
    names = level_names(args.assets or DEFAULT_ASSETS)
    if args.duel:
        try:
            level, player, seed = int(args.duel[0]), args.duel[1], seed_int(args.duel[2])
        except (ValueError, argparse.ArgumentTypeError) as e:
            p.error(f"--duel: {e}")
        if player not in PLAYERS:
            p.error(f"--duel: player {player!r} is not one of {', '.join(PLAYERS)}")
        if not 0 <= level < len(names):
            p.error(f"--duel: level {level} is not a level index from 0 to {len(names) - 1}")
        try:
            print(json.dumps(play_duel(args.game, level, player, seed, len(names), args.assets), allow_nan=False))
        except DuelError as e:
            print(f"balance: duel failed: {e}", file=sys.stderr)
            return 1
        return 0
    cores = os.cpu_count() or 1
    if args.jobs > cores:
        print(f"balance: --jobs {args.jobs} is more than the {cores} cores here; running {cores} at once",
              file=sys.stderr)
        args.jobs = cores

    levels = len(names) if args.levels is None else min(args.levels, len(names))
    if args.list:
        for level, player, seed in planned(levels, args.duels, args.first_seed, args.players):
            command = ["python3", os.path.abspath(__file__), "--duel",
                       str(level), player, str(seed), "--game", os.path.abspath(args.game)]
            if args.assets:
                command += ["--assets", os.path.abspath(args.assets)]
            print(shlex.join(command))
        return 0
    if not args.out:
        p.error("--out DIR is required")
    prepare_out(args.out)
    stopped = None
    if args.from_file:
        duels, failures = read_duels(args.from_file, len(names))
    else:
        if not os.access(args.game, os.X_OK):
            raise SystemExit(f"balance: {args.game}: no game executable (build it, or give --game)")
        duels, failures, stopped = run_sweep(args, len(names), levels)
    if not duels and not failures:
        raise SystemExit("balance: no duels to report")
    counts = {}
    for d in duels:
        counts[(d["level"], d["player"])] = counts.get((d["level"], d["player"]), 0) + 1
    per_level = max(counts.values()) if counts else 0
    first_seed = min(d["seed"] for d in duels) if duels else args.first_seed
    partial = signal.Signals(stopped).name if stopped is not None else None
    report = write_reports(args.out, duels, failures, per_level, first_seed, len(names), partial)
    for r in report["rows"]:
        print(f"level {r['level'] + 1:2d} {r['name'] or '-':8s} {r['player']:8s} cleared {r['cleared']:3d}/"
              f"{r['duels']:<3d} median {fmt(r['medianSeconds'], '6.1f')} s"
              + (f"  ({r['failed']} failed)" if r["failed"] else ""))
    for c in report["checks"]:
        print(f"{'holds' if c['holds'] else 'FAILS'}: {c['bound']}: {c['measured']}")
    for f in report["failures"][:10]:
        print(f"balance: failed: {f['where']}: {f['reason']}", file=sys.stderr)
    if stopped is not None:
        print(f"balance: stopped by {partial}; a partial report of {len(duels)} duels is in {args.out}",
              file=sys.stderr)
        return 128 + stopped
    if failures:
        print(f"balance: {len(failures)} duel(s) failed; the report names them", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
