#!/usr/bin/python3
"""Producing the result with the real program: the crop frame moved with the arrow keys and saved
with OK, the default result with its preview and question, and the preview dialog."""

from hueset_e2e import Fail, Picture, Rect, case, colour_near, picture_rect, run_case, wait_until

RED, BLUE, LIME, YELLOW, WHITE = (255, 0, 0), (0, 0, 255), (0, 255, 0), (255, 255, 0), (255, 255, 255)
NOTIFY = "HUESET_HOST_NOTIFY 1210 0 1"


class Editing:
    """The program open on a picture for a target in an export folder, told to a stand-in host."""

    def __init__(self, s, target_arguments, picture_arguments):
        s.start_x()
        self.s = s
        self.host = s.start_host("Borvex  ")
        self.target = s.convert("book/export/target.png", *target_arguments)
        self.kept = self.target.read_bytes()
        picture = s.convert("photos/picture.png", *picture_arguments)
        self.hueset = s.start_hueset(f"{self.target}mrqe_falco{picture}")
        self.view = self.hueset.view_place()

    def press(self, button):
        self.hueset.control("push button", button).click()

    def expect_closed(self):
        """The program ended by itself and told the host once."""
        status = self.hueset.wait()
        if status != 0:
            raise Fail(f"the program ended with status {status}")
        self.host.expect(NOTIFY)

    def expect_unchanged(self):
        if self.target.read_bytes() != self.kept:
            raise Fail("the target changed")

    def cancel_and_close(self):
        """Cancel ends the program, the target untouched, the host told once."""
        self.press("取消")
        self.expect_closed()
        self.expect_unchanged()

    def picture(self):
        """The picture's place in the view, once it shows."""
        return wait_until("no picture in the view", lambda: picture_rect(self.s.shot(), self.view))

    def view_corner(self):
        """A point of the view outside the picture and the crop frame, which shows background."""
        corner = (self.view.right - 5, self.view.bottom - 5)
        colour = self.s.shot().pixel(*corner)
        if colour != WHITE:
            raise Fail(f"the view's corner is {colour}, not background")
        return corner

    def preview(self, width, height, colours):
        """Waits for the preview dialog of a WIDTH by HEIGHT result, which shows these colours at
        these points of it, and returns it."""
        dialog = self.hueset.window("dialog", f"预览  图片大小:{width} x {height}")
        box = dialog.rect
        if (box.width, box.height) != (width, height):
            raise Fail(f"the preview is {box.width}x{box.height}, expected {width}x{height}")

        def check(shot):
            for (x, y), want, what in colours:
                if not colour_near(shot.pixel(box.x + x, box.y + y), want, 8):
                    return f"the preview's {what} at ({x}, {y}) is {shot.pixel(box.x + x, box.y + y)}, not {want}"
            return None

        self.s.keep_shot("preview", self.s.settle(check))
        return dialog


def expect_file(path, width, height, colours):
    """The picture file is WIDTH by HEIGHT and has these colours at these points."""
    picture = Picture.of_file(path)
    if picture.size != (width, height):
        raise Fail(f"{path.name} is {picture.width}x{picture.height}, expected {width}x{height}")
    for (x, y), want in colours:
        if not colour_near(picture.pixel(x, y), want, 2):
            raise Fail(f"{path.name} at ({x}, {y}) is {picture.pixel(x, y)}, expected {want}")
    return picture


