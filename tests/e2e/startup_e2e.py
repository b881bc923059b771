#!/usr/bin/python3
"""Start-up of the real program: its refusals (no host marker, no display to open) and the
maximized window it opens."""

import os
import random
import subprocess

from hueset_e2e import MAIN_TITLE, Fail, case, run_case, wait_until

NO_HOST_TEXT = "请用Borvex打开!"


@case
def no_marker_message_box(s):
    s.start_x()
    hueset = s.start_hueset("C:\\a.jpg", "D:\\b.jpg")
    box, text = hueset.message()
    if NO_HOST_TEXT not in text:
        raise Fail(f"the message box reads [{text}]")
    if any(w.name.startswith(MAIN_TITLE) for w in hueset.windows()):
        raise Fail("a main window was opened")
    s.key_in(f"^{box.name}$", "Return")
    status = hueset.wait()
    if status != 2:
        raise Fail(f"status {status}, expected 2")
    if NO_HOST_TEXT not in (s.work / "hueset.err").read_text():
        raise Fail("the message is not on stderr")


@case
def opens_maximized(s):
    # The window manager of the other cases fills the screen with any window and drops the
    # maximized state it does not know, so this case runs without one: the state the program
    # asked for then stays on its window for the case to read.
    s.start_x(window_manager=False)
    target = s.convert("book/export/p1.jpg", "-size", "80x60", "xc:steelblue")
    source = s.convert("photos/new.jpg", "-size", "160x120", "gradient:orange-purple")
    s.start_hueset(f"{target}mrqe_falco{source}")
    window = s.x_window(f"^{MAIN_TITLE}")
    states = lambda: s.xprop("-id", window, "_NET_WM_STATE")
    wait_until(lambda: f"the main window was not shown maximized: {states()}",
               lambda: all(f"_NET_WM_STATE_MAXIMIZED_{way}" in states() for way in ("VERT", "HORZ")))


@case
def no_display(s):
    unreachable = f":{random.randrange(7000, 8000)}"
    rows = [
        # What DISPLAY is (None: unset), the arguments, the status expected, a text expected on stderr.
        dict(display=None, arguments=[], status=2, text=NO_HOST_TEXT),
        dict(display=None, arguments=["/t.jpgmrqe_falco/s.jpg"], status=3, text="display"),
        dict(display=unreachable, arguments=["/t.jpg"], status=2, text=NO_HOST_TEXT),
        dict(display=unreachable, arguments=["/t.jpgkpw_borvex/s.jpg"], status=3, text="display"),
    ]
    for row in rows:
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        if row["display"]:
            env["DISPLAY"] = row["display"]
        done = subprocess.run([s.hueset_path, *row["arguments"]], env=env, capture_output=True, text=True,
                              timeout=20)
        what = f"DISPLAY={row['display']}, arguments {row['arguments']}"
        if done.returncode != row["status"]:
            raise Fail(f"{what}: status {done.returncode}, expected {row['status']}")
        if row["text"].lower() not in done.stderr.lower():
            raise Fail(f"{what}: no \"{row['text']}\" on stderr: {done.stderr}")


if __name__ == "__main__":
    run_case()
