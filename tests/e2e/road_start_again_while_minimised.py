"""A dealer has the program open but minimised and starts it again: the program already open comes
to the front, restored, and the second start ends without a window of its own."""

import subprocess

from harness import Session, road, wait_until, RoadFailed


def _states(s, wid):
    """The window's ICCCM state and its _NET_WM_STATE atoms, as xprop prints them."""
    r = subprocess.run(["xprop", "-id", wid, "WM_STATE", "_NET_WM_STATE"], env=s.env, capture_output=True,
                       text=True, timeout=10)
    return r.stdout


def _active(s):
    r = subprocess.run(["xdotool", "getactivewindow"], env=s.env, capture_output=True, text=True, timeout=10)
    return r.stdout.strip()


@road
def start_again_while_minimised():
    with Session("start-again-while-minimised") as s:
        first = s.start()
        wid = s.wait_main_window()
        s.xdotool("windowminimize", "--sync", wid)
        wait_until("the window minimised", lambda: "_NET_WM_STATE_HIDDEN" in _states(s, wid))
        s.screenshot("minimised")

        second = s.start()  # the same program directory and runtime directory
        status = s.wait_exit()
        if status != 0:
            raise RoadFailed(f"the second start ended with status {status}")
        s.app, s.main_window = first, wid
        if first.poll() is not None:
            raise RoadFailed("the program already open ended")
        wait_until("the window restored and mapped",
                   lambda: "_NET_WM_STATE_HIDDEN" not in (st := _states(s, wid)) and "Normal" in st)
        wait_until("the window active", lambda: _active(s) == wid)
        s.screenshot("in-front")
        if s.windows("^Vendaro For Win32$") != [wid]:
            raise RoadFailed(f"other main windows showed: {s.windows('^Vendaro For Win32$')}")
        del second
        if s.quit_program(answer=None) != 0:
            raise RoadFailed("the program ended with an error status")


if __name__ == "__main__":
    start_again_while_minimised()
