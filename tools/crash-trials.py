#!/usr/bin/env python3
"""Crash trials: a scripted session through `redtile sim` on a data directory, killed with
SIGKILL at a random moment or at a named point inside the game (REDTILE_CRASH_AT), then started
again on the same directory to check that nothing was corrupted, lost or paid twice.

For each seed a reference run plays the whole session and records the balances after every
command. A trial plays the same session (the runner is deterministic for a seed), is killed
while command k is in flight, and the restarted game must show, for every balance, its value
after command k-1 or its value after command k (or, for a command that pays several times, a
value between the two), never less (a lost credit) nor more (a doubled one). Both stores must
pass PRAGMA integrity_check.

Sessions also withdraw coins through the tier dialog, with the server answering by its result
codes. A withdrawal books its coins, the day's quota and a record together; after every kill
the restarted game's records must agree with its balance and quota: the coins held plus the
coins of the records, the withdrawals left today plus the records, and the yuan withdrawn less
the records' yuan each stay within their values before and after the interrupted command
("disagree" otherwise; a withdrawal does not move them, a payout moves only the first).
A trial killed after the server took a withdrawal and before its booking
(withdraw.accepted-before-booking) restarts with the server's history and must show it booked once.

Sessions also earn through the daily features (the sign-in from its dialog and from the task list,
the tasks, the wheel and its phone fragments, the lucky box's draws), the star box, the
time-limited activity and the pickups (bubble envelope, flying box). Each such step pays once:
after a kill inside it, the figures it moves (coins, yuan, props, fragments, the lucky pot, the
task's claimed flag, the sign-in day, the wheel's count, the box's opened mark...) must all be
where they were or all have landed ("split" otherwise).

  tools/crash-trials.py                 # 200 trials on the release build (--trials 1000: more)
  tools/crash-trials.py --trials 40 --binary build/asan/redtile -j 4
"""
import argparse
import glob
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

NOW = "2026-12-24 10:00:00"
# The balances a player must be able to trust, and the progress that goes with them.
PREFS = ["RMB", "NewManRmb", "LuckyRmb", "PropBooms", "PropColors", "PropResetss", "StarBoxs",
         "Alllevel", "level", "AllCashRed", "TodayCashRed", "AllVideo", "TodayVideo",
         "TodayDayPigMoney", "LastDayPigMoney", "GameScore"]
WALLET = ["redIcon", "rmb", "rmbTimes", "withdrawRmb"]
# Progress that counts up and may be ahead of the balances it goes with, but never behind.
# Named points inside the game where a trial may stop it (see util/CrashPoint.h).
POINTS = ["store.commit", "store.committed", "video.completed", "video.credited", "withdraw.answered",
          "withdraw.booking", "withdraw.accepted-before-booking"]
# Killed here, the server has taken the withdrawal and the game has not booked it: the restarted
# game is given the server's history (the reference's records after the withdrawal) and must
# then show the withdrawal booked, once ("lost" otherwise).
ACCEPTED = "withdraw.accepted-before-booking"
SETTLED = ["redIcon", "withdrawRmb", "records", "coinsWithRecords", "quotaWithRecords", "withdrawnLessRecords"]

# ---- the daily features, the boxes, the activity and the pickups ----
# What they pay and count, read back after every step (the day's task flags come from
# state.daily as "task<row>": 1 once claimed today).
ENGAGE = ["HaveDebris", "PhoneSiginTime", "SiginTimes", "DayLotteryTime", "TodayLottery", "LuckyOneTimes",
          "LuckyTenTimes", "AllLuckyTenTimes", "TodayAdvancedBox", "TodayDanglingBox", "CanOpenStarBoxs",
          "OpenStarBoxs", "IsActivity1Get", "IsActivity2Get", "UncollectedBox"]
# Points inside their payouts, just before the credit's store write commits.
POINTS += ["envelope.credit", "fragments.credit", "luckybox.credit", "propbox.open", "propbox.collect",
           "activity.credit"]
