"""A dealer presses F1 in three windows, the estimate sheet, the find dialog and the company
information, and each time the manual opens at that window's chapter: the help window's title
names the chapter, and its description on the accessibility bus is the chapter's anchor. In a
dialog the manual stays usable beside it."""

import re

from harness import Session, road, RoadFailed, wait_until

HELP_TITLE = "Vendaro ヘルプ"


def chapter_shown(s, anchor, heading):
    """Waits for the manual at the chapter `heading` (its number aside) and checks its anchor."""
    title = "^" + re.escape(HELP_TITLE) + r" - [0-9.]+ " + re.escape(heading)
    wid = s.wait_window(title)
    s.find(description=anchor)
    # The manual comes to the front, even beside a modal dialog.
    wait_until(f"the manual at {heading!r} in front", lambda: re.search(title, s.active_window_title()))
    s.screenshot(anchor)
    return wid


def press_f1_in_dialog(s, title):
    wid = s.wait_window("^" + re.escape(title) + "$")
    s.activate(wid)
    s.key("F1")
    return wid


@road
def press_f1_for_the_chapter():
    with Session("press-f1-for-the-chapter") as s:
        s.start()
        s.wait_main_window()

        # The estimate sheet.
        s.click(s.field("コメント"))
        s.key("F1")
        chapter_shown(s, "sheet", "明細書（見積の入力）")

        # The find dialog, opened over the sheet.
        s.activate(s.main_window)
        s.key("ctrl+f")
        s.dialog("検索")
        find = press_f1_in_dialog(s, "検索")
        chapter_shown(s, "find", "検索")
        s.activate(find)
        s.key("Escape")
        s.no_dialog("検索")

        # The company information, from the Edit menu.
        s.activate(s.main_window)
        s.menu("編集(E)", "自社情報")
        s.dialog("自社情報")
        company = press_f1_in_dialog(s, "自社情報")
        chapter_shown(s, "company", "自社情報")
        s.activate(company)
        s.key("Escape")
        s.no_dialog("自社情報")

        s.activate(s.main_window)
        if s.quit_program(answer=None) != 0:
            raise RoadFailed("the program ended with an error status")


if __name__ == "__main__":
    press_f1_for_the_chapter()
