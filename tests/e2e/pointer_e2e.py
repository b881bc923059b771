#!/usr/bin/python3
"""Helpers beside the editing: the enlargement warning under the crop frame's label, the
comparison with the picture as opened while backslash is held, the wheel zooming about the
pointer, and the thirds guides inside the crop frame while it is dragged."""

from hueset_e2e import Rect, case, centred, colour_near, expect_rect, run_case, wait_until

RED, WHITE = (255, 0, 0), (255, 255, 255)


class Pointing:
    """The program on a 200 x 100 picture, red left and blue right, with an 80 x 60 target: the
    crop frame stands at (5, 5, 85, 65) on white, away from the picture in the middle."""

    def __init__(self, s):
        s.start_x()
        self.s = s
        target = s.convert("book/pages/p2.jpg", "-size", "80x60", "xc:steelblue")
        picture = s.convert("photos/picture.png", "-size", "100x100", "xc:red", "-size", "100x100", "xc:blue",
                            "+append", "+repage")
        self.hueset = s.start_hueset(f"{target}mrqe_falco{picture}")
        self.view = self.hueset.view_place()
        self.zoom_edit = self.hueset.control("text", "图片大小:")

    def at(self, x, y):
        """A point of the view, on screen."""
        return self.view.x + x, self.view.y + y

    def zoom_to(self, percent):
        self.zoom_edit.click()
        self.s.key("ctrl+a", "BackSpace")
        self.s.type(percent)
        self.s.key("Return")

    def expect_zoom_box(self, shown):
        wait_until(lambda: f"the zoom box reads {self.zoom_edit.text}, not {shown}",
                   lambda: self.zoom_edit.text == shown)

    def colour_at(self, x, y, what, wanted):
        """A check for s.settle: the view's pixel at (x, y) is what wanted(colour) accepts."""

        def check(shot):
            colour = shot.pixel(*self.at(x, y))
            return None if wanted(colour) else f"({x}, {y}) shows {colour}, not {what}"

        return check


def warning_shown(p, shown):
    """A check for s.settle: whether the amber warning line shows under the crop frame's label,
    at the view's top-left corner (the label itself is above the view's top there)."""

    def check(shot):
        corner = shot.crop(Rect(p.view.x, p.view.y, 90, 30))
        amber = sum(1 for x in range(corner.width) for y in range(corner.height)
                    if (c := corner.pixel(x, y))[0] == 255 and 185 <= c[1] <= 200 and c[2] <= 15)
        if (amber > 30) if shown else (amber == 0):
            return None
        return f"{amber} amber pixels at the crop frame's label, expected the warning: {'yes' if shown else 'no'}"

    return check


@case
def upscale_warning(s):
    p = Pointing(s)
    # At 100 % the frame covers 80 x 60 picture pixels, as many as the target has.
    s.settle(warning_shown(p, False))
    p.zoom_to("200")
    s.keep_shot("warning", s.settle(warning_shown(p, True)))
    p.zoom_to("100")
    s.settle(warning_shown(p, False))


@case
def compare_key(s):
    p = Pointing(s)
    in_red = (p.view.width // 2 - 40, p.view.height // 2 + 10)
    red = p.colour_at(*in_red, "red", lambda c: colour_near(c, RED, 8))
    grey = p.colour_at(*in_red, "a grey", lambda c: abs(c[0] - c[1]) <= 2 and abs(c[1] - c[2]) <= 2 and 20 < c[0] < 200)
    s.settle(red)
    # Saturation to its minimum with the keyboard: the picture turns grey.
    slider = p.hueset.control("slider", "饱和度")
    slider.click()
    wait_until("the saturation slider did not take the keyboard", lambda: slider.focused)
    s.key("Home")
    s.settle(grey)
    # The view takes the keyboard with a click on its white corner, away from both frames.
    s.click(*p.at(p.view.width - 5, p.view.height - 5))
    view = p.hueset.view
    wait_until("the view did not take the keyboard", lambda: view.focused)
    s.xdotool("keydown", "backslash")
    s.keep_shot("held", s.settle(red))
    s.xdotool("keyup", "backslash")
    s.settle(grey)


@case
def wheel_zoom(s):
    p = Pointing(s)
    at_100 = centred(p.view, 200, 100)
    s.settle(expect_rect(p.view, at_100))
    # A notch away from the user at the picture's top-left corner: 125 %, that corner staying.
    left, top = at_100.x, at_100.y
    s.xdotool("mousemove", *map(str, p.at(left, top)), "click", "4")
    s.keep_shot("corner", s.settle(expect_rect(p.view, Rect(left, top, 250, 125))))
    p.expect_zoom_box("125%")
    # The zoom box's own step goes on from there, re-centring as it always has.
    p.hueset.control("push button", "放大").click()
    at_150 = centred(p.view, 300, 150)
    s.settle(expect_rect(p.view, at_150))
    # Two notches toward the user at the bottom-right corner: 100 %, that corner staying.
    right, bottom = at_150.right, at_150.bottom
    s.xdotool("mousemove", *map(str, p.at(right, bottom)), "click", "5", "click", "5")
    s.settle(expect_rect(p.view, Rect(right - 200, bottom - 100, 200, 100)))
    p.expect_zoom_box("100%")


@case
def thirds_guides(s):
    p = Pointing(s)
    # The frame moves from (5, 5, 85, 65) to (205, 105, 285, 165); its first third column is
    # x 231, with the guide's shadow at 232, over white.
    s.xdotool("mousemove", *map(str, p.at(45, 35)), "mousedown", "1")
    s.xdotool("mousemove", *map(str, p.at(145, 85)))
    s.xdotool("mousemove", *map(str, p.at(245, 135)))
    shadow = lambda shown: p.colour_at(232, 150, "the guide's shadow during the drag" if shown else "white after it",
                                       lambda c: (c != WHITE) == shown)
    s.keep_shot("dragging", s.settle(shadow(True)))
    s.xdotool("mouseup", "1")
    s.settle(shadow(False))


if __name__ == "__main__":
    run_case()
