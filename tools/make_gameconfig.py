#!/usr/bin/env python3
"""Writes the economy sheets of the configuration workbook to assets/GameConfig/<Sheet>.json.

Every value below is a tuning decision; assets/GameConfig/README.md explains each sheet and why
its values are what they are. Run from the repository root after changing a value:

    python3 tools/make_gameconfig.py

The output is deterministic (no random draws), so a rerun without changes gives identical files.
The tests run the C++ validator (economy::ValidateGameConfig) on the written files.
ScoreConfig.json belongs to the board and is not written here.
"""
import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "GameConfig")


def write(sheet, rows):
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, sheet + ".json"), "w", encoding="utf-8") as f:
        f.write("[\n")
        f.write(",\n".join("  " + json.dumps(r, ensure_ascii=False) for r in rows))
        f.write("\n]\n")


# Revenue bands, ascending by ecpm (the formula scans from the last row backwards).
# coins = ecpm x coefficient, so the player's share of one video's revenue is coefficient / 10.
ecpm = [(0, 3.0, 3.2), (50, 2.5, 2.8), (100, 2.0, 2.5), (200, 1.8, 2.2), (400, 1.5, 1.8)]
write("ECPMConfig", [{"id": i + 1, "ecpm": e, "coefficient": c, "coefficient2": c2}
                     for i, (e, c, c2) in enumerate(ecpm)])

# Damping by today's videos, ascending by allVideos; id = 1-based position.
video = [(0, 1.0), (10, 0.8), (20, 0.6), (40, 0.4), (80, 0.2)]
write("VideoDampingConfig", [{"id": i + 1, "allVideos": a, "coefficient": c} for i, (a, c) in enumerate(video)])

# Damping by coins held plus coins withdrawn, ascending by HbMin; id = 1-based position.
wd = [(0, 50000, 1.0), (50000, 100000, 0.8), (100000, 200000, 0.6), (200000, 500000, 0.4),
      (500000, 2147483647, 0.2)]
write("WithDrawDampingConfig", [{"id": i + 1, "HbMin": lo, "HbMax": hi, "GetNum": g}
                                for i, (lo, hi, g) in enumerate(wd)])

# Coin withdrawal tiers, ascending by Value, first tier 0.3 yuan; one key per withdrawal of the day.
tiers = [(0.3, 2), (0.5, 1), (1.0, 1), (5.0, 1), (10.0, 1), (20.0, 0)]
rows = []
for i, (value, times) in enumerate(tiers):
    cents = int(round(value * 100))
    keys = [f"wd{cents:04d}_{n + 1}" for n in range(times)] if times else [""]
    rows.append({"QuotaId": i + 1, "Value": value, "GetMoneyKey": keys, "Times": times})
write("ShareRedSchdule", rows)

# Cash red envelopes: the row applies while the envelopes already credited are below CoinNum.
big = [(1, 88.0), (3, 20.0), (6, 10.0), (10, 5.0), (20, 1.0), (40, 0.2), (80, 0.05), (1000000, 0.01)]
write("BigSection", [{"id": i + 1, "CoinNum": n, "HB": hb, "FM": hb} for i, (n, hb) in enumerate(big)])

# New-user ladder: seven days, [target, reward]; the rewards add up to 128 - 88.8 = 39.2 yuan.
days = [
    # cash balance, levels in total, videos in total, daily-task rewards today, user level (day 7 only)
    ((50, 3.0), (3, 2.5), (3, 2.5), (2, 2.0), (0, 0.0)),
    ((100, 2.0), (8, 1.8), (10, 1.8), (3, 1.4), (0, 0.0)),
    ((120, 1.6), (15, 1.5), (20, 1.5), (4, 1.2), (0, 0.0)),
    ((140, 1.4), (25, 1.3), (35, 1.3), (5, 1.0), (0, 0.0)),
    ((160, 1.2), (35, 1.1), (50, 1.1), (6, 1.0), (0, 0.0)),
    ((180, 1.0), (50, 1.0), (70, 1.0), (7, 0.8), (0, 0.0)),
    ((190, 1.0), (70, 0.8), (90, 0.8), (8, 0.6), (5, 0.8)),
]
write("NewMenConfig", [{"Id": d + 1, "cashTask": list(c), "levelTask": list(l), "videoTask": list(v),
                        "dayTask": list(t), "expTask": list(x)} for d, (c, l, v, t, x) in enumerate(days)])

# Over-level withdrawal tiers, ascending by value and by levels needed.
over = [(0.3, 5), (0.5, 15), (1.0, 30), (2.0, 60), (5.0, 100), (10.0, 200)]
write("OverLevelConfig", [{"id": i + 1, "value": v, "unlock": u, "min": v, "max": v}
                          for i, (v, u) in enumerate(over)])

# User levels: ceiling 50 x L x (L + 1); level 75 holds every experience the record can store
# (VideoExp below 230000 plus LevelExp below 50000).
write("UserLevelConfig", [{"id": L, "level": L, "exp": 50 * L * (L + 1)} for L in range(1, 76)])

# Stars per star box; after the last row the last threshold repeats.
write("StarBoxConfig", [{"id": i + 1, "Star": s} for i, s in enumerate([20, 30, 40, 50, 60, 80, 100])])