# One step of these pays once: whatever of these it moved must all stay where they were or all
# land ("split" otherwise: a credit without its paid flag, a box opened and never collected, a
# counter counted for coins never paid). Video counters and the ten-draw's count of draws seen
# run ahead of a claim by design and are left out.
TOGETHER = ["redIcon", "rmb", "rmbTimes", "PropBooms", "PropColors", "PropResetss", "LuckyRmb", "HaveDebris",
            "PhoneSiginTime", "SiginTimes", "DayLotteryTime", "TodayLottery", "LuckyOneTimes", "LuckyTenTimes",
            "AllLuckyTenTimes", "TodayDanglingBox", "CanOpenStarBoxs", "OpenStarBoxs", "StarBoxs",
            "IsActivity1Get", "IsActivity2Get"] + [f"task{i}" for i in range(8)]
YESTERDAY = "2026/12/23 10:00:00"
BOX_OPENED = {"CanOpenStarBoxs", "OpenStarBoxs", "StarBoxs"}
# Marks that are up only while a step is under way (and after a kill inside it), read by split().
MARKS = {"UncollectedBox"}
# Figures of the level under way that a replay of a lost level sets back to 0.
RESTARTS = {"GameScore"}
PROPS = {"PropBooms", "PropColors", "PropResetss"}


def close(*paths):
    """Presses the buttons of dialogs that may be open, each after its dialog has had time to
    show it (one that is not open is refused alike in every run)."""
    return [c for p in paths for c in ({"cmd": "advance", "seconds": 0.4}, {"cmd": "click", "path": p})]


# Whatever a step may have left open, top first: a dialog left in front would keep the next
# level from being played.
TIDY = ["Popups/RedTwoPopup/btnClose2", "Popups/OpenRedPopup4/btnClose", "Popups/PropBoxPopup/btnNo",
        "Popups/SiginPopup/btnClose", "Popups/DayTaskPopup/btnClose", "Popups/LottryPopup/btnClose",
        "Popups/LuckyBoxUI/btnClose", "Popups/ActivityPopup/btnClose"]


def envelope():
    """Opens the envelope in front after its video and closes the result dialog that pays it."""
    return [{"cmd": "advance", "seconds": 0.5},
            {"cmd": "press", "popup": "Popups/OpenRedPopup4", "button": "btnOpen"},
            {"cmd": "advance", "seconds": 1.5}] + close("Popups/RedTwoPopup/btnClose2")


