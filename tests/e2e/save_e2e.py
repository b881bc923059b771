#!/usr/bin/python3
"""A result that cannot be written: the program says why, names the file, keeps the picture open
and leaves the target as it was; Cancel then ends the editing."""

from hueset_e2e import Fail, case, run_case


def refused_save(s, file_mode, reason):
    """The target and its folder with these permissions; the message must say REASON besides the
    target's path."""
    s.start_x()
    host = s.start_host("Borvex  ")
    target = s.convert("book/export/target.png", "-size", "200x100", "xc:gray")
    picture = s.convert("photos/picture.png", "-size", "300x150", "gradient:navy-maroon")
    reason = reason.format(folder=target.parent)
    target.chmod(file_mode)
    target.parent.chmod(0o555)
    kept = target.read_bytes()

    def expect_unchanged():
        if target.read_bytes() != kept:
            raise Fail("the target changed")

    hueset = s.start_hueset(f"{target}mrqe_falco{picture}")
    hueset.opened()
    hueset.control("push button", "确定").click()
    box, text = hueset.message()
    s.keep_shot("message")
    if f"“{target}”" not in text:
        raise Fail(f"the message does not name the target: [{text}]")
    if reason not in text:
        raise Fail(f"the message does not say [{reason}]: [{text}]")
    role, title = box.role, box.name
    s.key_in(f"^{title}$", "Return")
    hueset.gone(role, title)
    hueset.expect_editing()
    expect_unchanged()

    hueset.control("push button", "取消").click()
    status = hueset.wait()
    if status != 0:
        raise Fail(f"the program ended with status {status}")
    host.expect("HUESET_HOST_NOTIFY 1210 0 1")
    expect_unchanged()


@case(unprivileged=True)
def read_only_file(s):
    refused_save(s, 0o444, "文件不可写")


@case(unprivileged=True)
def read_only_folder(s):
    refused_save(s, 0o666, "文件夹“{folder}”不存在或不可写")


if __name__ == "__main__":
    run_case()
