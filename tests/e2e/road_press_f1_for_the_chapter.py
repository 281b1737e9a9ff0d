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
    s.wait_window(title)
    s.find(description=anchor)
    # The manual comes to the front, even beside a modal dialog.
    wait_until(f"the manual at {heading!r} in front", lambda: re.search(title, s.active_window_title()))
    s.screenshot(anchor)


@road
def press_f1_for_the_chapter():
    with Session("press-f1-for-the-chapter") as s:
        s.start()
        s.wait_main_window()

        # The estimate sheet.
        s.click(s.field("コメント"))
        s.key("F1")
        chapter_shown(s, "sheet", "明細書（見積の入力）")

        # Two dialogs over the sheet: 検索 by its key, 自社情報 from the Edit menu.
        for open_dialog, title, anchor in ((lambda: s.key("ctrl+f"), "検索", "find"),
                                           (lambda: s.menu("編集(E)", "自社情報"), "自社情報", "company")):
            s.activate(s.main_window)
            open_dialog()
            s.dialog(title)
            dialog = s.wait_window("^" + re.escape(title) + "$")
            s.activate(dialog)
            s.key("F1")
            chapter_shown(s, anchor, title)
            s.activate(dialog)
            s.key("Escape")
            s.no_dialog(title)

        s.activate(s.main_window)
        if s.quit_program(answer=None) != 0:
            raise RoadFailed("the program ended with an error status")


if __name__ == "__main__":
    press_f1_for_the_chapter()
