"""Print layouts for the roads, written into the layout tables of a program directory before the
program starts (the tables exist after a first start), and read back after it ends."""

import sqlite3
import subprocess
import unicodedata
import os
import re


def _text(value):
    return sqlite3.Binary(value.encode("cp932"))


def add_layout(s, name, items, paper=(210, 297), continuous=False, form=None):
    """Appends a layout: `items` are (expression, x, y, size) in layout units; `form` names a form
    image in the program directory, printed under the items; returns its number."""
    data = sqlite3.connect(s.path("CARDATA", "EsPrtData.DB"))
    columns = ["印刷名", "印刷フォーム", "印刷フォームの印刷", "印刷サイズＸ", "印刷サイズＹ", "連続印刷", "日付の表示"]
    values = [_text(name), _text(form or ""), _text("True" if form else "False"), paper[0], paper[1],
              _text("True" if continuous else "False"), _text("True")]
    columns += [f"項目{k}" for k in range(1, len(items) + 1)]
    values += [_text(expression) for expression, *_ in items]
    data.execute(f'INSERT INTO records ({", ".join(chr(34) + c + chr(34) for c in columns)}) '
                 f'VALUES ({", ".join("?" * len(values))})', values)
    data.commit()
    number = data.execute("SELECT COUNT(*) FROM records").fetchone()[0]
    data.close()
    for table, prefix, at in (("EsPrtPosX.DB", "Ｘ座標", 1), ("EsPrtPosY.db", "Ｙ座標", 2), ("EsPrtSize.DB", "サイズ", 3)):
        db = sqlite3.connect(s.path("CARDATA", table))
        cols = ", ".join(f'"{prefix}{k}"' for k in range(1, len(items) + 1))
        db.execute(f'INSERT INTO records ({cols}) VALUES ({", ".join("?" * len(items))})', [i[at] for i in items])
        db.commit()
        db.close()
    return number


def write_list(s, names):
    """The layout list naming the layouts of those names in that order, then the layouts the book
    already had (a new book has the plain-paper estimate) in record order."""
    data = sqlite3.connect(s.path("CARDATA", "EsPrtData.DB"))
    records = [bytes(r[0] or b"").decode("cp932") for r in data.execute('SELECT "印刷名" FROM records ORDER BY rid')]
    data.close()
    order = [records.index(name) + 1 for name in names]
    order += [n for n in range(1, len(records) + 1) if n not in order]
    lines = []
    for n in order:
        lines += [records[n - 1], str(n)]
    s.write_setting("EsPrintName.INI", lines + ["新規追加", str(len(records) + 1)])


def stored_positions(s, item):
    """(X, Y) of an item in every layout, in layout order."""
    out = []
    for table, prefix in (("EsPrtPosX.DB", "Ｘ座標"), ("EsPrtPosY.db", "Ｙ座標")):
        db = sqlite3.connect(s.path("CARDATA", table))
        out.append([r[0] for r in db.execute(f'SELECT "{prefix}{item}" FROM records ORDER BY rid')])
        db.close()
    return list(zip(*out))


def pdf_words(path):
    """The words of a PDF file as (page, xMin, yMin, text) in points from the page's top-left
    corner, the text read as a person reads it (NFKC)."""
    html = subprocess.run(["pdftotext", "-bbox", path, "-"], capture_output=True, text=True, check=True).stdout
    words, page = [], 0
    for line in html.splitlines():
        if "<page " in line:
            page += 1
        m = re.search(r'<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="[-0-9.]+" yMax="[-0-9.]+">([^<]*)</word>', line)
        if m:
            words.append((page, float(m.group(1)), float(m.group(2)), unicodedata.normalize("NFKC", m.group(3))))
    return words


