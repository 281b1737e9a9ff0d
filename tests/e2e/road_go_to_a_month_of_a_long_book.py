"""A dealer with ten years of estimates, far more month tabs than the tab bar shows, goes to a
month by the keyboard alone: 検索, 年月へ移動 (Ctrl+G), the year and the month with the arrow keys,
Return; that month's tab opens with its estimate."""

from harness import Session, road, wait_until


@road
def go_to_a_month_of_a_long_book():
    with Session("go-to-a-month-of-a-long-book") as s:
        for date, name in (("平成２８年０１月１０日", "Oldest"), ("令和０２年０３月０５日", "Middle"),
                           ("令和０７年１２月０１日", "Newest")):
            s.cli("add", f"作成日={date}", f"氏名={name}")
        s.start()
        s.wait_main_window()
        counter = s.find(description="件数")
        s.wait_text(counter, "3")
        s.key("ctrl+g")
        dialog = s.dialog("年月へ移動")
        year = s.find(role="combo box", name="令和０７年", within=dialog)
        # The years run newest first: 令和０７年 down to 令和０２年 is five steps.
        s.key(*["Down"] * 5)
        s.wait_text(year, "令和０２年")
        s.key("Tab")
        month = s.find(role="combo box", name="１２月", within=dialog)
        s.key(*["Down"] * 9)
        s.wait_text(month, "０３月")
        s.screenshot("year-and-month")
        s.key("Return")
        s.no_dialog("年月へ移動")
        tab = s.find(role="page tab", name="令和０２年０３月", showing=None)
        wait_until("the tab 令和０２年０３月 open", lambda: tab.getState().contains(s.atspi.STATE_FOCUSED))
        s.wait_text(counter, "1")
        s.wait_text(s.field("氏名"), "Middle")
        s.quit_program(answer=None)


if __name__ == "__main__":
    go_to_a_month_of_a_long_book()
