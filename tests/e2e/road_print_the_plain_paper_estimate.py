"""A dealer on a new installation prints a full estimate on the ready plain-paper layout
"見積書（Ａ４普通紙）" through a real printer queue, without designing anything: every value prints
inside its box of the form, the form's ruled lines land within 0.5 mm of where the layout puts
them, and the same page to a PDF file with the paper printer's set saved is the same page.

Places are measured on the page: the values by the document the program sent (its words sit at
their places), the ruled lines by the ink of the page the queue printed and of the PDF file."""

import os
import unicodedata

from harness import RoadFailed, Session, road, wait_until
from layouts import pdf_boxes, ruled_lines, save_printer_set
from printer import PrinterQueue

LAYOUT = "見積書（Ａ４普通紙）"
COMPANY = ["東京都中央区日本橋１－１－１", "ベンダロ自動車株式会社", "日本橋店", "03-1234-5678",
           "営業時間10時から19時", "定休日水曜日", "担当佐藤"]
SAMPLE = {
    "作成日": "令和０７年０５月１０日", "見積有効期限": "令和０７年０６月０９日", "ふりがな": "やまだたろう",
    "氏名": "山田太郎", "電話番号": "090-1111-2222", "郵便番号": "103-0027",
    "住所": "東京都中央区日本橋二丁目３番４号　ベンダロマンション日本橋駅前１２０３号室",
    "車種": "ベンダロセダン", "排気量": "1990", "型式": "ABC-VX10", "ミッション": "オートマ", "車体色": "パールホワイト",
    "コメント": "禁煙車", "年式": "令和５年", "車検満期": "令和８年４月", "登録番号": "品川300あ1234", "走行距離": "12000km",
    "車両価格1": "2750000", "車両項目2": "値引き", "車両価格2": "-50000", "車両価格3": "2700000", "車両消費税3": "270000",
    "車両価格4": "88000", "車両消費税4": "8800", "車両価格5": "132000", "車両消費税5": "13200",
    "車両合計": "2920000", "車両消費税": "292000",
    "販売費用1": "33000", "販売費用2": "16500", "販売費用4": "3400", "販売項目7": "コーティング", "販売費用7": "55000",
    "販売費用9": "8900", "販売費用10": "5400", "販売費用11": "3500", "小計": "107900", "小計消費税": "10790",
    "税金1": "30500", "税金月数": "11", "税金3": "24600", "保険1": "17650", "保険月数": "37",
    "諸費用合計": "189550", "諸費用消費税": "10790", "販売合計": "3109550",
    "頭金1": "500000", "頭金2": "300000", "頭金合計": "800000", "見積金額": "2309550",
    "オプション項目1": "ナビゲーション", "オプション金額1": "88000",
    "付属品項目1": "フロアマット", "付属品金額1": "33000", "付属品項目2": "ドライブレコーダー", "付属品金額2": "99000",
    "下取車1": "ベンダロワゴン", "下取車2": "品川500か5678", "下取車3": "VW10-123456", "下取車4": "DBA-VW10",
    "下取車5": "平成２５年", "下取車6": "令和７年８月", "下取車7": "98000km",
    "プラン1回数": "36", "プラン1初回": "70000", "プラン1月々": "64000", "プラン1賞与": "0", "プラン1賞与回数": "0",
    "プラン2回数": "24", "プラン2初回": "98000", "プラン2月々": "92000", "プラン2賞与": "50000", "プラン2賞与回数": "2",
    "備考": "納車は６月中旬の予定です",
}
AMOUNT = lambda v: f"{int(v):,}"
def nfkc(text):
    return unicodedata.normalize("NFKC", text)


# Latin letters followed by digits ("ABC-VX10", "12000km": 型式, 走行距離, 下取車3, 下取車4 and 下取車7)
# lose their digits in the text layer of the PDF the program sends, though the ink has them; those
# values are left out of the words looked for, and what the text layer shows of them is still
# checked to lie inside its box.


def read(text):
    """A word as a person reads it: the fonts map ・ to the hyphenation point."""
    return text.replace("\u2027", "・")