# Lucky box amounts by draw count, ascending by time.
lucky = [(1, 0.5), (3, 0.3), (6, 0.2), (10, 0.1), (20, 0.05), (50, 0.01)]
write("LuckyBoxConfig", [{"id": i + 1, "time": t, "rmb": r} for i, (t, r) in enumerate(lucky)])

# Piggy bank: one deposit per video, 0.05 to 0.29 yuan (the upper bound is exclusive).
write("PiggyBankConfig", [{"type": 1, "max": 0.3, "min": 0.05}])

# Daily tasks: sign-in first, at most ten rows.
tasks = [(1, "签到", "次", 1), (2, "通关", "关", 5), (3, "抽奖", "次", 3), (4, "开启高级宝箱", "个", 2),
         (5, "领取飞行宝箱", "个", 3), (6, "领取现金红包", "个", 2), (7, "观看视频", "次", 5),
         (8, "观看视频", "次", 15)]
write("DayTaskConfig", [{"ID": i, "describe": [a, b], "num": n, "prob": 0} for i, a, b, n in tasks])

# Lottery wheel: eight sectors, IDs 1..8 in wheel order; type 1 coins, type 2 phone fragments.
wheel = [(1, 2000, 20, "2000红包币"), (2, 5, 15, "手机碎片x5"), (1, 5000, 15, "5000红包币"),
         (2, 10, 10, "手机碎片x10"), (1, 1000, 20, "1000红包币"), (1, 10000, 5, "1元红包"),
         (2, 20, 5, "手机碎片x20"), (1, 3000, 10, "3000红包币")]
write("LotteryConfig", [{"ID": i + 1, "type": t, "reward": r, "prob": p, "str": s}
                        for i, (t, r, p, s) in enumerate(wheel)])


# Levels 1..200: target score (the running score carries over, so targets climb), and the
# guaranteed-group parameters: num groups of min..max tiles, fewer as the levels go on.
def target(level):
    if level <= 3:
        return [1000, 3000, 6000][level - 1]
    if level <= 10:
        return 6000 + (level - 3) * 2000
    return 20000 + (level - 10) * 3000


levels = []
for L in range(1, 201):
    num = 3 if L <= 10 else 2 if L <= 30 else 1
    levels.append({"level": L, "value": target(L), "block1": 0, "block2": 0, "block3": 0, "block4": 0,
                   "block5": 0, "block6": 0, "num": num, "min": 2, "max": 4 if L <= 30 else 3,
                   "score": target(L), "special_level": ""})
write("LevelConfig", levels)

# Coin sections of GetRedVoucher2 by yuan balance: [lower, upper), amounts shrink as it grows.
sections = [((0, 10), 0.5, 1.5), ((10, 50), 0.1, 0.5), ((50, 100), 0.05, 0.2), ((100, 1000000), 0.01, 0.05)]
write("RedSection", [{"ID": i + 1, "Section": list(s), "Max": mx, "Min": mn}
                     for i, (s, mn, mx) in enumerate(sections)])

# Fixed coins per red-envelope kind (RedType 0..7): without and with a video (three times).
kinds = [(0, 100), (1, 50), (2, 80), (3, 100), (4, 200), (5, 100), (6, 100), (7, 150)]
write("RedIconConfig", [{"type": t, "reward": r, "video_reward": 3 * r, "isGet": 0} for t, r in kinds])

# Damping steps of GetDamping in percent over [min, max) of today's videos.
damp = [(0, 10, 100), (10, 20, 80), (20, 40, 60), (40, 80, 40), (80, 100000, 20)]
write("DampingConfig", [{"id": i + 1, "min": a, "max": b, "scale": s} for i, (a, b, s) in enumerate(damp)])

# The progress-schedule sheets: loaded with the workbook, read by no feature. They describe the
# same tiers as OverLevelConfig so that they stay consistent if a feature ever reads them.
lines = [(1, 0.3, 5), (2, 0.5, 15), (3, 1.0, 30), (4, 2.0, 60), (5, 5.0, 100)]
write("RedSchduleTabel", [{"linesId": i, "lines": v, "conditions": u, "isUnlock": 1 if i == 1 else 0,
                           "describe_b": f"通关{u}关解锁", "isTrue": 0, "withDrawKey": f"line{i:02d}"}
                          for i, v, u in lines])
sched = []
for i, v, u in lines:
    for step, progress in enumerate([30.0, 60.0, 90.0, 100.0]):
        sched.append({"id": len(sched) + 1, "linesId": i, "progressAlue": progress,
                      "min_a": round(2.0 / i, 2), "max_a": round(5.0 / i, 2), "time": step + 1,
                      "min_b": round(0.5 / i, 2), "max_b": round(1.0 / i, 2)})
write("RedSchduleSection", sched)
write("ShareRedSection", [{"id": i + 1, "QuotaId": i + 1, "levels": u, "progressAlue": 100.0,
                           "min_a": round(1.0 / (i + 1), 2), "max_a": round(3.0 / (i + 1), 2)}
                          for i, (_, _, u) in enumerate(lines)])
