"""A new dealer follows the manual's first day (the chapter はじめての日) on a new program directory,
step by step as written: the company information asked at the first start, Japan Post's list
imported from the File menu, the first estimate typed (date from the calendar, address from the
postal code, name, body price) and saved, printed on the ready plain-paper estimate, then a layout
made in 印刷設定 and the estimate printed with it. The sheets that come out of the printer queue
carry the customer, the quoted amount and the company name."""

import os
import shutil

from harness import ROOT, RoadFailed, Session, road
from layouts import new_layout, next_item, place_item
from printer import PrinterQueue

COMPANY = "Vendaro Motors"
CUSTOMER = "Yamada Taro"
LAYOUT = "Mitsumorisho"
# What the layout prints, as the manual suggests: the name, the quoted amount, the company name.
ITEMS = [
    {"expression": "氏名", "text": CUSTOMER, "x": 190, "y": 152},
    {"expression": "見積金額", "text": "1650000", "x": 417, "y": 266},
    {"expression": "自社名", "text": COMPANY, "x": 417, "y": 380},
]


@road
def first_day_as_the_manual_tells():
    with Session("first-day-as-the-manual-tells", company=False, env={"VENDARO_TODAY": "2026-12-11"}) as s, \
            PrinterQueue() as queue:
        # 手順 1, 2: the first start asks for the company information.
        shutil.copy(os.path.join(ROOT, "tests", "fixtures", "13TOKYO.CSV"), s.path("KEN_ALL.CSV"))
        s.start(env=queue.env)
        s.wait_main_window()
        s.enter_company(COMPANY)

        # 手順 3: ﾌｧｲﾙ, 郵便番号データ読込, KEN_ALL.CSV, 開く; the count, OK.
        s.menu("ﾌｧｲﾙ(F)", "郵便番号データ読込(Y)...")
        s.open_file_dialog("ＣＳＶファイル", s.path("KEN_ALL.CSV"))
        s.find(role="label", name="郵便番号データを4087件読み込みました。", timeout=60)
        s.key("Return")
        s.no_dialog()

        # 手順 4: ＋, the creation date from the calendar, the postal code and 住所変換, the name,
        # the body price, ✓.
        s.click(s.find(role="push button", name="レコードの挿入"))
        s.click(s.field("作成日"), double=True)
        calendar = s.dialog("日付設定")
        s.click(s.find(role="table cell", name="20", within=calendar))
        s.no_dialog("日付設定")
        s.wait_text(s.field("作成日"), "令和０８年１２月２０日")
        s.click(s.field("郵便番号"))
        s.type("1050014")
        s.click(s.find(role="label", name="住所変換"))
        directory = s.dialog("郵便番号変換")
        s.click(s.find(role="push button", name="OK(&Y)", within=directory))
        s.no_dialog("郵便番号変換")
        s.wait_text(s.field("住所"), "東京都港区芝")
        s.click(s.field("氏名"))
        s.type(CUSTOMER)
        s.click(s.field("車両価格1"))
        s.type("1500000")
        s.key("Return")
        s.wait_text(s.field("見積金額"), lambda text: text.replace(",", "").strip() == "1650000")
        s.click(s.find(role="push button", name="レコードの登録"))
        s.wait_text(s.find(description="件数"), "1")
        s.screenshot("first-estimate")

        # 手順 5: ﾌｧｲﾙ, 見積書（Ａ４普通紙）印刷, the printer, 印刷: the ready layout of a new book.
        s.menu("ﾌｧｲﾙ(F)", "見積書（Ａ４普通紙）印刷")
        queue.print_in_dialog(s, s.dialog())
        s.no_dialog()
        queue.wait_job_pdf()
        printed = queue.sent_text()
        for text in (CUSTOMER.replace(" ", "") + "様", COMPANY.replace(" ", ""), "お見積金額", "1,650,000", "車両本体価格",
                     "1,500,000"):
            if text not in printed:
                raise RoadFailed(f"{text!r} is not on the plain-paper estimate: {printed!r}")

        # 手順 6: 編集, 印刷設定, 新規追加; name, A4, 修正モード, the items; OK(Y); then its print command.
        editor, left, number = new_layout(s, LAYOUT, (210, 297))
        for k, item in enumerate(ITEMS, start=1):
            if k > 1:
                next_item(s, number, k)
            place_item(s, editor, left, item, k, 12)
        s.screenshot("layout")
        s.click(s.find(role="push button", name="OK(&Y)", within=editor))
        s.no_dialog("印刷設定")
        s.menu("ﾌｧｲﾙ(F)", f"{LAYOUT}印刷")
        queue.print_in_dialog(s, s.dialog())
        s.no_dialog()
        queue.wait_job_pdf()
        printed = queue.sent_text()
        for item in ITEMS:
            if "".join(item["text"].split()) not in printed:
                raise RoadFailed(f"{item['text']!r} is not on the printed sheet: {printed!r}")

        if s.quit_program(answer=None) != 0:
            raise RoadFailed("the program ended with an error status")


if __name__ == "__main__":
    first_day_as_the_manual_tells()
