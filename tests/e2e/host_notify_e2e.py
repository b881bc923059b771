#!/usr/bin/python3
"""The real program, closed with Alt+F4, tells the right stand-in host window exactly once."""

from dataclasses import dataclass
from typing import Callable

from hueset_e2e import MAIN_TITLE, Fail, add_case, case, run_case

NOTIFY = "HUESET_HOST_NOTIFY 1210 0"


@dataclass
class Pictures:
    in_export: str
    elsewhere: str
    source: str


@dataclass
class Row:
    hosts: list  # the titles of the stand-in hosts, in the order they start
    launch: Callable  # the program's arguments, from the pictures
    told: list  # what each host receives, in the order of hosts
    net_wm_name: str = "utf8"  # how the hosts type _NET_WM_NAME: utf8, string, or none for not at all


ROWS = {
    "export-folder-host": Row(["Borvex  "], lambda p: [f"{p.in_export}mrqe_falco{p.source}"], [[f"{NOTIFY} 1"]]),
    "swap-picture-host": Row(["Borvex  ", "SwapPicture  "], lambda p: [f"{p.in_export}kpw_borvex{p.source}"],
                             [[], [f"{NOTIFY} 0"]]),
    "title-without-blanks": Row(["Borvex"], lambda p: [f"{p.in_export}mrqe_falco{p.source}"], [[]]),
    "upper-case-title": Row(["BORVEX  "], lambda p: [f"{p.elsewhere}MRQE_Falco{p.source}"], [[f"{NOTIFY} 0"]]),
    # Qt takes "-style x" from its arguments; the host's text must reach the launch whole.
    "qt-option-lookalike": Row(["Borvex  "], lambda p: ["-style", f"{p.in_export}mrqe_falco{p.source}"],
                               [[f"{NOTIFY} 1"]]),
    # The later window stands above the earlier one and is found first.
    "first-of-two-hosts": Row(["Borvex  ", "Borvex  "], lambda p: [f"{p.in_export}mrqe_falco{p.source}"],
                              [[], [f"{NOTIFY} 1"]]),
    "title-in-wm-name-only": Row(["Borvex  "], lambda p: [f"{p.in_export}mrqe_falco{p.source}"], [[f"{NOTIFY} 1"]],
                                 net_wm_name="none"),
    # _NET_WM_NAME must be UTF8_STRING; a host that types it STRING is known by its WM_NAME.
    "net-wm-name-typed-string": Row(["SwapPicture  "], lambda p: [f"{p.in_export}kpw_borvex{p.source}"],
                                    [[f"{NOTIFY} 0"]], net_wm_name="string"),
}


def make_pictures(s):
    return Pictures(str(s.convert("book/export/p1.jpg", "-size", "80x60", "xc:steelblue")),
                    str(s.convert("book/pages/p2.jpg", "-size", "80x60", "xc:steelblue")),
                    str(s.convert("photos/new.jpg", "-size", "160x120", "gradient:orange-purple")))


def launch_and_close(s, row):
    """Starts the hosts and the program, closes its window with Alt+F4 and checks what each host
    was told."""
    s.start_x()
    pictures = make_pictures(s)
    hosts = [s.start_host(title, row.net_wm_name) for title in row.hosts]
    hueset = s.start_hueset(*row.launch(pictures))
    hueset.main_window()
    s.key_in(f"^{MAIN_TITLE}", "alt+F4")
    expect_ended(hueset)
    for host, told in zip(hosts, row.told):
        host.expect(*told)


def expect_ended(hueset):
    status = hueset.wait()
    if status != 0:
        raise Fail(f"the program ended with status {status}")


for name, row in ROWS.items():
    add_case(name, lambda s, row=row: launch_and_close(s, row))


@case
def no_window_manager(s):
    # The window manager has gone, leaving its stale list of clients behind: the window tree is
    # searched instead, topmost first.
    s.start_x()
    s.stop_window_manager()
    pictures = make_pictures(s)
    below = s.start_host("Borvex  ")
    above = s.start_host("BORVEX  ", net_wm_name="none")
    hueset = s.start_hueset(f"{pictures.elsewhere}mrqe_falco{pictures.source}")
    hueset.main_window()
    s.ask_to_close(f"^{MAIN_TITLE}")
    expect_ended(hueset)
    above.expect(f"{NOTIFY} 0")
    below.expect()


if __name__ == "__main__":
    run_case()