def engagement(rng):
    """One step through a daily feature, a box, the activity or a pickup, as a list of commands
    (one snapshot after the whole step); some take a record change of their own first."""
    kind = rng.choice(["signin-list", "signin", "task", "task", "spin", "spin", "fragments", "lucky-one",
                       "lucky-ten", "star-box", "activity", "bubble", "fly-box"])
    if kind == "signin-list":
        return [[{"cmd": "open", "path": "Popups/DayTaskPopup"}, {"cmd": "task", "index": 0}] + envelope()
                + close("Popups/DayTaskPopup/btnClose")]
    if kind == "signin":
        return [[{"cmd": "open", "path": "Popups/SiginPopup"},
                 {"cmd": "click", "path": "Popups/SiginPopup/btnSigin"},
                 {"cmd": "advance", "seconds": 1}] + close("Popups/RedTwoPopup/btnClose2", "Popups/SiginPopup/btnClose")]
    if kind == "task":
        # A row not reached yet presses its go button instead, which may lead to another dialog.
        return [[{"cmd": "open", "path": "Popups/DayTaskPopup"}, {"cmd": "task", "index": rng.randint(1, 7)}]
                + envelope() + close("Popups/DayTaskPopup/btnClose", "Popups/LottryPopup/btnClose",
                                     "Popups/LuckyBoxUI/btnClose")]
    if kind == "spin":
        return [[{"cmd": "open", "path": "Popups/LottryPopup"}, {"cmd": "spin"}, {"cmd": "advance", "seconds": 6}]
                + close("Popups/RedTwoPopup/btnClose2", "Popups/LottryPopup/btnClose")]
    if kind == "fragments":
        return [[{"cmd": "open", "path": "Popups/LottryPopup"},
                 {"cmd": "click", "path": "Popups/LottryPopup/phone/btnSigin"},
                 {"cmd": "advance", "seconds": 1}] + close("Popups/LottryPopup/btnClose")]
    if kind == "lucky-one":
        return [[{"cmd": "open", "path": "Popups/LuckyBoxUI"}, {"cmd": "draw", "kind": "one"}]
                + close("Popups/LuckyBoxUI/btnClose")]
    if kind == "lucky-ten":
        return [[{"cmd": "open", "path": "Popups/LuckyBoxUI"}, {"cmd": "draw", "kind": "ten"},
                 {"cmd": "advance", "seconds": 1}]
                + close("Popups/LuckyBoxUI/advanced/btnComplete", "Popups/LuckyBoxUI/advanced/btnGet",
                        "Popups/LuckyBoxUI/btnClose")]
    if kind == "star-box":
        take = (close("Popups/PropBoxPopup/btnNo") if rng.random() < 0.5 else
                close("Popups/PropBoxPopup/btnVideo") + [{"cmd": "advance", "seconds": 1}]
                + close("Popups/PropBoxPopup/btnGet"))
        return [{"cmd": "prefs", "set": {"StarBoxs": 20, "CanOpenStarBoxs": 1}},
                [{"cmd": "click", "path": "btnStarBox"}, {"cmd": "advance", "seconds": 3.2}] + take
                + [{"cmd": "advance", "seconds": 0.5}]]
    if kind == "activity":
        # Applied for on an earlier server day: today it pays its yuan after a video.
        return [{"cmd": "prefs", "set": {"ActivityDataTime1": YESTERDAY, "ActivityDataTime2": YESTERDAY}},
                [{"cmd": "open", "path": "Popups/ActivityPopup"},
                 {"cmd": "click", "path": "Popups/ActivityPopup/btnGet"},
                 {"cmd": "advance", "seconds": 1}] + close("Popups/ActivityPopup/btnClose")
                + [{"cmd": "advance", "seconds": 1}]]
    if kind == "bubble":
        return [[{"cmd": "click", "path": "BubbleRed"}] + envelope()]
    return [[{"cmd": "click", "path": "Pickups/FlyBox/btnClick"}] + envelope()]
# Figures a withdrawal must keep whole: they only move when coins, quota and record disagree.
AGREEMENT = ["coinsWithRecords", "quotaWithRecords", "withdrawnLessRecords"]


def session(seed):
    """The commands of one session: levels won and lost with their envelopes, videos, props."""
    rng = random.Random(seed)
    cmds = [{"cmd": "host", "rewarded": "complete", "ecpm": "150", "interstitial": "close"},
            {"cmd": "start"},
            {"cmd": "host", "login": True},
            {"cmd": "wallet", "set": {"redIcon": rng.randint(20000, 80000)}}]
    for _ in range(rng.randint(14, 22)):
        if rng.random() < 0.5:
            cmds += engagement(rng)
            cmds[-1] += close(*TIDY)
            continue
        r = rng.random()
        if r < 0.45:
            # Bounded in game time: a level the player cannot go on with (a dialog left in front)
            # ends the command instead of playing on for the default 30 days.
            cmds.append({"cmd": "autoplay", "levels": 1, "gameSeconds": 120})
        elif r < 0.63:
            # A withdrawal through the tier dialog, answered by one of the server's codes (the
            # presses that find the tier used up or a dialog gone are refused alike in every run).
            cmds.append({"cmd": "host", "withdraw": rng.choice(["1", "1", "213", "402", "214", "500"])})
            cmds.append({"cmd": "open", "path": "Popups/LittleWDPopup"})
            cmds.append({"cmd": "withdraw", "tier": rng.choice([0.3, 0.3, 0.5, 1.0, 5.0])})
            cmds.append({"cmd": "advance", "seconds": 3.5})
            cmds.append({"cmd": "click", "path": "Popups/WithdrawSucceedUI/btnOk"})
            cmds.append({"cmd": "click", "path": "Popups/LittleWDPopup/btnClose"})
        elif r < 0.72:
            cmds.append({"cmd": "video", "ecpm": str(rng.choice([10, 150, 600]))})
        elif r < 0.85:
            # A prop not held is earned by a video, then used on a cell. (The colour prop is left
            # out: its panel waits for a colour, and autoplay does not play on under it.)
            cmds.append({"cmd": "prop", "type": rng.choice(["Boom", "Reset"])})
            cmds.append({"cmd": "advance", "seconds": 3})
            cmds.append({"cmd": "tap", "x": rng.randint(0, 9), "y": rng.randint(3, 9)})
            cmds.append({"cmd": "advance", "seconds": 2})
        else:
            cmds.append({"cmd": "advance", "seconds": rng.choice([1, 5, 20])})
    return cmds


