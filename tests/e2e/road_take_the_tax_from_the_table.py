"""A dealer enters one row of the automobile tax table in its window, then takes the tax of that
row for five months into an estimate with the button beside 自動車税: the amount and the months
land on the sheet and the totals follow, as if the amount had been typed. The figures are made up
for the road: the dealer enters the official ones."""

import re

from harness import Session, road, wait_until


@road
def take_the_tax_from_the_table():
    with Session("take-the-tax-from-the-table", env={"VENDARO_TODAY": "2026-12-11"}) as s:
        s.start()
        s.wait_main_window()
        s.resize_main(1580, 1180)  # the whole sheet in view, the tax line and its button too

        # An empty table says how to fill it.
        s.click(s.find(role="push button", name="自動車税を表から選ぶ"))
        s.said("自動車税の表にはまだ何も入っていません。")

        # One row entered in the table window.
        s.menu("編集(E)", "ﾘｽﾄ修正", "自動車税表")
        table = s.dialog("作業リストの修正")
        s.find(name=re.compile("都道府県"), role="label", within=table)
        s.click(s.find(role="push button", name="レコードの挿入", within=table))
        for column, text in enumerate(("Sedan", "1000cc", "12000", "1000")):
            cells = wait_until("the four cells of the new row",
                               lambda: (lambda c: c if len(c) == 4 else None)(s.find_all(role="table cell", within=table)))
            s.click(cells[column], double=True)
            s.type(text)
            s.key("Return")
            s.find(role="table cell", name=text, within=table)
        s.click(s.find(role="push button", name="レコードの登録", within=table))
        s.find(role="table cell", name="Sedan", within=table)
        s.screenshot("tax-table")
        s.click(s.find(role="push button", name="OK", within=table))
        s.no_dialog("作業リストの修正")

        # A new estimate with a sales cost, then the tax of five months from the table.
        s.click(s.find(role="push button", name="レコードの挿入"))
        s.click(s.field("販売費用1"))
        s.type("10000")
        s.key("Tab")
        s.wait_text(s.field("諸費用合計"), "10,000")
        s.click(s.find(role="push button", name="自動車税を表から選ぶ"))
        chooser = s.dialog("自動車税の選択")
        s.pick(s.find(role="combo box", name="月数", within=chooser), "5")
        s.click(s.find(role="table cell", name="5,000", within=chooser))
        s.screenshot("tax-chooser")
        s.click(s.find(role="push button", name="OK", within=chooser))
        s.no_dialog("自動車税の選択")
        s.wait_text(s.field("税金1"), "5,000")
        s.wait_text(s.field("税金月数"), "5")
        s.wait_text(s.field("諸費用合計"), "15,000")
        s.wait_text(s.field("見積金額"), "16,000")  # 15,000 and the consumption tax of 10,000 at 10 %
        s.click(s.find(role="push button", name="レコードの登録"))
        s.wait_text(s.find(description="件数"), "1")
        s.quit_program(answer=None)
        s.stored_estimate({"販売費用1": "10000", "税金1": "5000", "税金月数": "5", "諸費用合計": "15000",
                           "販売合計": "16000", "見積金額": "16000"})


if __name__ == "__main__":
    take_the_tax_from_the_table()
