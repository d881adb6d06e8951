#!/usr/bin/env python3
"""The real program's start to its first frames, window included, measured from outside:

  program_first_frame.py PROGRAM MODEL [--runs N] [--cold] [--still SECONDS]

Each run starts PROGRAM MODEL on an X server of its own (BVX_TEST_SCREEN, default 1600x1000x24)
with a home folder of its own; the runs share one cache folder (XDG_CACHE_HOME), which the empty
start fills, so that the OpenGL driver's shader cache is warm as at a user's every later start
(--cold: a cache folder of its own for each run, as at the very first start). Each run looks at
the middle of the screen every few milliseconds: "window up" is the first look at which the
window covers it; each run goes on until the picture has been still for a second (--still:
longer, for a model that reads for longer than a second behind a still window), and "model
drawn" is the first look that already shows nearly all (nine in ten) of the colours of that last
picture, which must hold colours that an empty start (a first run without a model) never shows.
Prints each run and the medians."""
import argparse
import os
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "src", "app", "window", "tests", "start"))
from program_starts import Screen, program_env, start_program, stop_program  # noqa: E402  (the start test's own)

DEADLINE_SECONDS = 60


def one_run(program, model, size, workdir, index, cache, background=None, still=1.0):
    """(window up, model drawn, colours shown) with the times in seconds after the start; None for
    what never came. cache: the cache folder the run is given, None for one in its home."""
    screen = Screen(size, True)
    box = (screen.width // 3, screen.height // 3, screen.width * 5 // 6, screen.height * 5 // 6)
    log = open(os.path.join(workdir, "run-%d.log" % index), "w")
    env = program_env(screen, os.path.join(workdir, "home-%d" % index))
    if cache:
        env["XDG_CACHE_HOME"] = cache
    start = time.monotonic()
    args = [program] + ([model] if model else [])
    proc = start_program(args, screen, None, log, env)
    looks = []  # (time, colours)
    shown, still_since = set(), None
    try:
        while time.monotonic() - start < DEADLINE_SECONDS and proc.poll() is None:
            colours = screen.colours(*box, step=16)
            now = time.monotonic() - start
            looks.append((now, colours))
            if colours and looks[-2:][0][1] == colours:
                still_since = still_since or now
                if now - still_since > still:
                    break
            else:
                still_since = None
            shown |= colours
            time.sleep(0.005)
    finally:
        stop_program(proc)
        log.close()
        screen.close()
    window = next((t for t, c in looks if c), None)
    drawn = None
    if model and looks and looks[-1][1] - background:
        last = looks[-1][1]
        drawn = next((t for t, c in looks if len(c & last) >= 0.9 * len(last)), None)
    return window, drawn, shown


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("model")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--cold", action="store_true")
    parser.add_argument("--still", type=float, default=1.0)
    a = parser.parse_args()
    size = os.environ.get("BVX_TEST_SCREEN", "1600x1000x24")
    workdir = tempfile.mkdtemp(prefix="bvx-first-frame-")
    cache = None if a.cold else os.path.join(workdir, "cache")
    empty, _, background = one_run(os.path.abspath(a.program), None, size, workdir, 0, cache)
    if empty is None:
        print("the empty window never showed")
        return 1
    print("empty window up        %7.3f s" % empty, flush=True)
    windows, models = [], []
    for i in range(a.runs):
        window, drawn, _ = one_run(os.path.abspath(a.program), os.path.abspath(a.model), size, workdir, i + 1,
                                   cache, background, a.still)
        show = lambda t: "%7.3f s" % t if t is not None else "  never"
        print("run %d: window up %s, model drawn %s" % (i + 1, show(window), show(drawn)), flush=True)
        if window is not None:
            windows.append(window)
        if drawn is not None:
            models.append(drawn)
    if windows:
        print("median window up       %7.3f s (%d runs)" % (statistics.median(windows), len(windows)))
    if models:
        print("median model drawn     %7.3f s (%d runs)" % (statistics.median(models), len(models)))
    return 0 if len(models) == a.runs else 1


if __name__ == "__main__":
    sys.exit(main())
