#!/usr/bin/env python3
"""The built-in MSX machine in the terminal host, in a tmux pane, beside
openMSX (its C-BIOS MSX1, throttled as a user sees it, on a virtual X
server) on the same cartridge in the same run: a minute of our sprites
cartridge (32 sprites moving every frame, three tones and noise), reached
as a user reaches it: Play, its name, a key.
Prints each one's share of a core over the minute (Duvo's, and the tmux
server's, which stands for the terminal), the frames a second Duvo sent to
the terminal (each one followed by the question whose answer lets the next
one go), the bytes a second, and the sound gaps in what Duvo's sound card
played (SDL's disk driver, which takes the samples at a card's pace) when
window_latency_bench is there to read them.
Goal: under 25 % of a core for Duvo while the sprites move every frame.
Usage: bench/terminal/machine_terminal_bench.py DUVO CARTRIDGE.rom [window_latency_bench]
       (SECONDS_RUN=60; SIZE=80x25; COLORTERM=truecolor for the terminal's
       direct colours, else its 256)"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

if len(sys.argv) < 3:
    sys.exit(__doc__)
program = os.path.abspath(sys.argv[1])
cartridge = os.path.abspath(sys.argv[2])
gap_reader = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None
seconds = float(os.environ.get("SECONDS_RUN", "60"))
columns, rows = (int(part) for part in os.environ.get("SIZE", "80x25").split("x"))
colorterm = os.environ.get("COLORTERM", "")
warmup = 6  # C-BIOS's logo, then the cartridge
ticks_a_second = os.sysconf("SC_CLK_TCK")

folder = tempfile.mkdtemp(prefix="duvo-machine-terminal-")
shutil.copy(cartridge, os.path.join(folder, "SPRITES.ROM"))
socket = f"duvo-machine-terminal-{os.getpid()}"
with open(os.path.join(folder, "tmux.conf"), "w") as conf:
    conf.write("set -g status off\nset -g default-terminal tmux-256color\n")


def tmux(*arguments):
    return subprocess.run(["tmux", "-L", socket, *arguments], check=True,
                          capture_output=True, text=True).stdout


def ticks(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def screen():
    return tmux("capture-pane", "-p", "-t", "bench")


def wait_for(text, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if text in screen():
            return
        time.sleep(0.1)
    sys.exit(f"machine_terminal_bench: \"{text}\" did not show; the pane:\n{screen()}")


def keys(*names, literal=False):
    tmux("send-keys", "-t", "bench", *(["-l"] if literal else []), *names)


# openMSX on an X server of its own, for the anchor; none where either is missing.
anchor = []
if shutil.which("openmsx") and shutil.which("Xvfb"):
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "640x480x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as answer:
        display = answer.readline().strip()
    home = os.path.join(folder, "openmsx-home")
    os.makedirs(home)
    openmsx = subprocess.Popen(
        ["openmsx", "-machine", "C-BIOS_MSX1", "-cart", os.path.join(folder, "SPRITES.ROM")],
        env={**os.environ, "DISPLAY": f":{display}", "OPENMSX_HOME": home,
             "SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": "/dev/null"},
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    anchor = [openmsx, xvfb]
else:
    print("(openMSX or Xvfb is missing: no anchor)")

sound_file = os.path.join(folder, "duvo.raw")
environment = (f"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u COLORTERM "
               f"{'COLORTERM=' + colorterm if colorterm else ''} LANG=C.UTF-8 LC_ALL=C.UTF-8 "
               f"DUVO_EMULATOR=built-in SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='{sound_file}'")
try:
    tmux("-f", os.path.join(folder, "tmux.conf"), "new-session", "-d", "-x", str(columns),
         "-y", str(rows), "-s", "bench", f"cd '{folder}' && exec {environment} '{program}' --terminal")
    duvo = int(tmux("display-message", "-p", "-t", "bench", "#{pane_pid}"))
    server = int(tmux("display-message", "-p", "#{pid}"))
    # The boot, the splash picture, a name, then Play and the cartridge's name.
    wait_for("Loading", 10)
    time.sleep(15)
    keys("Enter")
    wait_for("Insert Username", 10)
    keys("Bench", literal=True)
    keys("Enter")
    time.sleep(1.5)
    keys("F12")
    wait_for("Press any key to go on", 10)
    keys("Space")
    wait_for("Name of the ROM to Play", 10)
    keys("SPRITES.ROM", literal=True)
    keys("Enter")
    wait_for("Press any key to play SPRITES.ROM", 10)
    keys("Enter")
    time.sleep(warmup)

    output = os.path.join(folder, "output")
    tmux("pipe-pane", "-O", "-t", "bench", f"cat > '{output}'")
    start = time.monotonic()
    before = {"duvo": ticks(duvo), "tmux": ticks(server)}
    if anchor:
        before["openMSX"] = ticks(anchor[0].pid)
    time.sleep(seconds)
    after = {name: ticks(pid) for name, pid in
             [("duvo", duvo), ("tmux", server)] + ([("openMSX", anchor[0].pid)] if anchor else [])}
    elapsed = time.monotonic() - start
    tmux("pipe-pane", "-t", "bench")
    time.sleep(0.2)
    with open(output, "rb") as sent:
        sent = sent.read()

    depth = "direct colours" if colorterm in ("truecolor", "24bit") else "256 colours"
    print(f"== {elapsed:.0f} s of the sprites cartridge at full speed, a {columns}x{rows} tmux pane, {depth}")
    labels = {"duvo": "Duvo (terminal host)", "tmux": "the tmux server", "openMSX": "openMSX (its window)"}
    for name in after:
        share = 100 * (after[name] - before[name]) / ticks_a_second / elapsed
        goal = "  (goal: under 25 %)" if name == "duvo" else ""
        print(f"{labels[name]:<24}{share:7.2f} % of a core{goal}")
    frames = sent.count(b"\x1b[c")
    print(f"frames to the terminal  {frames / elapsed:7.2f} a second  (the machine's: 50.16), "
          f"{len(sent) / elapsed / 1000:.1f} kB a second")

    # Back to the prompt, and the sound the card played.
    keys("F12")
    wait_for("1Help", 10)
    subprocess.run(["tmux", "-L", socket, "kill-server"], stderr=subprocess.DEVNULL)
    if gap_reader and os.access(gap_reader, os.X_OK):
        time.sleep(0.5)
        subprocess.run([gap_reader, "sound-gaps", sound_file])
finally:
    subprocess.run(["tmux", "-L", socket, "kill-server"], stderr=subprocess.DEVNULL)
    for process in anchor:
        process.kill()
        process.wait()
    shutil.rmtree(folder, ignore_errors=True)
