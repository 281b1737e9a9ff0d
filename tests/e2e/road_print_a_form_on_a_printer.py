"""A dealer prints estimates on paper forms through a real printer queue: a layout with items near
all four edges lands on the paper where it was placed, measured from the paper's edges; a ruled
form image printed under the items lands where the layout puts it, with the text; a stored
adjustment set moves every item by exactly its offsets, in tenths of a millimetre; a continuous
layout prints every estimate of the view; PDF output with the paper printer's set saved is the
same page. The queue (cups-pdf, 1200 dpi) writes what it printed as a PDF file.

Where an item landed is measured on the rendered page, by the corner of its ink, against the
same item printed to a PDF file (whose text boxes sit exactly at the places): the queue's
conversion describes its fonts differently, so its text boxes alone do not say where the ink is."""

from harness import RoadFailed, Session, road
from layouts import Ink, add_layout, pdf_words, ruled_form, save_printer_set, write_list
from printer import PrinterQueue

POINTS_PER_UNIT = 72 / 96  # a layout unit is 1/96 inch
# A4 is 793 by 1122 layout units: an item a few millimetres in from every edge.
EDGES = [("TOPLEFT", 19, 19), ("TOPRIGHT", 690, 19), ("BOTTOMLEFT", 19, 1085), ("BOTTOMRIGHT", 650, 1085),
         ("MIDDLE", 379, 561)]


def print_form(s, queue, command):
    s.menu("ﾌｧｲﾙ(F)", command)
    dialog = s.dialog()
    queue.print_in_dialog(s, dialog)
    s.no_dialog()
    return queue.wait_job_pdf()


