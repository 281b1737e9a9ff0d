"""A dealer finds a customer the way the customer said it: a telephone number without its hyphens
finds it stored with hyphens or full-width digits, a name typed in hiragana finds it stored in
katakana, half-width included, and F3 goes on the same way. Unticking "かな・幅・記号を区別しない"
gives the exact find."""

from harness import RoadFailed, Session, as_unprivileged_user, road

CUSTOMERS = (
    ("ﾔﾏﾀﾞ ﾊﾅｺ", "045-987-6543", "令和０８年１２月０１日"),
    ("佐藤一郎", "０４５ー９８７ー６５４３", "令和０８年１２月０２日"),
    ("ヤマダ　タロウ", "03-1111-2222", "令和０８年１２月０３日"),
    ("鈴木", "06-5555-0000", "令和０８年１２月０４日"),
)


def open_find(s, field):
    s.click(s.find(role="push button", name="検索"))
    find = s.dialog("検索")
    s.pick(s.find(role="combo box", name="検索項目", within=find), field)
    return find


@road
def find_as_a_person_reads():
    with Session("find-as-a-person-reads", env={"VENDARO_TODAY": "2026-12-11"}, ime=True) as s:
        for name, phone, created in CUSTOMERS:
            s.cli("add", f"氏名={name}", f"電話番号={phone}", f"作成日={created}")
        s.start()
        s.wait_main_window()
        s.wait_text(s.find(description="件数"), "4")

        # The number as the customer says it, without hyphens: both ways it is stored are found.
        find = open_find(s, "電話番号")
        s.find(role="check box", name="かな・幅・記号を区別しない", within=find)  # ticked from the start
        s.click(s.find(role="combo box", name="検索内容", within=find))
        s.type("0459876543")
        s.screenshot("find-as-read")
        s.key("Return")
        s.no_dialog("検索")
        found = {s.text(s.field("氏名"))}
        s.wait_text(s.field("電話番号"), lambda t: t in ("045-987-6543", "０４５ー９８７ー６５４３"))
        s.key("F3")
        s.wait_text(s.field("氏名"), lambda t: t not in found and t in ("ﾔﾏﾀﾞ ﾊﾅｺ", "佐藤一郎"))
        found.add(s.text(s.field("氏名")))
        s.key("F3")
        s.said("電話番号 の 0459876543は、見つかりませんでした。")

        # A name typed in hiragana through the input method finds it in katakana, half-width too.
        find = open_find(s, "氏名")
        edit = s.find(role="combo box", name="検索内容", within=find)
        s.click(edit)
        s.key("ctrl+a", "BackSpace")
        s.ime_on()
        s.type("yamada")
        s.key("Return")  # the input method commits the hiragana as it stands
        s.ime_off()
        s.wait_text(edit, "やまだ")
        s.key("Return")
        s.no_dialog("検索")
        yamadas = ("ﾔﾏﾀﾞ ﾊﾅｺ", "ヤマダ　タロウ")
        s.wait_text(s.field("氏名"), lambda t: t in yamadas)
        first = s.text(s.field("氏名"))
        s.key("F3")
        s.wait_text(s.field("氏名"), lambda t: t in yamadas and t != first)
        s.key("shift+F3")
        s.wait_text(s.field("氏名"), first)

        # Unticked, the find is exact: やまだ is in no name as it is stored.
        find = open_find(s, "氏名")
        box = s.find(role="check box", name="かな・幅・記号を区別しない", within=find)
        s.click(box)
        s.click(s.find(role="push button", name="OK", within=find))
        s.no_dialog("検索")
        s.said("氏名 の やまだは、見つかりませんでした。")
        s.quit_program(answer=None)


if __name__ == "__main__":
    as_unprivileged_user()
    find_as_a_person_reads()