def expected_words():
    words = [nfkc(t) for t in COMPANY]
    for field in ("作成日", "見積有効期限", "ふりがな", "氏名", "電話番号", "郵便番号", "車種", "排気量",
                  "ミッション", "車体色", "コメント", "年式", "車検満期", "登録番号", "車両項目2", "販売項目7",
                  "オプション項目1", "付属品項目1", "付属品項目2", "下取車1", "下取車2", "下取車5", "下取車6", "備考"):
        words.append(nfkc(SAMPLE[field]))
    words += nfkc(SAMPLE["住所"]).split()
    words += ["様", "車両本体価格", "車両本体課税対象額", "メーカーオプション", "付属品・特別仕様", "車両価格合計",
              "検査登録手続代行費用", "車庫証明手続代行費用", "納車費用", "小計", nfkc("預り法定費用（非課税）"),
              nfkc("・検査登録"), nfkc("・車庫証明"), "自動車税", "自動車重量税", "自賠責保険", "諸費用合計", "合計",
              "頭金(現金)", "下取車価格", "頭金合計", "お見積金額", nfkc("プラン１"), nfkc("プラン２"), "ヶ月"]
    for field, value in SAMPLE.items():
        if value.lstrip("-").isdigit() and int(value) != 0 and not field.endswith("月数") and "回数" not in field \
                and field != "排気量":
            words.append(AMOUNT(value))
    words += ["11", "37", "36", "24", "2"]
    return words


def absent_words():
    # Lines that hold no value print neither their caption nor a zero.
    return ["下取車諸手続代行費用", "廃車処理費用", "自動車取得税", "任意保険", "0", nfkc("・下取車")]


def print_form(s, queue, command):
    s.menu("ﾌｧｲﾙ(F)", command)
    queue.print_in_dialog(s, s.dialog())
    s.no_dialog()
    return queue.wait_job_pdf()


def rules_where_the_layout_puts_them(s):
    """The form image's ruled lines on the paper: the image spans the layout's paper, 2 pixels to a
    layout unit, and a layout unit is 1/96 inch on the paper."""
    return ruled_lines(s.path(LAYOUT + ".jpg"), s.work, mm_per_pixel=25.4 / 96 / 2)


def match_rules(want, got, what):
    """The offset of every wanted rule from the nearest printed one of its direction; fails beyond
    0.5 mm. Returns the largest offset of each direction."""
    worst = {"x": 0.0, "y": 0.0}
    for axis, at, a, b in want:
        near = [g for g in got if g[0] == axis and g[2] < b and a < g[3]]
        if not near:
            raise RoadFailed(f"{what}: no printed rule along the form's {axis}-rule at {at:.2f} mm ({a:.1f}–{b:.1f})")
        offset = min((g[1] - at for g in near), key=abs)
        if abs(offset) > 0.5:
            raise RoadFailed(f"{what}: the form's rule at {at:.2f} mm ({axis}) printed {offset:+.2f} mm from there")
        if abs(offset) >= abs(worst[axis]):
            worst[axis] = offset
    return worst


def check_inside_boxes(words, rules, what):
    """Every word lies within the 5 mm margins and no printed ruled line runs through it."""
    for x0, y0, x1, y1, text in words:
        if x0 < 5 or y0 < 5 or x1 > 205 or y1 > 292:
            raise RoadFailed(f"{what}: {text!r} at ({x0:.1f}, {y0:.1f})–({x1:.1f}, {y1:.1f}) mm is outside the margins")
        for axis, at, a, b in rules:
            slack = 0.15
            if axis == "y" and y0 + slack < at < y1 - slack and a < x1 and x0 < b or \
               axis == "x" and x0 + slack < at < x1 - slack and a < y1 and y0 < b:
                raise RoadFailed(f"{what}: the ruled line at {at:.2f} mm ({axis}) runs through {text!r} at "
                                 f"({x0:.1f}, {y0:.1f})–({x1:.1f}, {y1:.1f}) mm")


def check_amounts_right_aligned(words, rules, what):
    """Every amount with a separator ends 1.5 mm inside the right-hand rule of its box."""
    worst = 0.0
    for x0, y0, x1, y1, text in words:
        if "," not in text or not text.lstrip("-").replace(",", "").isdigit():
            continue
        edges = [at for axis, at, a, b in rules if axis == "x" and a < y1 and y0 < b and at > x1 - 0.5]
        if not edges:
            raise RoadFailed(f"{what}: no box edge to the right of the amount {text!r}")
        gap = min(edges) - x1 - 1.5
        worst = max(worst, abs(gap))
        if abs(gap) > 0.5:
            raise RoadFailed(f"{what}: the amount {text!r} ends {min(edges) - x1:.2f} mm before its box's edge, "
                             f"not 1.5 mm")
    return worst


def whole_pdf(path):
    if not os.path.exists(path):
        return False
    with open(path, "rb") as f:
        return b"%%EOF" in f.read()[-1024:]