def query():
    return [{"cmd": "wallet"}, {"cmd": "prefs", "get": PREFS + ENGAGE}, {"cmd": "state"}]


def coins(yuan):
    """yuan × 10000 truncated, as the balance books a withdrawal (in 32-bit float)."""
    import struct
    f = struct.unpack("f", struct.pack("f", yuan))[0]
    return int(struct.unpack("f", struct.pack("f", f * 10000.0))[0])


def snapshot(wallet, prefs, state=None):
    snap = {k: wallet.get(k) for k in WALLET}
    for t in ((state or {}).get("daily") or {}).get("tasks", []):
        snap[f"task{t['index']}"] = int(t["state"] == "claimed")
    records = wallet.get("records", []) or []
    snap["records"] = len(records)
    if isinstance(wallet.get("redIcon"), int):
        snap["coinsWithRecords"] = wallet["redIcon"] + sum(coins(r["rmb"]) for r in records)
        snap["quotaWithRecords"] = sum(t["times"] for t in wallet.get("todayWDs", [])) + len(records)
        snap["withdrawnLessRecords"] = round(wallet.get("withdrawRmb", 0) - sum(r["rmb"] for r in records), 4)
    for k, v in (prefs.get("values") or {}).items():
        snap[k] = v
    return snap


def numeric(v):
    if isinstance(v, bool):
        return int(v)
    if isinstance(v, (int, float)):
        return v
    try:
        return float(v)
    except (TypeError, ValueError):
        return None