def new_layout(s, name, paper):
    """Makes a new layout as the manual tells: 編集, 印刷設定, 新規追加 in the print name dialog, OK;
    in the layout editor its name and paper size (mm), then 修正モード for the item boxes. Returns
    the editor, its item panel and the item number label (at 1)."""
    s.menu("編集(E)", "印刷設定")
    names = s.dialog("印刷名")
    # The dialog offers the first layout; 新規追加 is the last entry of its list.
    choice = s.find(role="combo box", within=names)
    s.click(choice)
    s.key("alt+Down")
    s.key("End")
    s.key("Return")
    s.wait_text(choice, "新規追加")
    s.click(s.find(role="push button", name="OK", within=names))
    s.no_dialog("印刷名")
    editor = s.dialog("印刷設定")
    # (Searches keep to a panel of the editor: its preview holds a label for each of its 240 items.)
    top = s.field("印刷名", within=editor).parent
    for field, value in (("印刷名", name), ("印刷サイズＸ", str(paper[0])), ("印刷サイズＹ", str(paper[1]))):
        box = s.field(field, within=top)
        s.click(box)
        s.key("ctrl+a")
        s.type(value)
        s.key("Tab")
        s.wait_text(box, value)
    number = s.find(role="label", description="NO.", within=editor)
    left = number.parent.parent
    s.click(s.find(role="check box", name="修正モード", within=left))
    s.wait_text(number, "1")
    return editor, left, number


def save_printer_set(s):
    """Stores the set 印刷機能修正 shows for the printer (OK there), through the layout editor of
    the first layout, which is then closed with ｷｬﾝｾﾙ."""
    s.menu("編集", "印刷設定")
    chooser = s.dialog("印刷名")
    s.click(s.find(role="push button", name="OK", within=chooser))
    editor = s.dialog("印刷設定")
    s.click(s.find(role="push button", name="印刷機能修正", within=editor))
    tool = s.dialog("印刷機能修正")
    s.click(s.find(role="push button", name="OK(&Y)", within=tool))
    s.no_dialog("印刷機能修正")
    s.click(s.find(role="push button", name="ｷｬﾝｾﾙ", within=editor))
    s.no_dialog("印刷設定")


def next_item(s, number, expected):
    """One step along the editor's item number bar (its right arrow), to item `expected`."""
    x, y, w, h = s.extents(s.find(role="scroll bar", name="NO.", within=number.parent))
    s.click_at(x + w - h // 2 - 1, y + h // 2)
    s.wait_text(number, str(expected))


def place_item(s, editor, panel, item, number, points):
    """Fills the item number `number` shown in the layout editor's item panel: its expression
    (item["expression"]) and its size in points from their lists, and its place (item["x"],
    item["y"], layout units: 379 make 100 mm) typed into Ｘ座標 and Ｙ座標; the preview must then show
    item["text"]."""
    s.pick(s.field(f"項目{number}", within=panel), item["expression"])
    s.pick(s.field(f"サイズ{number}", within=panel), str(points))
    for axis, value in (("Ｘ", item["x"]), ("Ｙ", item["y"])):
        box = s.field(f"{axis}座標{number}", within=panel)
        s.click(box)
        s.key("ctrl+a")
        s.type(str(value))
        s.key("Tab")
        s.wait_text(box, str(value))
        # The place in millimetres beside the box follows, to 0.1 mm.
        tenths = (value * 1000 + 189) // 379
        s.wait_text(s.find(description=f"{axis}座標（mm）", within=panel), f"{tenths // 10}.{tenths % 10}")
    # The preview shows the item as it prints for the current estimate.
    s.find(role="label", name=item["text"], within=editor)


class Ink:
    """The dark pixels of a PDF page rendered at `dpi` (poppler's pdftoppm), for finding where
    something was printed on the paper independently of how a PDF describes its fonts."""

    def __init__(self, pdf, work, dpi=600, page=1):
        root = os.path.join(work, "ink")
        subprocess.run(["pdftoppm", "-r", str(dpi), "-gray", "-f", str(page), "-l", str(page), "-singlefile", pdf, root],
                       check=True)
        with open(root + ".pgm", "rb") as f:
            data = f.read()
        m = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        self.width, self.height = int(m.group(1)), int(m.group(2))
        self.pixels = data[m.end():]
        self.dpi = dpi

    def corner(self, left_mm, top_mm, right_mm, bottom_mm):
        """The top-left corner (mm from the paper's left and top edges) of the ink inside the
        window, or None when the window is blank."""
        px = lambda mm: max(0, int(mm / 25.4 * self.dpi))
        x0, x1 = px(left_mm), min(self.width, px(right_mm))
        first_row, first_col = None, None
        for y in range(px(top_mm), min(self.height, px(bottom_mm))):
            row = self.pixels[y * self.width + x0:y * self.width + x1]
            dark = [i for i, v in enumerate(row) if v < 128]
            if dark:
                first_row = y if first_row is None else first_row
                first_col = dark[0] if first_col is None else min(first_col, dark[0])
        if first_row is None:
            return None
        return (x0 + first_col) / self.dpi * 25.4, first_row / self.dpi * 25.4


def ruled_form(path, lines_mm, paper=(210, 297), dpi=300, thick_mm=0.4):
    """Writes a ruled form image (JPEG) of the paper at `dpi`: a black bar of `thick_mm` starting at
    each of `lines_mm`, given as ("x", mm) for a vertical line or ("y", mm) for a horizontal one.
    Returns the image's size in pixels."""
    width, height = round(paper[0] / 25.4 * dpi), round(paper[1] / 25.4 * dpi)
    px = lambda mm: round(mm / 25.4 * dpi)
    draws = []
    for axis, mm in lines_mm:
        a, b = px(mm), px(mm + thick_mm) - 1
        draws += ["-draw", f"rectangle {a},0 {b},{height - 1}" if axis == "x" else f"rectangle 0,{a} {width - 1},{b}"]
    subprocess.run(["convert", "-size", f"{width}x{height}", "xc:white", "-fill", "black", *draws, "-quality", "95",
                    path], check=True)
    return width, height


def pdf_boxes(path):
    """The words of the first page of a PDF file as (xMin, yMin, xMax, yMax, text) in millimetres
    from the page's top-left corner, the text read as a person reads it (NFKC)."""
    html = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", path, "-"], capture_output=True, text=True,
                          check=True).stdout
    mm = 25.4 / 72
    out = []
    for m in re.finditer(r'<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>',
                         html):
        out.append((float(m.group(1)) * mm, float(m.group(2)) * mm, float(m.group(3)) * mm, float(m.group(4)) * mm,
                    unicodedata.normalize("NFKC", m.group(5))))
    return out


