#!/usr/bin/python3
"""The real program, closed with Alt+F4, tells the right stand-in host window exactly once."""

from hueset_e2e import MAIN_TITLE, Fail, case, run_case

NOTIFY = "HUESET_HOST_NOTIFY 1210 0"


def pictures(s):
    """A target inside an export folder, one elsewhere, and a source picture."""
    return (s.convert("book/export/p1.jpg", "-size", "80x60", "xc:steelblue"),
            s.convert("book/pages/p2.jpg", "-size", "80x60", "xc:steelblue"),
            s.convert("photos/new.jpg", "-size", "160x120", "gradient:orange-purple"))


def run_and_close(s, *arguments):
    """Launches the program, closes its window with Alt+F4 and waits for it to end."""
    hueset = s.start_hueset(*arguments)
    hueset.main_window()
    s.key_in(f"^{MAIN_TITLE}", "alt+F4")
    status = hueset.wait()
    if status != 0:
        raise Fail(f"the program ended with status {status}")


@case
def export_folder_host(s):
    s.start_x()
    in_export, _, source = pictures(s)
    host = s.start_host("Borvex  ")
    run_and_close(s, f"{in_export}mrqe_falco{source}")
    host.expect(f"{NOTIFY} 1")


@case
def swap_picture_host(s):
    s.start_x()
    in_export, _, source = pictures(s)
    borvex = s.start_host("Borvex  ")
    swap = s.start_host("SwapPicture  ")
    run_and_close(s, f"{in_export}kpw_borvex{source}")
    swap.expect(f"{NOTIFY} 0")
    borvex.expect()


@case
def title_without_blanks(s):
    s.start_x()
    in_export, _, source = pictures(s)
    host = s.start_host("Borvex")
    run_and_close(s, f"{in_export}mrqe_falco{source}")
    host.expect()


@case
def upper_case_title(s):
    s.start_x()
    _, elsewhere, source = pictures(s)
    host = s.start_host("BORVEX  ")
    run_and_close(s, f"{elsewhere}MRQE_Falco{source}")
    host.expect(f"{NOTIFY} 0")


@case
def qt_option_lookalike(s):
    # Qt takes "-style x" from its arguments; the host's text must reach the launch whole.
    s.start_x()
    in_export, _, source = pictures(s)
    host = s.start_host("Borvex  ")
    run_and_close(s, "-style", f"{in_export}mrqe_falco{source}")
    host.expect(f"{NOTIFY} 1")


@case
def first_of_two_hosts(s):
    # The later window stands above the earlier one and is found first.
    s.start_x()
    in_export, _, source = pictures(s)
    below = s.start_host("Borvex  ")
    above = s.start_host("Borvex  ")
    run_and_close(s, f"{in_export}mrqe_falco{source}")
    above.expect(f"{NOTIFY} 1")
    below.expect()


if __name__ == "__main__":
    run_case()
