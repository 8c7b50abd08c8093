#!/usr/bin/env python3
"""Key to output in the terminal host: Duvo runs in a tmux pane driven in
control mode; each key is timed from its send-keys to the pane's first
%output after it. F1 (the help panel) and Enter (a new prompt line), taken in
turn at the prompt. Goal: under 3 ms median.
Usage: bench/terminal/key_to_output.py [duvo program] [rounds]"""
import os
import queue
import statistics
import subprocess
import sys
import tempfile
import threading
import time

top = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
program = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(top, "build", "shell", "duvo")
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 50
if not os.access(program, os.X_OK):
    sys.exit(f"key_to_output: no program at {program} (build it first)")

folder = tempfile.mkdtemp(prefix="duvo-key-bench-")
socket = f"duvo-key-bench-{os.getpid()}"
with open(os.path.join(folder, "tmux.conf"), "w") as conf:
    conf.write("set -g status off\nset -g default-terminal tmux-256color\n")
command = (f"cd {folder} && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "
           f"-u COLORTERM LANG=C.UTF-8 LC_ALL=C.UTF-8 SDL_AUDIODRIVER=none '{program}'")
tmux = subprocess.Popen(
    ["tmux", "-L", socket, "-f", os.path.join(folder, "tmux.conf"), "-C", "new-session",
     "-x", "80", "-y", "25", "-s", "bench", command],
    stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)

# Each line of the control client's output with the time it arrived.
lines = queue.Queue()


def read_lines():
    for line in tmux.stdout:
        lines.put((time.perf_counter(), line))
    lines.put((time.perf_counter(), None))


threading.Thread(target=read_lines, daemon=True).start()


def send(text):
    tmux.stdin.write((text + "\n").encode())


def drain(seconds):
    """Drops what arrives within the time; the output seen, as text."""
    seen = b""
    end = time.perf_counter() + seconds
    while (left := end - time.perf_counter()) > 0:
        try:
            _, line = lines.get(timeout=left)
        except queue.Empty:
            break
        if line is None:
            sys.exit("key_to_output: tmux ended: " + seen[-300:].decode(errors="replace"))
        seen += line
    return seen


def time_key(key):
    drain(0.25)  # the last key's output has settled
    start = time.perf_counter()
    send(f"send-keys -t bench {key}")
    while True:
        arrived, line = lines.get(timeout=5)
        if line is None:
            sys.exit("key_to_output: tmux ended")
        if line.startswith(b"%output"):
            return (arrived - start) * 1000


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


try:
    send("refresh-client -C 80x25")
    # The boot takes 14 s; then the splash picture, the name and the prompt.
    drain(15.5)
    send("send-keys -t bench Enter")
    drain(1.5)
    send("send-keys -t bench -l Tester")
    send("send-keys -t bench Enter")
    drain(2)
    results = {"F1": [], "Enter": []}
    for _ in range(rounds):
        for key in results:
            results[key].append(time_key(key))
    print(f"{'key':<8}{'rounds':>8}{'median ms':>12}{'95th ms':>10}{'max ms':>10}")
    for key, values in results.items():
        print(f"{key:<8}{len(values):>8}{statistics.median(values):>12.2f}"
              f"{percentile(values, 0.95):>10.2f}{max(values):>10.2f}")
    print("goal: under 3 ms median")
finally:
    subprocess.run(["tmux", "-L", socket, "kill-server"], stderr=subprocess.DEVNULL)
    tmux.wait()