def _gray(path, work, dpi=None):
    """(width, height, pixels) of an image file or of a PDF's first page rendered at `dpi`."""
    root = os.path.join(work, "rules")
    if dpi:
        subprocess.run(["pdftoppm", "-r", str(dpi), "-gray", "-f", "1", "-l", "1", "-singlefile", path, root], check=True)
    else:
        subprocess.run(["convert", path, "-colorspace", "gray", "-depth", "8", root + ".pgm"], check=True)
    with open(root + ".pgm", "rb") as f:
        data = f.read()
    m = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    return int(m.group(1)), int(m.group(2)), data[m.end():]


_DARK = bytes(0x58 if v < 128 else 0x2E for v in range(256))  # dark as "X", light as "."


def ruled_lines(path, work, mm_per_pixel, dpi=None, shortest_mm=6):
    """The ruled lines of an image (or a PDF page at `dpi`): runs of dark pixels at least
    `shortest_mm` long, merged over neighbouring rows or columns. Each is (axis, at, start, end) in
    millimetres: axis "y" for a horizontal line at `at` from the top, "x" for a vertical one; `at`
    is the middle of the line's thickness."""
    width, height, pixels = _gray(path, work, dpi)
    run = re.compile(rb"X{%d,}" % max(2, int(shortest_mm / mm_per_pixel)))
    found = []
    for axis, count, strip in (("y", height, lambda i: pixels[i * width:(i + 1) * width]),
                               ("x", width, lambda i: pixels[i::width])):
        open_runs = {}
        for i in range(count + 1):
            runs = [(m.start(), m.end()) for m in run.finditer(strip(i).translate(_DARK))] if i < count else []
            still = {}
            for a, b in runs:
                key = next((k for k in open_runs if k[0] < b and a < k[1]), None)
                first = open_runs.pop(key) if key else i
                still[(a, b)] = first
            for (a, b), first in open_runs.items():
                found.append((axis, (first + i - 1) / 2 * mm_per_pixel, a * mm_per_pixel, b * mm_per_pixel))
            open_runs = still
    return found
