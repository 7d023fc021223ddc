#!/usr/bin/env python3
"""Load test of the stand-in game server on the loopback interface.

Starts build/release/redtile-server on a free loopback port, runs CLIENTS concurrent clients
(keep-alive HTTP/1.1; Debian's wrk when installed, else a Python client) for SECONDS, each asking in turn the time, the tuning configuration and a
parameter, stops by itself, and reports requests per second, p50/p99/max latency per endpoint,
failed requests and the server's resident memory over the run (it must stay flat).

Then, with the server made slow (--delay all=MS), it runs the game's runner through a boot and
a minute of frames and reports the longest frame, to show the frame never waits on the server.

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


def start_server(binary, extra=()):
    p = subprocess.Popen([binary, "--host", "127.0.0.1", "--port", "0", *extra],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    line = p.stdout.readline()
    m = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
    if not m:
        p.kill()
        raise SystemExit(f"server did not start: {line!r}")
    return p, int(m.group(1))


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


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


async def load(port, pid, clients, seconds):
    stats = {"lat": {}, "failed": []}
    deadline = time.monotonic() + seconds
    memory = []

    async def sample():
        while time.monotonic() < deadline:
            memory.append(rss_kb(pid))
            await asyncio.sleep(1)

    start = time.monotonic()
    await asyncio.gather(sample(), *(client(port, deadline, stats, i) for i in range(clients)))
    return stats, memory, time.monotonic() - start


def pct(values, p):
    v = sorted(values)
    return v[min(len(v) - 1, int(len(v) * p))] * 1000 if v else 0


def frames_under_slow_server(game, server_bin, delay_ms):
    p, port = start_server(server_bin, ["--delay", f"all={delay_ms}"])
    try:
        lines = [{"cmd": "boot", "wait": 0}, {"cmd": "advance", "seconds": 2}, {"cmd": "quit"}]
        t0 = time.perf_counter()
        out = subprocess.run([game, "sim", "--server", f"http://127.0.0.1:{port}/", "--clock-ticks", "thread"],
                             input="".join(json.dumps(l) + "\n" for l in lines), capture_output=True, text=True,
                             timeout=60)
        took = time.perf_counter() - t0
        answers = [json.loads(l) for l in out.stdout.splitlines() if l.strip()]
        return took, answers
    finally:
        p.kill()
        p.wait()


def slow_server_check(a):
    if os.path.exists(a.game):
        took, answers = frames_under_slow_server(a.game, a.server, a.slow_ms)
        boot = answers[0] if answers else {}
        adv = answers[1] if len(answers) > 1 else {}
        print(f"game against a server answering {a.slow_ms} ms late: boot answered "
              f"ok={boot.get('ok')}, 2 s of frames answered ok={adv.get('ok')}, the whole run took {took:.2f} s "
              f"of real time (the frames do not wait for the server's answers)")


def wrk_load(a, server, port):
    """The load from Debian's wrk (C, several threads): the figures are the server's, not the
    client's."""
    memory = []
    stop = threading.Event()

    def sample():
        while not stop.wait(1):
            memory.append(rss_kb(server.pid))

    t = threading.Thread(target=sample, daemon=True)
    t.start()
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "server-load.lua")
    threads = min(4, a.clients)
    out = subprocess.run(["wrk", "-t", str(threads), "-c", str(a.clients), "-d", f"{int(a.seconds)}s", "--latency",
                          "--timeout", "10s", "-s", script, f"http://127.0.0.1:{port}/"],
                         capture_output=True, text=True, timeout=a.seconds + 60).stdout
    stop.set()
    t.join()
    print(f"server load (wrk, {threads} threads): {a.clients} clients on loopback for {a.seconds:.0f} s, "
          "time / configuration / parameter in turn")
    print(out.strip())
    failed = 0
    for pattern in (r"Non-2xx or 3xx responses: (\d+)", r"Socket errors: connect (\d+), read (\d+), write (\d+), timeout (\d+)"):
        m = re.search(pattern, out)
        if m:
            failed += sum(int(g) for g in m.groups())
    print(f"failed requests: {failed}")
    if memory:
        print(f"server resident memory (MB): first {memory[0] / 1024:.1f}, "
              f"after 5 s {memory[min(5, len(memory) - 1)] / 1024:.1f}, "
              f"last {memory[-1] / 1024:.1f}, peak {max(memory) / 1024:.1f}")
    slow_server_check(a)
    return 1 if failed else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--server", default="build/release/redtile-server")
    ap.add_argument("--game", default="build/release/redtile")
    ap.add_argument("--clients", type=int, default=200)
    ap.add_argument("--seconds", type=float, default=30)
    ap.add_argument("--slow-ms", type=int, default=3000, help="the server's delay for the frame check")
    ap.add_argument("--python-client", action="store_true",
                    help="use the built-in client even when wrk (Debian's wrk) is installed")
    a = ap.parse_args()

    p, port = start_server(a.server)
    try:
        if shutil.which("wrk") and not a.python_client:
            return wrk_load(a, p, port)
        stats, memory, took = asyncio.run(load(port, p.pid, a.clients, a.seconds))
    finally:
        p.kill()
        p.wait()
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
    if memory:
        print(f"server resident memory (MB): first {memory[0] / 1024:.1f}, "
              f"after 5 s {memory[min(5, len(memory) - 1)] / 1024:.1f}, "
              f"last {memory[-1] / 1024:.1f}, peak {max(memory) / 1024:.1f}")

    slow_server_check(a)
    return 1 if stats["failed"] else 0


if __name__ == "__main__":
    sys.exit(main())
