"""A dealer on the common office laptop (1366 x 768) types a whole estimate by the keyboard, moving
on with Enter and Tab as the manual says: the window and its status bar fit the screen, and the box
with the focus is always in view, down to 頭金 and 備考 at the bottom of the sheet."""

from harness import RoadFailed, Session, road, wait_until

WIDTH, HEIGHT = 1366, 768

# What is typed into a box when the focus reaches it (by field), and what is stored.
TYPED = {
    "氏名": "Yamada Taro",
    "車両価格1": "1850000",
    "販売費用1": "25000",
    "頭金1": "300000",
    "備考": "Tab and Enter",
}


def inside(outer, inner):
    ox, oy, ow, oh = outer
    x, y, w, h = inner
    return x >= ox and y >= oy and x + w <= ox + ow and y + h <= oy + oh


@road
def type_an_estimate_on_a_laptop_screen():
    with Session("type-an-estimate-on-a-laptop-screen", width=WIDTH, height=HEIGHT,
                 env={"VENDARO_TODAY": "2026-12-11"}) as s:
        s.start()
        s.wait_main_window()
        screen = (0, 0, WIDTH, HEIGHT)
        # The whole window, status bar included, is on the screen once the window manager framed it.
        status = s.find(role="status bar")
        wait_until("the status bar inside the screen", lambda: inside(screen, s.extents(status)), timeout=20)
        s.screenshot("first-start")
        status_top = s.extents(status)[1]

        s.click(s.find(role="push button", name="レコードの挿入"))
        boxes = s.bound_boxes()
        s.click(s.field("郵便番号"))

        def in_view(box, when):
            x, y, w, h = s.extents(box)
            if not (inside(screen, (x, y, w, h)) and y + h <= status_top):
                s.screenshot(f"out-of-view-{when}")
                raise RoadFailed(f"{when}: the focused box {box.description!r} at {(x, y, w, h)} is not in "
                                 f"view above the status bar at y={status_top}")

        def moved(start, step, before):
            try:
                return wait_until(f"the focus to move on from {boxes[before].description}",
                                  lambda: (lambda i: i if i not in (None, before) else None)(
                                      s.focused_among(boxes, start, step)), timeout=15)
            except RoadFailed:
                now = s.focused()
                raise RoadFailed(f"the focus did not move on from {boxes[before].description}: it is on "
                                 f"{now.getRoleName() if now else None} {now.description if now else None!r}")

        seen = []
        key = "Return"
        at = wait_until("the focus in 郵便番号", lambda: s.focused_among(boxes), timeout=15)
        while True:
            box = boxes[at]
            field = box.description
            in_view(box, f"moving on to {field}")
            if field in TYPED:
                s.type(TYPED[field])
            if field == "備考":
                break
            seen.append(field)
            if len(seen) > 200:
                raise RoadFailed(f"the focus never reached 備考: {seen[-10:]!r}")
            # Enter for the header and the left column, Tab once the right column is reached.
            s.key(key)
            at = moved(at + 1, 1, at)
            if field == "頭金1":
                key = "Tab"
                s.screenshot("down-payment")
        s.screenshot("remark")
        for needed in ("車両価格1", "頭金1", "下取車1"):
            if needed not in seen:
                raise RoadFailed(f"the focus went past without reaching {needed}: {seen!r}")
        # Back up with Shift+Tab: the sheet follows upwards too.
        for _ in range(30):
            s.key("shift+Tab")
            at = moved(at - 1, -1, at)
            in_view(boxes[at], f"back to {boxes[at].description}")
        s.click(s.find(role="push button", name="レコードの登録"))
        s.wait_text(s.find(description="件数"), "1")
        s.quit_program(answer=None)
        rows = s.dump()
        if len(rows) != 1:
            raise RoadFailed(f"expected one estimate, the book holds {len(rows)}")
        for field, typed in TYPED.items():
            if rows[0][field] != typed:
                raise RoadFailed(f"{field} stored {rows[0][field]!r}, typed {typed!r}")


if __name__ == "__main__":
    type_an_estimate_on_a_laptop_screen()
