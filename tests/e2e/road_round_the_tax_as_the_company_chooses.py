"""A dealer's company rounds the consumption tax half up from now on: chosen in the consumption-tax
dialog, it taxes the next quote typed, while a quote made before keeps the truncated tax it was
given, shown and saved alike."""

from harness import Session, road, RoadFailed


@road
def round_the_tax_as_the_company_chooses():
    with Session("round-the-tax-as-the-company-chooses", env={"VENDARO_TODAY": "2026-12-13"}) as s:
        # A quote made while the company truncated: 1,999 yen at 10 % is 199.9 yen, taxed 199.
        s.cli("add", "作成日=令和０８年１１月０２日", "氏名=Old", "車両価格1=1999", "車両価格3=1999",
              "車両消費税3=199", "車両合計=1999", "車両消費税=199", "販売合計=2198", "見積金額=2198")
        s.write_setting("Zei.INI", ["10"])  # as every program before the choice wrote it
        s.start()
        s.wait_main_window()
        s.resize_main(1500, 1150)
        s.wait_text(s.field("氏名"), "Old")

        s.menu("編集(E)", "消費税(Z)")
        tax = s.dialog("消費税")
        rounding = s.find(role="combo box", name="端数処理", within=tax)
        s.wait_text(rounding, "切り捨て")
        s.pick(rounding, "四捨五入")
        s.screenshot("rounding-chosen")
        s.click(s.find(role="push button", name="OK", within=tax))
        s.no_dialog("消費税")
        if s.read_setting("Zei.INI") != ["10", "四捨五入"]:
            raise RoadFailed(f"Zei.INI holds {s.read_setting('Zei.INI')}")

        # The old quote keeps its figures.
        s.wait_text(s.field("車両消費税3"), "199")
        s.wait_text(s.field("見積金額"), "2,198")

        # A new quote is taxed half up: 1,995 yen at 10 % is 199.5 yen, taxed 200.
        s.click(s.find(role="push button", name="レコードの挿入"))
        s.click(s.field("氏名"))
        s.type("New")
        s.click(s.field("車両価格1"))
        s.type("1995")
        s.key("Tab")
        s.wait_text(s.field("車両消費税3"), "200")
        s.wait_text(s.field("見積金額"), "2,195")
        s.screenshot("new-quote")
        s.click(s.find(role="push button", name="レコードの登録"))
        if s.quit_program(answer=None) != 0:
            raise RoadFailed("the program ended with an error status")

        rows = {row["氏名"]: row for row in s.dump()}
        expected = {"Old": {"車両消費税3": "199", "車両消費税": "199", "見積金額": "2198"},
                    "New": {"車両消費税3": "200", "車両消費税": "200", "見積金額": "2195"}}
        for name, fields in expected.items():
            if name not in rows:
                raise RoadFailed(f"no estimate of {name} stored: {sorted(rows)}")
            for field, value in fields.items():
                if rows[name][field] != value:
                    raise RoadFailed(f"{name}: {field} stored as {rows[name][field]!r}, expected {value!r}")


if __name__ == "__main__":
    round_the_tax_as_the_company_chooses()
