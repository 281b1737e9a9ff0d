"""A dealer prints the estimate list on a real printer: File, 一覧印刷, the printer chosen in the
print dialog, printed. The queue (cups-pdf) writes what it printed as a PDF file, whose lines
must be the list's lines as the list print makes them."""

import os
import unicodedata

from harness import ROOT, RoadFailed, Session, road
from printer import PrinterQueue


@road
def print_the_list_on_a_printer():
    with Session("print-the-list-on-a-printer", env={"VENDARO_TODAY": "2026-12-11"}) as s, PrinterQueue() as queue:
        s.cli("restore", os.path.join(ROOT, "samples", "estimates.csv"))
        expected = [" ".join(unicodedata.normalize("NFKC", line).split())
                    for line in s.cli("print", "list", "--text").splitlines() if line.strip()]
        if not expected:
            raise RoadFailed("the list print made no lines from the sample estimates")

        s.start(env=queue.env)
        s.wait_main_window()
        s.menu("ﾌｧｲﾙ(F)", "一覧印刷")
        dialog = s.dialog()
        s.screenshot("print-dialog")
        queue.print_in_dialog(s, dialog)
        s.no_dialog()
        queue.wait_job_pdf()
        # Some CJK fonts put radicals such as ⼦ for 子 in a PDF's text: the lines are read as a
        # person reads them.
        printed = queue.sent_lines()
        missing = [line for line in expected if line not in printed]
        if missing:
            raise RoadFailed(f"{len(missing)} of {len(expected)} list lines are not on the printed page, "
                             f"first: {missing[0]!r}; printed: {printed[:5]!r}")
        s.quit_program(answer=None)


if __name__ == "__main__":
    print_the_list_on_a_printer()
