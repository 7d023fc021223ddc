#!/usr/bin/env python3
"""Load test of the stand-in game server on the loopback interface.

Starts build/release/redtile-server on a free loopback port, runs CLIENTS concurrent clients
(keep-alive HTTP/1.1; Debian's wrk when installed, else a Python client) for SECONDS, each
asking in turn the time, the tuning configuration and a parameter, stops by itself, and
reports requests per second, p50/p99 latency, failed requests, the server's resident memory
and workers sampled every second (they must stay flat), the machine's load, and the kernel's
count of connections it had to drop or retry (a full listening queue shows there first).

Halfway through the load the game's runner boots against the loaded server and reports how
long its answers took. Then, against a server answering --slow-ms late, it boots without
waiting and runs 2 s of frames: they finish before any answer, so the frame never waits.

  tools/server-load.py                       # 200 clients, 30 s
  tools/server-load.py --clients 50 --seconds 5
Not a test: it takes a while and its figures depend on the machine.
"""
import argparse
import asyncio
import json
import os
import re
import shutil
import subprocess
import sys
import threading
import time

REQUESTS = [
    ("time", b"GET /api/apps/game/timestamp.action HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"),
    ("config", None),
    ("param", b"GET /param/get?key=pvp_open_game HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"),
]
CONFIG_BODY = b'{"actionId":91004,"biz":{"projectId":10001}}'
REQUESTS[1] = ("config", b"POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
               b"Content-Length: " + str(len(CONFIG_BODY)).encode() + b"\r\n\r\n" + CONFIG_BODY)