# What a sanitizer build (build/asan, build/fuzz) writes when it finds a fault. It stops there,
# which a trial takes for the end it was waiting for (or the kill): the report is looked for in
# the console instead.
SANITIZER_MARKS = ("runtime error:", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer")


class Runner:
    """One `redtile sim` process on a data directory; answers are read as they come."""

    def __init__(self, binary, data, seed, env=None):
        e = dict(os.environ)
        e.update(env or {})
        # The game's console output, for the sanitizers' reports (one file per process).
        self.err_path = f"{data}.{len(glob.glob(data + '.*.err'))}.err"
        self.err = open(self.err_path, "w")
        self.p = subprocess.Popen(
            [binary, "sim", "--data-dir", data, "--seed", str(seed), "--now", NOW,
             "--clock-ticks", "game"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.err, env=e, text=True,
            errors="replace")  # a process killed mid-line may leave half a character
        self.answers = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.p.stdout:
            line = line.strip()
            if line:
                try:
                    self.answers.append(json.loads(line))
                except json.JSONDecodeError:
                    self.answers.append({"ok": False, "error": "not JSON: " + line[:80]})

    def send(self, cmds):
        try:
            self.p.stdin.write("".join(json.dumps(c) + "\n" for c in cmds))
            self.p.stdin.flush()
        except BrokenPipeError:
            pass

    def finish(self, timeout=120):
        try:
            self.p.stdin.close()
        except BrokenPipeError:
            pass
        self.p.wait(timeout=timeout)
        self.reader.join(timeout=5)
        return self.answers

    def kill(self):
        self.p.send_signal(signal.SIGKILL)
        self.p.wait()
        self.reader.join(timeout=5)

    def sanitizer_report(self):
        """The first line of a sanitizer's report in the process's output, or None (once it ended)."""
        self.err.close()
        with open(self.err_path, errors="replace") as f:
            for text in f:
                if any(m in text for m in SANITIZER_MARKS):
                    return text.strip()[:300]
        return None


def stream(seed):
    """The session with a balance query after every step (a command, or a list of commands that
    pay once): (lines, index of each step's first answer in the answers, index of each
    snapshot's wallet answer, whether each step pays once)."""
    lines, cmd_at, snap_at, once = [], [], [], []
    lines += query()
    snap_at.append(0)
    for c in session(seed):
        cmd_at.append(len(lines))
        once.append(isinstance(c, list))
        lines += c if isinstance(c, list) else [c]
        snap_at.append(len(lines))
        lines += query()
    lines.append({"cmd": "quit"})
    return lines, cmd_at, snap_at, once


def reference(binary, seed, workdir):
    data = os.path.join(workdir, f"ref-{seed}")
    lines, cmd_at, snap_at, once = stream(seed)
    start = time.monotonic()
    # The points the session passes and how often, so a trial arms only a pass that comes.
    log = os.path.join(workdir, f"ref-{seed}.points")
    r = Runner(binary, data, seed, {"REDTILE_CRASH_LOG": log})
    r.send(lines)
    answers = r.finish()
    took = time.monotonic() - start
    passes = {}
    if os.path.exists(log):
        for name in open(log).read().split():
            passes[name] = passes.get(name, 0) + 1
    if report := r.sanitizer_report():
        raise SystemExit(f"reference run of seed {seed}: {report}")
    if len(answers) < len(lines) - 1:
        raise SystemExit(f"reference run of seed {seed} stopped after {len(answers)} answers")
    snaps = [snapshot(*answers[i:i + len(query())]) for i in snap_at]
    records = [answers[i].get("records") or [] for i in snap_at]
    return {"lines": lines, "cmd_at": cmd_at, "snap_at": snap_at, "snaps": snaps, "once": once,
            "seconds": took, "passes": passes, "records": records}


def server_history(records):
    """The server's history of the withdrawals it took, as the host answers it."""
    return [{"waKey": r["key"], "fee": r["rmb"], "updatedAt": r["time"], "status": r["state"]} for r in records]


def integrity(data):
    """PRAGMA integrity_check of every store in the data directory, on a copy opened for
    writing: a store killed mid-transaction keeps a hot journal that only a writer may roll
    back, as the game's next start does (a read-only open would refuse it, not find damage)."""
    bad = []
    stores = [f for f in glob.glob(os.path.join(data, "**", "*"), recursive=True)
              if os.path.isfile(f) and open(f, "rb").read(16).startswith(b"SQLite format 3")]
    for f in stores:
        with tempfile.TemporaryDirectory(prefix="redtile-check-") as tmp:
            copy = os.path.join(tmp, os.path.basename(f))
            for suffix in ("", "-wal", "-shm", "-journal"):
                if os.path.exists(f + suffix):
                    shutil.copyfile(f + suffix, copy + suffix)
            try:
                con = sqlite3.connect(copy)
                ok = con.execute("PRAGMA integrity_check").fetchone()[0]
                con.close()
            except sqlite3.Error as e:
                ok = str(e)
        if ok != "ok":
            bad.append(f"{os.path.basename(f)}: {ok}")
    return stores, bad


def split(before, after, now):
    """The figures of a step that pays once which landed while others of it stayed behind."""
    moved = [k for k in TOGETHER if numeric(before.get(k)) is not None and numeric(after.get(k)) is not None
             and abs(numeric(before[k]) - numeric(after[k])) > 1e-6]
    landed = [k for k in moved if numeric(now.get(k)) is not None and abs(numeric(now[k]) - numeric(after[k])) < 1e-6]
    stayed = [k for k in moved if numeric(now.get(k)) is not None and abs(numeric(now[k]) - numeric(before[k])) < 1e-6]
    if now.get("UncollectedBox") and set(landed) <= BOX_OPENED and set(stayed) <= PROPS:
        return []  # a box opened and not collected: it opens again at the next level start
    if landed and stayed:
        return [f"landed {', '.join(f'{k}={now[k]}' for k in landed)}; stayed "
                f"{', '.join(f'{k}={now[k]}' for k in stayed)}"]
    return []


def trial(binary, seed, ref, mode, rng, workdir, index):
    data = os.path.join(workdir, f"trial-{index}")
    shutil.rmtree(data, ignore_errors=True)
    env = {}
    point = None
    if mode == "random":
        delay = rng.uniform(0.0, ref["seconds"])
    else:
        reached = [p for p in POINTS if ref["passes"].get(p)] or POINTS
        point = rng.choice(reached)
        env["REDTILE_CRASH_AT"] = f"{point}@{rng.randint(1, ref['passes'].get(point, 1))}"
        delay = None
    r = Runner(binary, data, seed, env)
    r.send(ref["lines"])
    if delay is not None:
        time.sleep(delay)
        killed = r.p.poll() is None
        if killed:
            r.kill()
        else:
            r.finish()
    else:
        try:
            r.finish(timeout=120)
        except subprocess.TimeoutExpired:
            r.kill()
        killed = r.p.returncode == -signal.SIGKILL
    answered = len(r.answers)

    # The last snapshot the trial saw completed, and the command that was in flight after it.
    done = sum(1 for i in ref["snap_at"] if i + len(query()) - 1 < answered)  # snapshots fully answered
    before = ref["snaps"][max(done - 1, 0)]
    after = ref["snaps"][min(done, len(ref["snaps"]) - 1)]

    stores, corrupt = integrity(data)
    check = Runner(binary, data, seed)
    settle = []
    if point == ACCEPTED and killed:
        settle = [{"cmd": "host", "history": server_history(ref["records"][min(done, len(ref["snaps"]) - 1)]),
                   "login": True},
                  {"cmd": "advance", "seconds": 0.5}]
    check.send(settle + query() + [{"cmd": "quit"}])
    got = check.finish()[len(settle):]
    result = {"seed": seed, "mode": mode, "point": point, "killed": killed, "answered": answered,
              "corrupt": corrupt, "lost": [], "doubled": [], "partial": [], "disagree": [],
              "split": [], "stores": len(stores),
              "sanitizer": [t for t in (r.sanitizer_report(), check.sanitizer_report()) if t]}
    if len(got) < len(query()) or not all(g.get("ok") for g in got[:len(query())]):
        result["corrupt"].append(f"restart failed: {[str(g)[:200] for g in got[:len(query())]]}")
        return result
    now = snapshot(*got[:len(query())])
    if settle:
        for k in SETTLED:
            n, a = numeric(now.get(k)), numeric(after.get(k))
            if n is None or a is None or abs(n - a) > 1e-3:
                result["lost"].append(f"{k}: {now.get(k)} after the server's history, not {after.get(k)} (booking lost)")
    if 0 < done <= len(ref["once"]) and ref["once"][done - 1]:
        result["split"] = split(before, after, now)
    for k in AGREEMENT:
        # A payout may be cut between two of its credits (the coins move, no record does); a
        # withdrawal leaves these figures as they were, so one cut in half lands outside.
        b, a, n = numeric(before.get(k)), numeric(after.get(k)), numeric(now.get(k))
        if n is None or b is None or a is None or min(b, a) - 1e-3 <= n <= max(b, a) + 1e-3:
            continue
        result["disagree"].append(f"{k}: {n} (before {b}, after {a})")
    for k in sorted((set(before) | set(after)) - set(AGREEMENT) - MARKS):
        b, a, n = numeric(before.get(k)), numeric(after.get(k)), numeric(now.get(k))
        if b is None or a is None or n is None:
            if now.get(k) not in (before.get(k), after.get(k)):
                result["partial"].append(f"{k}: {now.get(k)!r} not {before.get(k)!r}/{after.get(k)!r}")
            continue
        lo, hi = min(b, a), max(b, a)
        eps = 1e-6
        if n in (b, a) or abs(n - b) < eps or abs(n - a) < eps:
            continue
        if k in RESTARTS and n == 0:
            # The run's score starts again at 0 when a lost level is played again.
            result["partial"].append(f"{k}: 0 (a level played again) between {b} and {a}")
            continue
        rising = a >= b
        if n < lo - eps:
            (result["lost"] if rising else result["doubled"]).append(f"{k}: {n} (before {b}, after {a})")
        elif n > hi + eps:
            (result["doubled"] if rising else result["lost"]).append(f"{k}: {n} (before {b}, after {a})")
        else:
            result["partial"].append(f"{k}: {n} between {b} and {a}")
    return result


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default="build/release/redtile")
    ap.add_argument("--trials", type=int, default=200)
    ap.add_argument("--seeds", default="3,5,8,13,21,34,55,89,144,233,377,610,987,1597,2584,4181,6765,10946,"
                                       "17711,28657",
                    help="the fixed seed list (sessions and kill moments follow from them)")
    ap.add_argument("-j", "--jobs", type=int, default=4)
    ap.add_argument("--keep", action="store_true", help="keep the data directories")
    ap.add_argument("--verbose", action="store_true")
    a = ap.parse_args()
    seeds = [int(s) for s in a.seeds.split(",")]
    workdir = tempfile.mkdtemp(prefix="redtile-crash-")
    try:
        from concurrent.futures import ThreadPoolExecutor
        with ThreadPoolExecutor(a.jobs) as pool:
            refs = dict(zip(seeds, pool.map(lambda s: reference(a.binary, s, workdir), seeds)))
        plan = []
        for i in range(a.trials):
            seed = seeds[i % len(seeds)]
            rng = random.Random(seed * 1000 + i)
            # Every seed takes both kinds of kill in turn (alternating per trial would give an even
            # count of seeds only one kind).
            plan.append((seed, "random" if (i // len(seeds)) % 2 == 0 else "point", rng, i))
        with ThreadPoolExecutor(a.jobs) as pool:
            results = list(pool.map(lambda p: trial(a.binary, p[0], refs[p[0]], p[1], p[2], workdir, p[3]), plan))
    finally:
        if not a.keep:
            shutil.rmtree(workdir, ignore_errors=True)

    rows = {}
    for r in results:
        key = r["point"] or "random moment"
        row = rows.setdefault(key, {"trials": 0, "killed": 0, "corrupt": 0, "lost": 0, "doubled": 0,
                                    "disagree": 0, "split": 0, "partial": 0})
        row["trials"] += 1
        row["killed"] += int(r["killed"])
        row["corrupt"] += int(bool(r["corrupt"]))
        row["lost"] += int(bool(r["lost"]))
        row["doubled"] += int(bool(r["doubled"]))
        row["partial"] += int(bool(r["partial"]))
        row["disagree"] += int(bool(r["disagree"]))
        row["split"] += int(bool(r["split"]))
        if a.verbose or r["corrupt"] or r["lost"] or r["doubled"] or r["disagree"] or r["split"] or r["sanitizer"]:
            print(json.dumps(r, ensure_ascii=False))
    reports = sum(1 for r in results if r["sanitizer"])
    print(f"crash trials: {len(results)} over seeds {a.seeds} ({a.binary})")
    print(f"{'kill point':<32} {'trials':>6} {'killed':>6} {'corrupt stores':>14} {'lost credits':>12} "
          f"{'doubled credits':>15} {'withdrawals disagree':>20} {'split payouts':>13} {'between':>7}")
    total = {"trials": 0, "killed": 0, "corrupt": 0, "lost": 0, "doubled": 0, "disagree": 0, "split": 0,
             "partial": 0}

    def line(key, row):
        print(f"{key:<32} {row['trials']:>6} {row['killed']:>6} {row['corrupt']:>14} {row['lost']:>12} "
              f"{row['doubled']:>15} {row['disagree']:>20} {row['split']:>13} {row['partial']:>7}")

    for key, row in sorted(rows.items()):
        line(key, row)
        for k in total:
            total[k] += row[k]
    line("all", total)
    print("(killed: the process was stopped before the end of the session; split: a step that pays once "
          "kept part of its payout (a credit without its paid flag, a box opened but not collected); "
          "between: a command that pays several times was cut between two of its payments)")
    print(f"sanitizer reports: {reports} trials (found by a sanitizer build's own checks)")
    bad = total["corrupt"] or total["lost"] or total["doubled"] or total["disagree"] or total["split"]
    return 1 if bad or reports else 0


if __name__ == "__main__":
    sys.exit(main())
