"""A dealer types the postal code as it is written on the customer's card (with a hyphen, or
full-width from the input method), converts it to the address, and types the house number straight
on; a code that is not in the list is said so; 〒 finds the code of an address typed with a kanji
丁目 and a house number."""

import os
import shutil

from harness import ROOT, RoadFailed, Session, road


@road
def convert_a_postal_code_and_type_the_house_number():
    with Session("convert-a-postal-code", width=1366, height=768, env={"VENDARO_TODAY": "2026-12-11"}) as s:
        tokyo = os.path.join(ROOT, "tests", "fixtures", "13TOKYO.CSV")
        s.import_postal(tokyo)
        shutil.copy(tokyo, s.path("KEN_ALL.CSV"))  # beside the program, as the manual says
        s.cli("add", "作成日=令和08年12月10日", "氏名=芝様", "住所=東京都港区芝五丁目１番１号")
        s.start()
        s.wait_main_window()

        # 〒 from the address in the box, typed with a kanji 丁目 and a house number.
        s.wait_text(s.field("住所"), "東京都港区芝五丁目１番１号")
        s.click(s.find(role="label", name="郵便番号変換"))
        directory = s.dialog("郵便番号変換")
        s.screenshot("reverse")
        s.click(s.find(role="push button", name="OK(&Y)", within=directory))
        s.no_dialog("郵便番号変換")
        s.wait_text(s.field("郵便番号"), "1080014")
        s.click(s.find(role="push button", name="レコードの登録"))

        s.click(s.find(role="push button", name="レコードの挿入"))
        # A code not in the list is said so; no address is offered.
        s.click(s.field("郵便番号"))
        s.type("999-9999")
        s.click(s.find(role="label", name="住所変換"))
        s.said("999-9999", "ありません", answer="Return")
        if s.text(s.field("住所")):
            raise RoadFailed(f"an unknown code put {s.text(s.field('住所'))!r} into 住所")

        # The code with its hyphen: the list opens on it, OK puts the town into 住所 and the
        # house number typed next follows it.
        s.click(s.field("郵便番号"))
        s.key("ctrl+a", "BackSpace")
        s.type("105-0014")
        s.click(s.find(role="label", name="住所変換"))
        directory = s.dialog("郵便番号変換")
        s.screenshot("directory")
        s.click(s.find(role="push button", name="OK(&Y)", within=directory))
        s.no_dialog("郵便番号変換")
        address = s.field("住所")
        s.wait_text(address, "東京都港区芝")
        s.wait_focus("住所", lambda f: f.description == "住所")
        s.type("2-3-4")
        s.wait_text(address, "東京都港区芝2-3-4")
        s.screenshot("house-number")
        s.click(s.find(role="push button", name="レコードの登録"))
        s.wait_text(s.find(description="件数"), "2")
        s.quit_program(answer=None)
        got = sorted((r["郵便番号"], r["住所"]) for r in s.dump())
        expected = [("105-0014", "東京都港区芝2-3-4"), ("1080014", "東京都港区芝五丁目１番１号")]
        if got != expected:
            raise RoadFailed(f"the book holds {got!r}, expected {expected!r}")


if __name__ == "__main__":
    convert_a_postal_code_and_type_the_house_number()