def start_server(binary, data, extra=()):
    p = subprocess.Popen([binary, "--host", "127.0.0.1", "--port", "0", "--data", data, *extra],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    line = p.stdout.readline()
    m = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
    if not m:
        p.kill()
        raise SystemExit(f"server did not start: {line!r}")
    return p, int(m.group(1))


def proc_status(pid):
    """VmRSS (kB) and Threads of a running process."""
    out = {}
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                key, _, value = line.partition(":")
                if key in ("VmRSS", "Threads"):
                    out[key] = int(value.split()[0])
    except OSError:
        pass
    return out


# The kernel's counters that show a connection dropped or retried: a full listening queue
# (ListenOverflows/ListenDrops), handshakes sent again (TCPSynRetrans), and the connections the
# server took (PassiveOpens). Machine-wide, so other work on the machine adds to them a little.
KERNEL_COUNTERS = ("ListenOverflows", "ListenDrops", "TCPSynRetrans", "PassiveOpens")


def kernel_counters():
    counters = {}
    for path in ("/proc/net/netstat", "/proc/net/snmp"):
        try:
            with open(path) as f:
                lines = f.read().splitlines()
        except OSError:
            continue
        for names, values in zip(lines[::2], lines[1::2]):
            for n, v in zip(names.split()[1:], values.split()[1:]):
                if n in KERNEL_COUNTERS:
                    counters[n] = int(v)
    return counters


def machine_load():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


class Sampler:
    """The server's memory and workers every second, the machine's load at both ends, the
    kernel's counters over the run."""

    def __init__(self, pid):
        self.pid, self.samples, self.stop = pid, [], threading.Event()
        self.load_start, self.counters_start = machine_load(), kernel_counters()
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while not self.stop.wait(1):
            self.samples.append(proc_status(self.pid))

    def finish(self):
        self.stop.set()
        self.thread.join()
        self.load_end = machine_load()
        end = kernel_counters()
        self.counters = {k: end[k] - self.counters_start.get(k, 0) for k in end}

    def report(self):
        print(f"machine: {os.cpu_count()} cores, load average {self.load_start:.1f} at the start, "
              f"{self.load_end:.1f} at the end")
        print("kernel: " + ", ".join(f"{k} {self.counters.get(k, 0)}" for k in KERNEL_COUNTERS))
        rss = [s.get("VmRSS", 0) / 1024 for s in self.samples]
        workers = [max(0, s.get("Threads", 0) - 2) for s in self.samples]  # less main and signal threads
        if not rss:
            return True
        every = max(1, len(rss) // 10)
        print("server resident memory (MB) each second: " +
              " ".join(f"{v:.1f}" for v in rss[::every]) + f" ... last {rss[-1]:.1f}, peak {max(rss):.1f}")
        print(f"server workers: {workers[0]} after 1 s, peak {max(workers)}, last {workers[-1]}")
        # Flat: after the first five seconds (the workers starting) it grows by less than 10 %.
        settled = rss[min(5, len(rss) - 1)]
        flat = rss[-1] <= settled * 1.10
        print(f"memory {'flat' if flat else 'GROWING'}: {settled:.1f} MB after 5 s, {rss[-1]:.1f} MB at the end")
        return flat


async def read_response(reader):
    head = await reader.readuntil(b"\r\n\r\n")
    status = int(head.split(b" ", 2)[1])
    m = re.search(rb"(?i)content-length:\s*(\d+)", head)
    length = int(m.group(1)) if m else 0
    if length:
        await reader.readexactly(length)
    # The server ends a kept-alive connection after some requests; the client opens another.
    return status, re.search(rb"(?i)connection:\s*close", head) is not None


async def client(port, deadline, stats, index):
    reader, writer = await asyncio.open_connection("127.0.0.1", port)
    i = index
    try:
        while time.monotonic() < deadline:
            name, req = REQUESTS[i % len(REQUESTS)]
            i += 1
            t0 = time.perf_counter()
            try:
                writer.write(req)
                await writer.drain()
                status, closing = await asyncio.wait_for(read_response(reader), 10)
            except (asyncio.TimeoutError, asyncio.IncompleteReadError, ConnectionError) as e:
                stats["failed"].append(f"{name}: {type(e).__name__}")
                writer.close()
                reader, writer = await asyncio.open_connection("127.0.0.1", port)
                continue
            dt = time.perf_counter() - t0
            if status != 200:
                stats["failed"].append(f"{name}: HTTP {status}")
            stats["lat"].setdefault(name, []).append(dt)
            if closing:
                writer.close()
                reader, writer = await asyncio.open_connection("127.0.0.1", port)
    finally:
        writer.close()


async def load(port, clients, seconds):
    stats = {"lat": {}, "failed": []}
    deadline = time.monotonic() + seconds
    start = time.monotonic()
    await asyncio.gather(*(client(port, deadline, stats, i) for i in range(clients)))
    return stats, time.monotonic() - start


def pct(values, p):
    v = sorted(values)
    return v[min(len(v) - 1, int(len(v) * p))] * 1000 if v else 0


def run_game(game, port, lines):
    """The game's runner against the server on `port`: its answers, each with the real time
    it took."""
    p = subprocess.Popen([game, "sim", "--server", f"http://127.0.0.1:{port}/", "--clock-ticks", "thread"],
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    answers = []
    try:
        for line in lines + [{"cmd": "quit"}]:
            t0 = time.perf_counter()
            p.stdin.write(json.dumps(line) + "\n")
            p.stdin.flush()
            answer = p.stdout.readline()
            answers.append((json.loads(answer) if answer.strip() else {}, time.perf_counter() - t0))
    finally:
        p.stdin.close()
        p.wait(timeout=30)
    return answers


def game_under_load(a, port):
    """A start-up against the loaded server: the player's wait for the time and the tuning."""
    (boot, took), (adv, adv_took), _ = run_game(a.game, port, [{"cmd": "boot", "wait": 10},
                                                               {"cmd": "advance", "seconds": 2}])
    # The runner's frames take game time only, so the boot's real time is the wait for the answers.
    print(f"game booted against the loaded server: time answered {boot.get('timeAnswered')}, "
          f"tuning and content settled {boot.get('settled')} ({boot.get('serverConfigs')} tuning records), "
          f"the answers took {took * 1000:.0f} ms of real time; then 2 s of frames in {adv_took * 1000:.1f} ms")
    return bool(boot.get("timeAnswered") and boot.get("settled"))


def slow_server_check(a):
    """Against a server answering --slow-ms late: a boot that does not wait and 2 s of frames
    finish before any answer has come."""
    p, port = start_server(a.server, a.data, ["--delay", f"all={a.slow_ms}"])
    try:
        (boot, boot_took), (adv, adv_took), (state, _), _ = run_game(
            a.game, port, [{"cmd": "boot", "wait": 0}, {"cmd": "advance", "seconds": 2}, {"cmd": "state"}])
    finally:
        p.kill()
        p.wait()
    waited = state.get("startup", {}).get("serverTime")
    print(f"game against a server answering {a.slow_ms} ms late: the loading bar and the switch to "
          f"{boot.get('scene')} in {boot_took * 1000:.0f} ms, then 120 frames (2 s of game time) in "
          f"{adv_took * 1000:.1f} ms of real time ({adv_took / 120 * 1e6:.1f} us a frame); the server's time had "
          f"{'ARRIVED' if waited else 'not arrived'} by then: the frames did not wait for it")
    return waited is False and adv_took < a.slow_ms / 1000


def wrk_load(a, port):
    """The load from Debian's wrk (C, several threads): the figures are the server's, not the
    client's. Returns the failed requests."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "server-load.lua")
    threads = min(4, a.clients)
    out = subprocess.run(["wrk", "-t", str(threads), "-c", str(a.clients), "-d", f"{int(a.seconds)}s", "--latency",
                          "--timeout", "10s", "-s", script, f"http://127.0.0.1:{port}/",
                          *(["--", "close"] if a.close else [])],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=a.seconds + 60).stdout
    print(f"server load (wrk, {threads} threads): {a.clients} clients on loopback for {a.seconds:.0f} s, "
          "time / configuration / parameter in turn, "
          + ("a new connection for each request" if a.close else "kept-alive connections"))
    print(out.strip())
    failed = 0
    for pattern in (r"Non-2xx or 3xx responses: (\d+)", r"Socket errors: connect (\d+), read (\d+), write (\d+), timeout (\d+)"):
        m = re.search(pattern, out)
        if m:
            failed += sum(int(g) for g in m.groups())
    print(f"failed requests: {failed}")
    return failed


def python_load(a, port):
    stats, took = asyncio.run(load(port, a.clients, a.seconds))
    total = sum(len(v) for v in stats["lat"].values())
    print(f"server load: {a.clients} clients on loopback for {took:.1f} s")
    print(f"{'endpoint':<8} {'requests':>9} {'p50 ms':>8} {'p99 ms':>8} {'max ms':>8}")
    every = []
    for name, v in sorted(stats["lat"].items()):
        every += v
        print(f"{name:<8} {len(v):>9} {pct(v, .5):>8.2f} {pct(v, .99):>8.2f} {max(v) * 1000:>8.2f}")
    print(f"{'all':<8} {total:>9} {pct(every, .5):>8.2f} {pct(every, .99):>8.2f} {max(every) * 1000:>8.2f}")
    print(f"requests per second: {total / took:.0f}; failed requests: {len(stats['failed'])}")
    if stats["failed"]:
        from collections import Counter
        print("  failures:", dict(Counter(stats["failed"]).most_common(5)))
    return len(stats["failed"])


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--server", default="build/release/redtile-server")
    ap.add_argument("--game", default="build/release/redtile")
    ap.add_argument("--data", default="assets/server/config.json", help="the server's data, as ./play gives it")
    ap.add_argument("--clients", type=int, default=200)
    ap.add_argument("--seconds", type=float, default=30)
    ap.add_argument("--slow-ms", type=int, default=3000, help="the server's delay for the frame check")
    ap.add_argument("--close", action="store_true",
                    help="a new connection for each request, as the game's client makes them (wrk only)")
    ap.add_argument("--python-client", action="store_true",
                    help="use the built-in client even when wrk (Debian's wrk) is installed")
    a = ap.parse_args()

    p, port = start_server(a.server, a.data)
    sampler = Sampler(p.pid)
    game = {}
    # A third of the way into the load, as the devices' own start-ups would come.
    booting = threading.Thread(target=lambda: (time.sleep(a.seconds / 3), game.update(ok=game_under_load(a, port))))
    try:
        if os.path.exists(a.game):
            booting.start()
        if shutil.which("wrk") and not a.python_client:
            failed = wrk_load(a, port)
        else:
            failed = python_load(a, port)
        if booting.is_alive() or booting.ident:
            booting.join()
    finally:
        sampler.finish()
        p.kill()
        p.wait()
    flat = sampler.report()
    frames_ok = slow_server_check(a) if os.path.exists(a.game) else True
    return 0 if failed == 0 and flat and frames_ok and game.get("ok", True) else 1


if __name__ == "__main__":
    sys.exit(main())
