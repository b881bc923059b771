#!/usr/bin/python3
"""Sources that never finish opening, or take very long to: the window still comes at once with
its notice, and closing it tells the host once and ends the program promptly."""

import os
import re
import subprocess
import sys
import time
from pathlib import Path

from hueset_e2e import MAIN_TITLE, OPENING, Fail, case, run_case, wait_until


def fifo(s):
    # Nobody ever writes to it: opening it for reading would wait for ever.
    path = s.path("photos/pipe.jpg")
    os.mkfifo(path)
    return path


def scan_bomb(s):
    progressive = s.convert("progressive.jpg", "-size", "2048x2048", "gradient:black-white", "-colorspace", "gray",
                            "-quality", "85", "-interlace", "JPEG")
    path = s.path("photos/bomb.jpg")
    made = subprocess.run([sys.executable, str(Path(__file__).with_name("make_scan_bomb.py")), str(progressive),
                           str(path), "20000"], capture_output=True, text=True)
    if made.returncode != 0:
        raise Fail(f"could not make the scan bomb: {made.stderr}")
    return path


def open_and_close(s, make_source):
    s.start_x()
    target = s.convert("book/export/p1.jpg", "-size", "80x60", "xc:steelblue")
    source = make_source(s)
    host = s.start_host("Borvex  ")
    hueset = s.start_hueset(f"{target}mrqe_falco{source}")
    # No picture: the view's notice says it is opening, or why it could not be opened.
    view = hueset.view
    notice = re.compile(f"{OPENING}“{re.escape(source.name)}”…|无法打开图片“{re.escape(source.name)}”：.+")
    wait_until(lambda: f"the view's notice reads [{view.description}]", lambda: notice.search(view.description))
    s.keep_shot("notice")

    closed_at = time.monotonic()
    s.key_in(f"^{MAIN_TITLE}", "alt+F4")
    status = hueset.wait()
    took = time.monotonic() - closed_at
    if status != 0:
        raise Fail(f"the program ended with status {status}")
    host.expect("HUESET_HOST_NOTIFY 1210 0 1")
    # The program must not wait for the decode.
    if took >= 3:
        raise Fail(f"the program took {took:.1f} s to end after its window was closed")


@case
def fifo_source(s):
    open_and_close(s, fifo)


@case
def scan_bomb_source(s):
    open_and_close(s, scan_bomb)


if __name__ == "__main__":
    run_case()
