"""A dealer pastes into the sheet with Ctrl+V whatever the clipboard holds: nothing (the program
copied from has closed), an image, text of several lines, text whose owner has gone since. The
program stays, the typing stays, and a one-line box keeps one line."""

import subprocess

from harness import RoadFailed, Session, road, wait_until


class Clipboard:
    """The session's clipboard, owned by xclip until it is cleared (as when the program copied
    from closes)."""

    def __init__(self, session):
        self.s = session
        self.owner = None

    def hold(self, data, target):
        self.clear()
        self.owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-t", target, "-i"],
                                      stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                      env=self.s.env)
        self.owner.stdin.write(data)
        self.owner.stdin.close()
        wait_until(f"the clipboard to offer {target}", lambda: target in self.targets(), timeout=15)

    def clear(self):
        if self.owner:
            self.owner.terminate()
            self.owner.wait(timeout=10)
            self.owner = None
        wait_until("the clipboard to have no owner", lambda: self.targets() == "", timeout=15)

    def targets(self):
        r = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"], capture_output=True,
                           text=True, env=self.s.env, timeout=10)
        return r.stdout.strip() if r.returncode == 0 else ""


@road
def paste_whatever_the_clipboard_holds():
    with Session("paste-whatever-the-clipboard-holds", width=1366, height=768) as s:
        s.cli("add", "作成日=令和０８年１２月０１日", "氏名=Sato")
        s.start()
        s.wait_main_window()
        clipboard = Clipboard(s)
        car = s.field("車種")
        s.click(car)
        s.type("Prius")
        expected = "Prius"
        image = subprocess.run(["convert", "-size", "8x8", "xc:red", "png:-"], capture_output=True, check=True).stdout
        cases = [
            ("nothing on the clipboard", None, None, ""),
            ("an image", image, "image/png", ""),
            ("text of three lines", "Hybrid\nG\r\nTouring".encode(), "UTF8_STRING", "Hybrid G Touring"),
        ]
        for what, data, target, pasted in cases:
            if data is None:
                clipboard.clear()
            else:
                clipboard.hold(data, target)
            s.key("ctrl+v")
            # A key typed after the paste shows that the program is still there and took both.
            s.type("x")
            expected += pasted + "x"
            try:
                s.wait_text(car, expected)
            except RoadFailed as e:
                status = s.apps[0].poll()
                raise RoadFailed(f"after pasting {what}: " + (f"the program ended ({status})" if status is not None else str(e)))
        # The text's owner has gone: the clipboard offers nothing any more.
        clipboard.hold(b"gone", "UTF8_STRING")
        clipboard.clear()
        s.key("ctrl+v")
        s.type("z")
        expected += "z"
        s.wait_text(car, expected)
        s.screenshot("pasted")

        s.key("Tab")  # the box is left: what it shows is what the record holds
        s.click(s.find(role="push button", name="レコードの登録"))
        s.quit_program(answer=None)
        s.stored_estimate({"氏名": "Sato", "車種": expected})


if __name__ == "__main__":
    paste_whatever_the_clipboard_holds()
