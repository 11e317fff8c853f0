#!/usr/bin/env python3
"""Balance report: seeded headless duels of every level for the skilled bot and the newcomer.

    python3 tools/balance.py --duels 20 --out D        # runs the sweep, writes D/balance.{json,md,png}
    python3 tools/balance.py --duels 20 --list > cmds  # one shell command per duel, for GNU parallel
    parallel --sshlogin 8/:,8/host2 < cmds > duels.jsonl
    python3 tools/balance.py --from duels.jsonl --out D

A duel is one level played once from a fresh data folder whose saved "levelIndex" is the level,
`bamboo-duel --headless --levels 1 --autoplay BOT --seed S`. It depends on (level, bot, seed) alone,
so the same command gives the same balance.json (it holds no times of day and no wall times).
Duel k of a sweep uses seed first-seed + k on every level and for both bots.
"""

import argparse
import concurrent.futures
import json
import os
import shlex
import statistics
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_GAME = os.path.join(REPO, "build", "release", "bamboo-duel")
DEFAULT_ASSETS = os.path.join(REPO, "Assets", "Resources")
PLAYERS = ("bot", "newcomer")
ENDINGS = ("headCut", "fall", "stalemate")
# Wall-clock ceiling of one duel; the game itself ends a duel after its stalemate limit.
DUEL_TIMEOUT_SECONDS = 900


class DuelError(Exception):
    pass


def level_names(assets):
    path = os.path.join(assets, "LevelTable.json")
    try:
        with open(path, encoding="utf-8") as f:
            names = json.load(f)["levelNames"]
    except (OSError, ValueError, KeyError, TypeError) as e:
        raise SystemExit(f"balance: {path}: /levelNames: cannot read the level names ({e})")
    if not isinstance(names, list) or not names:
        raise SystemExit(f"balance: {path}: /levelNames: expected a non-empty array")
    return names


def duel_argv(game, level, player, seed, data_dir, assets):
    argv = [game, "--headless", "--levels", "1", "--autoplay", player, "--seed", str(seed), "--json",
            "--log-level", "off", "--data-dir", data_dir]
    if assets:
        argv += ["--assets", assets]
    return argv


def play_duel(game, level, player, seed, assets=None):
    """Plays one duel; returns its result row (the game's level line plus who played and the seed)."""
    with tempfile.TemporaryDirectory(prefix="bamboo-balance-") as data_dir:
        with open(os.path.join(data_dir, "prefs.json"), "w", encoding="utf-8") as f:
            json.dump({"levelIndex": level}, f)
        argv = duel_argv(game, level, player, seed, data_dir, assets)
        try:
            done = subprocess.run(argv, capture_output=True, text=True, timeout=DUEL_TIMEOUT_SECONDS)
        except (OSError, subprocess.TimeoutExpired) as e:
            raise DuelError(f"{shlex.join(argv)}: {e}")
    lines = [json.loads(line) for line in done.stdout.splitlines() if line.startswith("{")]
    ended = [j for j in lines if "level" in j and "cleared" in j]
    if done.returncode != 0 or len(ended) != 1:
        raise DuelError(f"{shlex.join(argv)}: exit status {done.returncode}, {len(ended)} level lines; "
                        f"stderr: {done.stderr.strip()[-400:]}")
    line = ended[0]
    if line["level"] != level:
        raise DuelError(f"{shlex.join(argv)}: played level {line['level']}, not {level}")
    return {"level": level, "player": player, "seed": seed, "name": line["name"], "cleared": line["cleared"],
            "seconds": line["seconds"], "ending": ending_of(line)}


def ending_of(line):
    """What ended the duel: the game's "ending", or for an older game, what its hit points say."""
    if "ending" in line:
        return line["ending"]
    return "stalemate" if line["playerHp"] > 0 and line["enemyHp"] > 0 else "headCut"


def aggregate(duels):
    """One row per level and player, in level order, the skilled bot first."""
    groups = {}
    for d in duels:
        groups.setdefault((d["level"], d["player"]), []).append(d)
    rows = []
    for (level, player) in sorted(groups, key=lambda k: (k[0], PLAYERS.index(k[1]))):
        group = sorted(groups[(level, player)], key=lambda d: d["seed"])
        names = {d["name"] for d in group}
        if len(names) != 1:
            raise SystemExit(f"balance: level {level} was played under several names: {sorted(names)}")
        row = {
            "level": level,
            "name": names.pop(),
            "player": player,
            "duels": len(group),
            "cleared": sum(1 for d in group if d["cleared"]),
            "medianSeconds": round(statistics.median(d["seconds"] for d in group), 2),
        }
        for ending in ENDINGS:
            row[ending] = sum(1 for d in group if d["ending"] == ending)
        unknown = [d["ending"] for d in group if d["ending"] not in ENDINGS]
        if unknown:
            raise SystemExit(f"balance: level {level}, {player}: unknown endings {sorted(set(unknown))}")
        rows.append(row)
    return rows


def write_json(out, rows, duels_per_level, first_seed):
    report = {"duelsPerLevel": duels_per_level, "firstSeed": first_seed, "rows": rows}
    with open(os.path.join(out, "balance.json"), "w", encoding="utf-8") as f:
        json.dump(report, f, indent=1)
        f.write("\n")