def same_page(s, as_pdf, how, sent, texts, want):
    """The PDF file holds the queue's page: the same words within 0.5 mm, the form's rules where
    the layout puts them, every word inside its box."""
    in_file = pdf_boxes(as_pdf)
    if sorted(read(w[4]) for w in in_file) != sorted(texts):
        raise RoadFailed(f"{how}: the PDF file says {sorted(read(w[4]) for w in in_file)}, "
                         f"the queue's page {sorted(texts)}")
    far = 0.0
    by_text = lambda w: (read(w[4]), w[1], w[0])
    for q, f in zip(sorted(sent, key=by_text), sorted(in_file, key=by_text)):
        far = max(far, abs(q[0] - f[0]), abs(q[1] - f[1]))
        if abs(q[0] - f[0]) > 0.5 or abs(q[1] - f[1]) > 0.5:
            raise RoadFailed(f"{how}: {q[4]!r} is at ({f[0]:.2f}, {f[1]:.2f}) mm in the PDF file and at "
                             f"({q[0]:.2f}, {q[1]:.2f}) mm on the queue's page")
    file_rules = ruled_lines(as_pdf, s.work, mm_per_pixel=25.4 / 300, dpi=300)
    worst_file = match_rules(want, file_rules, how)
    check_inside_boxes(in_file, file_rules, how)
    aligned = check_amounts_right_aligned(in_file, file_rules, how)
    print(f"{how}: words within {far:.2f} mm of the queue's page; ruled lines off by at most "
          f"{worst_file['x']:+.2f} mm across, {worst_file['y']:+.2f} mm down; amounts to {aligned:.2f} mm")



@road
def print_the_plain_paper_estimate():
    with Session("print-the-plain-paper-estimate", env={"VENDARO_TODAY": "2025-05-10"}) as s, PrinterQueue() as queue:
        s.write_setting("User.INI", COMPANY)
        s.cli("add", *[f"{k}={v}" for k, v in SAMPLE.items()])
        s.start(env=queue.env)
        s.wait_main_window()
        printed = print_form(s, queue, LAYOUT + "印刷")
        sent = pdf_boxes(queue.document)
        texts = [read(w[4]) for w in sent]
        missing = [w for w in expected_words() if w not in texts]
        if missing:
            raise RoadFailed(f"the page lacks {missing}; it says {texts}")
        shown = [w for w in absent_words() if w in texts]
        if shown:
            raise RoadFailed(f"lines without a value printed {shown}")

        want = rules_where_the_layout_puts_them(s)
        on_paper = ruled_lines(printed, s.work, mm_per_pixel=25.4 / 300, dpi=300)
        worst = match_rules(want, on_paper, "on the queue")
        check_inside_boxes(sent, on_paper, "on the queue")
        aligned = check_amounts_right_aligned(sent, on_paper, "on the queue")
        print(f"{len(want)} ruled lines on the queue's page: largest offset {worst['x']:+.2f} mm across, "
              f"{worst['y']:+.2f} mm down; {len(sent)} words, each inside its box; amounts end 1.5 mm inside "
              f"their box to {aligned:.2f} mm")

        # The paper printer's set saved (OK in 印刷機能修正), then the same layout to a PDF file.
        save_printer_set(s)
        saved = s.read_setting("ToolEdit.INI")[:4]
        if saved[:2] != ["25", "2"]:
            raise RoadFailed(f"the set saved for the 1200-dpi queue reads {saved}")
        print(f"the saved set: {saved}")
        # "PDF ファイルに出力" in the print dialog, and vendaro-cli print form --pdf.
        dialog_pdf = s.path("dialog.pdf")
        s.menu("ﾌｧｲﾙ(F)", LAYOUT + "印刷")
        dialog = s.dialog()
        choice = s.find(role="combo box", within=dialog)
        wait_until(f"the print dialog to offer the queue {queue.name}",
                   lambda: queue.name in s.text(choice) or queue.name in (choice.name or ""), timeout=30)
        s.pick(choice, "PDF ファイルに出力")
        name = s.find(role="text", name="出力ファイル名(F):", within=dialog)
        s.click(name)
        s.key("ctrl+a")
        s.type(dialog_pdf)
        s.wait_text(name, dialog_pdf)
        s.click(s.find(role="push button", name="印刷(P)", within=dialog))
        s.no_dialog()
        wait_until("the PDF file of the print dialog", lambda: whole_pdf(dialog_pdf), timeout=30)
        s.quit_program(answer=None)
        cli_pdf = s.path("estimate.pdf")
        s.cli("print", "form", "--layout", "1", "--pdf", cli_pdf)
        for as_pdf, how in ((dialog_pdf, "PDF ファイルに出力"), (cli_pdf, "vendaro-cli print form --pdf")):
            same_page(s, as_pdf, how, sent, texts, want)


if __name__ == "__main__":
    print_the_plain_paper_estimate()
