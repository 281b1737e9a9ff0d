"""A dealer prints the estimate list on a real printer: File, 一覧印刷, the printer chosen in the
print dialog, printed. The queue (cups-pdf) writes what it printed as a PDF file, whose lines
must be the list's lines as the list print makes them. A list of several pages is one print job,
every page begins with the title and the column headings, and the creation date stands apart
from the name beside it."""

import os
import subprocess
import unicodedata

from harness import ROOT, RoadFailed, Session, road
from printer import PrinterQueue

HEADING = ["作成日", "氏名", "見積金額"]


def person_reads(line):
    return " ".join(unicodedata.normalize("NFKC", line).split())


@road
def print_the_list_on_a_printer():
    with Session("print-the-list-on-a-printer", env={"VENDARO_TODAY": "2026-12-11"}) as s, PrinterQueue() as queue:
        s.cli("restore", os.path.join(ROOT, "samples", "estimates.csv"))
        # Every estimate of the book, ten to a page, under a title.
        s.write_setting("EsPrint.INI", ["128", "-16777208", "0", "-12", "ＭＳ 明朝", "9", "1", "0", "10", "20", "",
                                        *HEADING, ""])
        s.write_setting("EsPrintPat.INI", ["見積一覧", "0", "12", "0", "0", "True"])
        stored = s.dump()
        expected = [person_reads(line) for line in s.cli("print", "list", "--text").splitlines()
                    if line.strip() and line.strip() != "\f"]
        if not expected:
            raise RoadFailed("the list print made no lines from the sample estimates")

        s.start(env=queue.env)
        s.wait_main_window()
        s.menu("ﾌｧｲﾙ(F)", "一覧印刷")
        dialog = s.dialog()
        s.screenshot("print-dialog")
        queue.print_in_dialog(s, dialog)
        s.no_dialog()
        # The run has ended once the status bar says so; the sheet shows the last estimate printed.
        s.wait_text(s.find(role="status bar"), lambda text: "一覧印刷が終わりました" in text, timeout=60)
        queue.wait_job_pdf()
        jobs = [line for line in queue.jobs_completed().splitlines() if line.strip()]
        if len(jobs) != 1:
            raise RoadFailed(f"the list went to the printer as {len(jobs)} jobs: {jobs!r}")
        # Some CJK fonts put radicals such as ⼦ for 子 in a PDF's text: the lines are read as a
        # person reads them.
        printed = queue.sent_lines()
        missing = [line for line in expected if line not in printed]
        if missing:
            raise RoadFailed(f"{len(missing)} of {len(expected)} list lines are not on the printed page, "
                             f"first: {missing[0]!r}; printed: {printed[:5]!r}")

        text = subprocess.run(["pdftotext", "-layout", queue.document, "-"], capture_output=True, text=True,
                              check=True).stdout
        pages = [[person_reads(line) for line in page.splitlines() if line.strip()] for page in text.split("\f")]
        pages = [page for page in pages if page]
        if len(pages) != 3:
            raise RoadFailed(f"{len(stored)} estimates ten to a page printed on {len(pages)} pages")
        for number, page in enumerate(pages, 1):
            if page[:2] != ["見積一覧", " ".join(HEADING)]:
                raise RoadFailed(f"page {number} begins {page[:2]!r}, not with the title and the headings")
        for row in stored:
            date = person_reads(row["作成日"])
            if not any(line.split()[:1] == [date] for line in printed):
                raise RoadFailed(f"the date {date} does not stand apart from the name after it: {printed[:6]!r}")
        s.quit_program(answer=None)


if __name__ == "__main__":
    print_the_list_on_a_printer()