def write_markdown(out, rows):
    lines = [
        "| level | name | player | duels | cleared | clear rate | median s | head cut | fell, then head | stalemate |",
        "|---:|---|---|---:|---:|---:|---:|---:|---:|---:|",
    ]
    for r in rows:
        rate = 100.0 * r["cleared"] / r["duels"]
        lines.append(f"| {r['level'] + 1} | {r['name']} | {r['player']} | {r['duels']} | {r['cleared']} | "
                     f"{rate:.0f} % | {r['medianSeconds']:.1f} | {r['headCut']} | {r['fall']} | "
                     f"{r['stalemate']} |")
    with open(os.path.join(out, "balance.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def plot(out):
    """balance.png from balance.json: clear rate and median duel length per level, both players."""
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    with open(os.path.join(out, "balance.json"), encoding="utf-8") as f:
        report = json.load(f)
    rows = report["rows"]
    fig, (rate_ax, length_ax) = plt.subplots(2, 1, figsize=(8, 7), sharex=True)
    styles = {"bot": ("skilled bot", "tab:blue", "o"), "newcomer": ("newcomer", "tab:orange", "s")}
    for player, (label, colour, marker) in styles.items():
        mine = [r for r in rows if r["player"] == player]
        if not mine:
            continue
        levels = [r["level"] + 1 for r in mine]
        rate_ax.plot(levels, [100.0 * r["cleared"] / r["duels"] for r in mine], marker=marker, color=colour,
                     label=label)
        length_ax.plot(levels, [r["medianSeconds"] for r in mine], marker=marker, color=colour, label=label)
    rate_ax.set_ylabel("levels cleared, %")
    rate_ax.set_ylim(0, 100)
    rate_ax.set_title(f"{report['duelsPerLevel']} seeded duels per level and player")
    length_ax.set_ylabel("median duel length, s")
    length_ax.set_ylim(bottom=0)
    length_ax.set_xlabel("level")
    length_ax.set_xticks(sorted({r["level"] + 1 for r in rows}))
    for ax in (rate_ax, length_ax):
        ax.grid(True, alpha=0.3)
        ax.legend()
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


def write_reports(out, duels, duels_per_level, first_seed):
    os.makedirs(out, exist_ok=True)
    rows = aggregate(duels)
    write_json(out, rows, duels_per_level, first_seed)
    write_markdown(out, rows)
    write_plot(out)
    return rows


def planned(levels, duels, first_seed):
    return [(level, player, first_seed + k) for level in range(levels) for player in PLAYERS for k in range(duels)]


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


def run_sweep(args, levels):
    plan = planned(levels, args.duels, args.first_seed)
    progress = Progress(len(plan))
    results, failures = [], []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(play_duel, args.game, level, player, seed, args.assets) for level, player, seed in plan]
        for future in concurrent.futures.as_completed(futures):
            try:
                results.append(future.result())
            except DuelError as e:
                failures.append(str(e))
            progress.step()
    if failures:
        for f in failures[:5]:
            print(f"balance: duel failed: {f}", file=sys.stderr)
        raise SystemExit(f"balance: {len(failures)} of {len(plan)} duels failed")
    return results


def read_duels(path):
    duels = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if not line.strip():
                continue
            try:
                d = json.loads(line)
                duels.append({k: d[k] for k in ("level", "player", "seed", "name", "cleared", "seconds", "ending")})
            except (ValueError, KeyError, TypeError) as e:
                raise SystemExit(f"balance: {path}:{number}: not a duel line ({e})")
    return duels


def main(argv=None):
    p = argparse.ArgumentParser(description="Balance report of the shipped levels for the skilled bot and the newcomer.")
    p.add_argument("--duels", type=int, default=20, help="duels per level and player (default 20)")
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="duels at once (default: one per core)")
    p.add_argument("--out", help="folder for balance.json, balance.md and balance.png")
    p.add_argument("--levels", type=int, help="only the first N levels of the table (default: all)")
    p.add_argument("--first-seed", type=int, default=1, help="seed of the first duel of each level (default 1)")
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
    if args.duel:
        level, player, seed = int(args.duel[0]), args.duel[1], int(args.duel[2])
        if player not in PLAYERS:
            p.error(f"--duel: player {player!r} is not one of {', '.join(PLAYERS)}")
        try:
            print(json.dumps(play_duel(args.game, level, player, seed, args.assets)))
        except DuelError as e:
            print(f"balance: duel failed: {e}", file=sys.stderr)
            return 1
        return 0
    if args.duels < 1 or args.jobs < 1 or (args.levels is not None and args.levels < 1):
        p.error("--duels, --jobs and --levels take a positive number")

    names = level_names(args.assets or DEFAULT_ASSETS)
    levels = len(names) if args.levels is None else min(args.levels, len(names))
    if args.list:
        for level, player, seed in planned(levels, args.duels, args.first_seed):
            command = ["python3", os.path.abspath(__file__), "--duel",
                       str(level), player, str(seed), "--game", os.path.abspath(args.game)]
            if args.assets:
                command += ["--assets", os.path.abspath(args.assets)]
            print(shlex.join(command))
        return 0
    if not args.out:
        p.error("--out DIR is required")
    if args.from_file:
        duels = read_duels(args.from_file)
    else:
        if not os.access(args.game, os.X_OK):
            raise SystemExit(f"balance: {args.game}: no game executable (build it, or give --game)")
        duels = run_sweep(args, levels)
    counts = {}
    for d in duels:
        counts[(d["level"], d["player"])] = counts.get((d["level"], d["player"]), 0) + 1
    if not duels:
        raise SystemExit("balance: no duels to report")
    per_level = max(counts.values())
    rows = write_reports(args.out, duels, per_level, min(d["seed"] for d in duels))
    for r in rows:
        print(f"level {r['level'] + 1:2d} {r['name']:8s} {r['player']:8s} cleared {r['cleared']:3d}/{r['duels']:<3d}"
              f" median {r['medianSeconds']:6.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
