"""A dealer types the dates of an estimate by hand: a text that is no date is refused with a
message naming the box and the text, the focus stays in the box and the estimate is not saved
with it; a month and a day alone are this year's date, and the estimate is filed under its
month."""

from harness import Session, road, RoadFailed


def _message(s):
    """The text of the message box shown, and the box."""
    notice = s.dialog()
    return " ".join(s.text(label) for label in s.find_all(role="label", within=notice)), notice


def _answer_refusal(s, expected, shot):
    shown, _ = _message(s)
    if expected not in shown:
        raise RoadFailed(f"the message does not say {expected!r}: {shown!r}")
    s.screenshot(shot)
    s.key("Return")
    s.no_dialog()


@road
def type_a_date_by_hand():
    with Session("type-a-date-by-hand", env={"VENDARO_TODAY": "2026-12-11"}) as s:
        s.start()
        s.wait_main_window()
        s.resize_main(1500, 1150)
        s.click(s.find(role="push button", name="レコードの挿入"))
        s.click(s.field("氏名"))
        s.type("Sato")

        # No such day: refused when the box is left, and the focus stays in it.
        created = s.field("作成日")
        s.click(created)
        s.type("2026/2/30")
        s.key("Tab")
        _answer_refusal(s, "作成日：「2026/2/30」は日付として読めません。", "refused-on-leaving")
        s.wait_focus("the creation date box", lambda f: f.description == "作成日")
        s.wait_text(created, "2026/2/30")

        # Nor can the estimate be saved with it.
        s.click(s.find(role="push button", name="レコードの登録"))
        _answer_refusal(s, "作成日：「2026/2/30」は日付として読めません。", "refused-on-saving")
        s.wait_text(created, "2026/2/30")

        # A month and a day: this year's date, written out when the box is left.
        s.click(created)
        s.key("ctrl+a")
        s.type("12/24")
        s.key("Tab")
        s.wait_text(created, "令和０８年１２月２４日")
        valid = s.field("見積有効期限")
        s.click(valid)
        s.type("R9.1.31")
        s.key("Tab")
        s.wait_text(valid, "令和０９年０１月３１日")
        s.click(s.find(role="push button", name="レコードの登録"))
        s.click(s.find(role="page tab", name="令和０８年１２月"))
        s.wait_text(s.find(description="件数"), "1")
        s.wait_text(s.field("氏名"), "Sato")
        s.screenshot("filed")
        if s.quit_program(answer=None) != 0:
            raise RoadFailed("the program ended with an error status")
        s.stored_estimate({"作成日": "令和０８年１２月２４日", "見積有効期限": "令和０９年０１月３１日", "氏名": "Sato"})


if __name__ == "__main__":
    type_a_date_by_hand()
