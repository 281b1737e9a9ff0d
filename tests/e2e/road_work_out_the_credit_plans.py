"""A dealer works out two credit plans for a quote: the credit dialog opens on the quoted amount,
the rate and the plans chosen show their payments, and OK puts both plans into the estimate,
which is saved with them."""

import re

from harness import Session, road, RoadFailed


@road
def work_out_the_credit_plans():
    with Session("work-out-the-credit-plans", env={"VENDARO_TODAY": "2026-12-13"}) as s:
        s.cli("add", "作成日=令和０８年１２月１３日", "氏名=Kato", "車両価格1=1000000", "見積金額=1000000")
        s.start()
        s.wait_main_window()
        s.resize_main(1500, 1150)
        s.wait_text(s.field("氏名"), "Kato")

        s.menu("編集(E)", "ﾘｽﾄ修正(E)", "クレジット")
        credit = s.dialog("クレジット")
        s.wait_text(s.find(name="元金", within=credit), "1,000,000")
        rate = s.find(name="実質年率", within=credit)
        s.click(rate)
        s.key("ctrl+a")
        s.type("3.9")
        # Plan 1: 24 payments, 300,000 yen of it by two bonuses a year.
        s.pick(s.find(name="プラン１の支払回数", within=credit), "24")
        s.pick(s.find(name="プラン１のボーナス払い", within=credit), "年2回")
        s.click(s.find(name="プラン１のボーナス払い分", within=credit))
        s.type("300000")
        # Plan 2: 36 payments without bonuses.
        s.pick(s.find(name="プラン２の支払回数", within=credit), "36")
        s.pick(s.find(name="プラン２のボーナス払い", within=credit), "なし")
        # Each plan shows its payments as it is chosen (labels are read without their blanks).
        s.find(role="label", name=re.compile("初回30,375円月々30,366円×23回ボーナス78,691円×4回"), within=credit)
        s.find(role="label", name=re.compile("分割支払金合計1,043,557円分割手数料43,557円"), within=credit)
        s.find(role="label", name=re.compile("初回29,497円月々29,479円×35回分割支払金合計1,061,262円"), within=credit)
        s.screenshot("credit-plans")
        s.click(s.find(role="push button", name="OK", within=credit))
        s.no_dialog("クレジット")

        shown = {"プラン1初回": "30,375", "プラン1月々": "30,366", "プラン1賞与": "78,691",
                 "プラン2初回": "29,497", "プラン2月々": "29,479", "プラン2賞与": ""}
        for field, text in shown.items():
            s.wait_text(s.field(field), text)
        s.wait_text(s.field("プラン1回数"), "24")
        s.wait_text(s.field("プラン1賞与回数"), "2")
        s.wait_text(s.field("プラン2回数"), "36")
        s.screenshot("plans-on-the-sheet")
        s.click(s.find(role="push button", name="レコードの登録"))
        if s.quit_program(answer=None) != 0:
            raise RoadFailed("the program ended with an error status")

        s.stored_estimate({"見積金額": "1000000", "プラン1回数": "24", "プラン1初回": "30375", "プラン1月々": "30366",
                           "プラン1賞与": "78691", "プラン1賞与回数": "2", "プラン2回数": "36",
                           "プラン2初回": "29497", "プラン2月々": "29479", "プラン2賞与": "", "プラン2賞与回数": ""})


if __name__ == "__main__":
    work_out_the_credit_plans()
