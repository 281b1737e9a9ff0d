"""Two salespeople on one book on the dealership's server. The server restarts while the first has
typed an estimate: the first press of 登録 stores it. The server then hangs (its processes
stopped, as on a frozen machine): 登録 gives a message within its 15 s with the typing kept, the
window goes on, and once the server is back the same estimate is stored by one more press, once."""

import time

from harness import Session, road, RoadFailed
from postgres import BookServer, start_two_seats, type_estimate


def save(s):
    s.click(s.find(role="push button", name="レコードの登録"))


@road
def keep_saving_when_the_server_restarts_or_hangs():
    with BookServer() as server, Session("keep-saving-when-the-server-restarts-or-hangs",
                                         env={"VENDARO_TODAY": "2026-12-11", "VENDARO_CARDATA": server.uri}) as s:
        s.cli("add", "作成日=令和０８年１２月０１日", "氏名=Yamada Taro")

        first, second = start_two_seats(s)

        # The server restarts while the first seat has typed an estimate: one press stores it.
        s.use(first)
        count = s.find(description="件数")
        s.wait_text(count, "1")
        type_estimate(s, 20, "Sato Hanako")
        server.restart()
        save(s)
        s.wait_text(count, "2")
        s.no_dialog()
        s.use(second)
        s.key("F5")
        s.wait_text(s.find(description="件数"), "2")

        # The server hangs: a message in time, the typing stays, the window goes on.
        s.use(first)
        type_estimate(s, 21, "Suzuki Ichiro")
        server.freeze()
        try:
            pressed = time.monotonic()
            save(s)
            s.dialog(timeout=30)
            took = time.monotonic() - pressed
            s.screenshot("the-server-does-not-answer")
            s.said("15秒以上応答しません", timeout=30)
        finally:
            server.thaw()
        if took > 20:
            raise RoadFailed(f"the message came {took:.1f} s after the press")
        name = s.field("氏名")
        s.wait_text(name, "Suzuki Ichiro")
        s.wait_text(count, "2")

        # The server is back: one more press stores the estimate, once.
        save(s)
        s.wait_text(count, "3")
        s.no_dialog()
        s.screenshot("stored-after-the-server-came-back")

        if s.quit_program(answer=None) != 0:
            raise RoadFailed("the first seat's program ended with an error status")
        s.use(second)
        if s.quit_program(answer=None) != 0:
            raise RoadFailed("the second seat's program ended with an error status")

        names = sorted(r["氏名"] for r in s.dump())
        if names != ["Sato Hanako", "Suzuki Ichiro", "Yamada Taro"]:
            raise RoadFailed(f"the book holds {names}")
        print(f"the message came {took:.1f} s after the press on the hung server")


if __name__ == "__main__":
    keep_saving_when_the_server_restarts_or_hangs()
