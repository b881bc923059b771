#!/usr/bin/python3
"""The panel drives the picture on screen: the picture buttons flip and turn it, the zoom box
scales and centres it, a colour slider dragged with the mouse recolours it."""

import struct

from hueset_e2e import (Fail, Rect, case, centred, colour_near, expect_rect, picture_rect, run_case,
                        truncated_half, wait_until)

RED, BLUE = (255, 0, 0), (0, 0, 255)


def open_picture(s, *convert_arguments):
    """Opens the program on a picture made with these convert arguments, with a small target so
    that the crop frame stays in the view's top-left corner; returns the program and the view's
    place on screen."""
    target = s.convert("book/pages/p2.jpg", "-size", "80x60", "xc:steelblue")
    picture = s.convert("photos/picture.png", *convert_arguments)
    hueset = s.start_hueset(f"{target}mrqe_falco{picture}")
    return hueset, hueset.view_place()


def best_fit(view, width, height):
    """Where best fit shows a WIDTH by HEIGHT picture: as large as fits inside a 10-pixel margin,
    keeping its proportions, centred in the room the margin leaves."""
    room_width, room_height = view.width - 20, view.height - 20
    w, h = room_width, int(height * (room_width / width))
    if h > room_height:
        w, h = int(width * (room_height / height)), room_height
    return Rect(truncated_half(room_width - w) + 10, truncated_half(room_height - h) + 10, w, h)


def scaled(size, percent):
    """SIZE at a zoom of PERCENT, as the program computes it: a single-precision scale, truncated."""
    as_float = lambda x: struct.unpack("f", struct.pack("f", x))[0]
    return int(size * as_float(percent * as_float(0.01)))


def expect_quadrants(view, width, height, red_quadrant):
    """A check for s.settle: the picture shows WIDTH by HEIGHT pixels, centred, red in one quadrant
    (tl, tr, bl or br) and blue in the others."""
    placed = expect_rect(view, centred(view, width, height))

    def check(shot):
        why = placed(shot)
        if why:
            return why
        got = picture_rect(shot, view)
        for quadrant in ("tl", "tr", "bl", "br"):
            x = got.x + got.width * (3 if quadrant[1] == "r" else 1) // 4
            y = got.y + got.height * (3 if quadrant[0] == "b" else 1) // 4
            colour = shot.pixel(view.x + x, view.y + y)
            want = RED if quadrant == red_quadrant else BLUE
            if not colour_near(colour, want, 8):
                return f"quadrant {quadrant} is {colour}, expected {want}"
        return None

    return check


@case
def picture_buttons(s):
    s.start_x()
    # Red top-left quarter, blue elsewhere: every flip and turn puts it somewhere else.
    hueset, view = open_picture(s, "-size", "200x100", "xc:blue", "-fill", "red", "+antialias",
                                "-draw", "rectangle 0,0 99,49")
    s.settle(expect_quadrants(view, 200, 100, "tl"))
    # Each row: the button pressed, then the picture's size on screen and where red is after it.
    rows = [
        ("顺时针旋转", 100, 200, "tr"),
        ("逆时针旋转", 200, 100, "tl"),
        ("水平翻转", 200, 100, "tr"),
        ("垂直翻转", 200, 100, "br"),
        ("逆时针旋转", 100, 200, "tr"),
        ("顺时针旋转", 200, 100, "br"),
        ("顺时针旋转", 100, 200, "bl"),
    ]
    for button, width, height, red_quadrant in rows:
        hueset.control("push button", button).click()
        s.settle(expect_quadrants(view, width, height, red_quadrant))


@case
def zoom(s):
    s.start_x()
    hueset, view = open_picture(s, "-size", "100x100", "xc:red", "-size", "100x100", "xc:blue", "+append",
                                "+repage")
    s.settle(expect_rect(view, centred(view, 200, 100)))
    edit = hueset.control("text", "图片大小:")
    # Each row: the zoom typed into the zoom edit, or the item of the zoom box's list chosen; where
    # the picture shows then, and what the zoom box reads.
    rows = [
        ("typed", "50", centred(view, scaled(200, 50), scaled(100, 50)), "50%"),
        ("listed", "200%", centred(view, scaled(200, 200), scaled(100, 200)), "200%"),
        ("typed", "10", centred(view, scaled(200, 10), scaled(100, 10)), "10%"),
        ("listed", "最适合", best_fit(view, 200, 100), "最适合"),
        ("typed", "75", centred(view, scaled(200, 75), scaled(100, 75)), "75%"),
    ]
    for how, zoom, want, shown in rows:
        edit.click()
        if how == "typed":
            s.key("ctrl+a", "BackSpace")
            s.type(zoom)
            s.key("Return")
        else:
            s.key("F4")
            hueset.control("list item", zoom).click()
        s.settle(expect_rect(view, want))
        wait_until(lambda: f"the zoom box reads {edit.text}, not {shown}", lambda: edit.text == shown)


@case
def saturation_drag(s):
    s.start_x()
    hueset, view = open_picture(s, "-size", "100x100", "xc:red", "-size", "100x100", "xc:blue", "+append",
                                "+repage")
    inside_red = (view.x + view.width // 2 - 40, view.y + view.height // 2 + 10)

    def shows(colour_check, what):
        def check(shot):
            colour = shot.pixel(*inside_red)
            return None if colour_check(colour) else f"the red half shows {colour}, not {what}"

        return check

    red = shows(lambda c: colour_near(c, RED, 8), "red")
    s.settle(red)
    # The reset button is enabled only while a slider is away from its default.
    reset = hueset.control("push button", "默认(N)")
    if reset.enabled:
        raise Fail("reset is enabled at start")
    slider = hueset.control("slider", "饱和度")
    default = slider.value
    low, high = slider.value_range
    # Dragged from its handle to the groove's left end, as a user would. The handle, about as wide
    # as the slider is high, travels between the groove's ends.
    groove = slider.rect
    half_handle = groove.height // 2
    handle_x = groove.x + half_handle + round((groove.width - 2 * half_handle) * (default - low) / (high - low))
    y = groove.centre[1]
    s.xdotool("mousemove", str(handle_x), str(y), "mousedown", "1")
    s.xdotool("mousemove", str(handle_x - 10), str(y))
    s.xdotool("mousemove", str(groove.x - 5), str(y))
    s.xdotool("mouseup", "1")
    s.settle(shows(lambda c: max(c) - min(c) <= 4 and 20 < c[0] < 200, "a grey"))
    s.keep_shot("grey")
    expect_slider(slider, low, "0.00")
    wait_until("reset is not enabled after the drag", lambda: reset.enabled)
    reset.click()
    s.settle(red)
    expect_slider(slider, default, "1.00")


def expect_slider(slider, value, label):
    """The slider stands at VALUE and the label after it reads LABEL."""
    wait_until(lambda: f"{slider} stands at {slider.value} labelled {slider.next().name}, not at {value} labelled {label}",
               lambda: slider.value == value and slider.next().name == label)


if __name__ == "__main__":
    run_case()