@case
def crop_arrows_ok(s):
    # Four colours meeting at (150, 100); the picture is larger than the target, so the result
    # shows where the crop frame stood.
    e = Editing(s, ["-size", "200x100", "xc:gray"],
                ["-size", "1000x700", "xc:yellow", "+antialias", "-fill", "red", "-draw", "rectangle 0,0 149,99",
                 "-fill", "blue", "-draw", "rectangle 150,0 999,99", "-fill", "lime", "-draw", "rectangle 0,100 149,699"])
    placed = e.picture()
    # The view has the keyboard from the start: without a click, each arrow key moves the frame
    # by one pixel, 100 right and 100 down in all.
    view = e.hueset.view
    wait_until("the view did not take the keyboard", lambda: view.focused)
    s.key(*["Right"] * 110, *["Left"] * 10, *["Down"] * 105, *["Up"] * 5, delay=2)
    crop_x = crop_y = 105
    # The frame's corner in picture pixels, and where the colours meet in the result.
    meet_x, meet_y = 150 - (crop_x - placed.x), 100 - (crop_y - placed.y)
    if not (2 < meet_x < 198 and 2 < meet_y < 98):
        raise Fail(f"the picture stands at ({placed.x}, {placed.y}); the frame misses the meeting point")
    # Once the frame has moved off it, the screen inside the frame shows just the four colours.
    inside = Rect(e.view.x + crop_x, e.view.y + crop_y, 200, 100)
    quadrants = Picture.filled(200, 100, lambda x, y: ((RED, BLUE), (LIME, YELLOW))[y >= meet_y][x >= meet_x])
    shot = s.settle(lambda shot: f"{n} pixels inside the frame differ from the picture"
                    if (n := shot.crop(inside).differing(quadrants, 5)) else None)
    s.keep_shot("crop", shot)
    on_screen = shot.crop(inside)

    e.press("确定")
    e.expect_closed()
    result = expect_file(e.target, 200, 100, [
        ((0, 0), RED), ((199, 0), BLUE), ((0, 99), LIME), ((199, 99), YELLOW),
        ((meet_x - 1, meet_y - 1), RED), ((meet_x, meet_y - 1), BLUE),
        ((meet_x - 1, meet_y), LIME), ((meet_x, meet_y), YELLOW),
    ])
    # What was inside the frame on screen is what was saved.
    differing = on_screen.differing(result, 5)
    if differing:
        raise Fail(f"{differing} pixels of the result differ from the screen inside the frame")


def default_result(s, answer):
    """The whole picture, red left and blue right, stretched to the target's other proportions,
    previewed, then the question answered with a key."""
    e = Editing(s, ["-size", "200x100", "xc:gray"],
                ["-size", "200x300", "xc:red", "-size", "200x300", "xc:blue", "+append", "+repage"])
    e.press("默认")
    dialog = e.preview(200, 100, [((50, 50), RED, "left half"), ((150, 50), BLUE, "right half")])
    s.key_in(f"^{dialog.name}$", "Escape")
    question, text = e.hueset.message()
    s.keep_shot("question")
    if "是否采用默认?" not in text:
        raise Fail(f"the question reads [{text}]")
    s.key_in(f"^{question.name}$", answer)
    return e


@case
def default_yes_enter(s):
    e = default_result(s, "Return")
    e.expect_closed()
    expect_file(e.target, 200, 100, [((40, 50), RED), ((160, 50), BLUE)])


@case
def default_yes_mnemonic(s):
    e = default_result(s, "alt+y")
    e.expect_closed()
    expect_file(e.target, 200, 100, [((40, 50), RED), ((160, 50), BLUE)])


@case
def default_no(s):
    e = default_result(s, "Escape")
    e.hueset.gone("alert", "提示")
    e.hueset.expect_editing()
    e.expect_unchanged()
    e.cancel_and_close()


def preview_closings(s, open_preview):
    """The preview ends with Escape, with its close box and with Enter, and each time the editing
    goes on."""
    e = Editing(s, ["-size", "800x600", "xc:gray"], ["-size", "160x120", "xc:red"])
    placed = e.picture()
    corner = e.view_corner()
    for closing in ("Escape", "close box", "Return"):
        open_preview(e, corner)
        # The frame stands at (5, 5) with the target's size, so the picture shows in the preview
        # where it stands in the view, 5 pixels further up and left, on white.
        dialog = e.preview(800, 600, [((10, 10), WHITE, "margin"),
                                      ((placed.x - 5 + 80, placed.y - 5 + 60), RED, "picture")])
        if closing == "close box":
            s.close_box(f"^{dialog.name}$")
        else:
            s.key_in(f"^{dialog.name}$", closing)
        e.hueset.gone("dialog", dialog.name)
    e.hueset.expect_editing()
    e.cancel_and_close()


@case
def preview_double_click(s):
    preview_closings(s, lambda e, corner: s.click(*corner, repeat=2))


@case
def preview_button(s):
    preview_closings(s, lambda e, corner: e.press("预览"))


if __name__ == "__main__":
    run_case()