# The ruled form: a frame 10 mm in from every edge and a row line at 200 mm, as on the image.
RULES = [("x", 10), ("y", 10), ("y", 200)]
PAPER_UNITS = (210 * 379 // 100, 297 * 379 // 100)  # the paper as the layout spans it


def rule_on_paper(axis, mm):
    """Where the layout puts a rule drawn `mm` from the image's edge: the image covers the layout's
    paper, whose layout units are 1/96 inch on the paper."""
    i = 0 if axis == "x" else 1
    return mm / (210, 297)[i] * PAPER_UNITS[i] * 25.4 / 96


def rules_printed(ink):
    """Where each rule's ink begins on the printed page, mm from the paper's edge."""
    out = []
    for axis, mm in RULES:
        # Looked for across a strip clear of the items, 5 mm either side of where it should be.
        window = (mm - 5, 40, mm + 5, 60) if axis == "x" else (60, mm - 5, 90, mm + 5)
        corner = ink.corner(*window)
        if corner is None:
            raise RoadFailed(f"no ink of the form's rule at {mm} mm ({axis})")
        out.append(corner[0] if axis == "x" else corner[1])
    return out


def check_rules(ink, what):
    for (axis, mm), got in zip(RULES, rules_printed(ink)):
        want = rule_on_paper(axis, mm)
        print(f"{what}: the rule at {mm} mm ({axis}) printed at {got:.2f} mm; the layout puts it at {want:.2f} mm")
        if abs(got - want) > 0.5:
            raise RoadFailed(f"{what}: the form's rule at {mm} mm ({axis}) printed at {got:.2f} mm from the paper's "
                             f"edge; the layout puts it at {want:.2f} mm")


def placed(words, text):
    hits = [w for w in words if w[3] == text]
    if len(hits) != 1:
        raise RoadFailed(f"{text!r} printed {len(hits)} times; the page holds {[w[3] for w in words]}")
    return hits[0]


@road
def print_a_form_on_a_printer():
    with Session("print-a-form-on-a-printer", env={"VENDARO_TODAY": "2026-12-11"}) as s, PrinterQueue() as queue:
        for name in ("一郎", "二郎", "三郎"):
            s.cli("add", f"氏名={name}")
        s.start(env=queue.env)
        s.wait_main_window()
        s.quit_program(answer=None)
        add_layout(s, "EDGES", [("@" + text, x, y, 10) for text, x, y in EDGES])
        add_layout(s, "ALL", [("氏名", 100, 100, 12)], continuous=True)
        ruled_form(s.path("ruled.jpg"), RULES)
        # The text of the form's row at 200 mm, as the layout places it on that row.
        add_layout(s, "FORM", [("@ROW", 400, 200 * 379 // 100, 10)], form="ruled")
        write_list(s, ["EDGES", "ALL", "FORM"])

        # The reference: the layout printed to a PDF file (360 dpi), every text box at its place to
        # within a dot.
        reference = s.path("reference.pdf")
        s.cli("print", "form", "--layout", "1", "--pdf", reference)
        for text, x, y in EDGES:
            _, left, top, _ = placed(pdf_words(reference), text)
            if abs(left - x * POINTS_PER_UNIT) > 0.25 or abs(top - y * POINTS_PER_UNIT) > 0.25:
                raise RoadFailed(f"{text} is at ({left:.2f}, {top:.2f}) pt in the PDF file, placed at "
                                 f"({x * POINTS_PER_UNIT:.2f}, {y * POINTS_PER_UNIT:.2f}) pt")

        # No adjustment set is stored: the queue's own resolution and printable area give it.
        s.start(env=queue.env)
        s.wait_main_window()
        printed = print_form(s, queue, "EDGES印刷")
        derived = pdf_words(printed)
        truth, paper = Ink(reference, s.work), Ink(printed, s.work)
        for text, x, y in EDGES:
            mm_x, mm_y = x / 96 * 25.4, y / 96 * 25.4
            window = (mm_x - 3, mm_y - 3, mm_x + 40, mm_y + 8)
            want, got = truth.corner(*window), paper.corner(*window)
            if want is None or got is None:
                raise RoadFailed(f"no ink of {text} near ({mm_x:.1f}, {mm_y:.1f}) mm")
            if abs(got[0] - want[0]) > 0.5 or abs(got[1] - want[1]) > 0.5:
                raise RoadFailed(f"{text} printed with its ink at ({got[0]:.2f}, {got[1]:.2f}) mm from the paper's "
                                 f"edges, placed with it at ({want[0]:.2f}, {want[1]:.2f}) mm")

        # A continuous layout: one sheet per estimate in view, each with its name.
        every = pdf_words(print_form(s, queue, "ALL印刷"))
        pages = {page: text for page, _, _, text in every}
        if sorted(pages.values()) != sorted(["一郎", "二郎", "三郎"]) or len(pages) != 3:
            raise RoadFailed(f"the continuous run printed {pages}")

        # OK in the print function settings stores the set they show, derived for this queue.
        save_printer_set(s)
        s.quit_program(answer=None)
        a, b, v, h = (int(n) for n in s.read_setting("ToolEdit.INI")[:4])
        if (a, b) != (25, 2):
            raise RoadFailed(f"the set derived for a 1200-dpi queue has the scale {a}/{b}, not 25/2")
        v10, h10 = (int(n) for n in s.read_setting("ToolEditPos.INI")[:2])
        print(f"the set derived for the queue: {a}/{b}, offsets {v10 / 10:.1f} mm down, {h10 / 10:.1f} mm across "
              f"(ToolEdit.INI: {v} and {h} mm)")

        # With that set saved, the ruled form prints with its rules where the layout puts them,
        # the text on its row.
        s.start(env=queue.env)
        s.wait_main_window()
        form_page = print_form(s, queue, "FORM印刷")
        on_paper = Ink(form_page, s.work)
        check_rules(on_paper, "on the queue")
        # The same page to a PDF file, the paper printer's set saved: the rules at the same places.
        s.quit_program(answer=None)
        as_pdf = s.path("form.pdf")
        s.cli("print", "form", "--layout", "3", "--pdf", as_pdf)
        in_file = Ink(as_pdf, s.work)
        check_rules(in_file, "in the PDF file")
        for (axis, mm), q, f in zip(RULES, rules_printed(on_paper), rules_printed(in_file)):
            if abs(q - f) > 0.5:
                raise RoadFailed(f"the rule at {mm} mm ({axis}) is at {q:.2f} mm on the queue's page and at {f:.2f} mm "
                                 f"in the PDF file")

        # That set stored with its offsets changed: 3.2 mm down, 2.4 mm right.
        whole = lambda tenths: int((tenths + (5 if tenths >= 0 else -5)) / 10)  # to the nearest millimetre
        s.write_setting("ToolEdit.INI", [str(a), str(b), str(whole(v10 + 32)), str(whole(h10 + 24))])
        s.write_setting("ToolEditPos.INI", [str(v10 + 32), str(h10 + 24)])
        s.start(env=queue.env)
        s.wait_main_window()
        moved = pdf_words(print_form(s, queue, "EDGES印刷"))
        def offset_dots(tenths):  # as the print run turns an offset into device dots, toward zero
            return int(tenths * 379 * 25 / 2000)
        right = (offset_dots(h10 + 24) - offset_dots(h10)) / 1200 * 72
        down = (offset_dots(v10 + 32) - offset_dots(v10)) / 1200 * 72
        for text, _, _ in EDGES:
            _, left0, top0, _ = placed(derived, text)
            _, left1, top1, _ = placed(moved, text)
            if abs(left1 - left0 - right) > 0.05 or abs(top1 - top0 - down) > 0.05:
                raise RoadFailed(f"{text} moved by ({left1 - left0:.2f}, {top1 - top0:.2f}) pt, "
                                 f"the offsets move it by ({right:.2f}, {down:.2f}) pt")
        s.quit_program(answer=None)


if __name__ == "__main__":
    print_a_form_on_a_printer()
