"""A dealer types the customer's name through the Japanese input method, then the price: the name
box switches the input method on by itself, the amount box takes the digits as they are typed
(no composition, Tab moves on), and a name deleted and typed again gets its own reading."""

from harness import RoadFailed, Session, as_unprivileged_user, road, wait_until


@road
def type_a_name_then_figures_through_the_input_method():
    with Session("type-a-name-then-figures", width=1366, height=768, ime=True) as s:
        s.start()
        s.wait_main_window()
        s.click(s.find(role="push button", name="レコードの挿入"))
        name = s.field("氏名")
        s.click(name)
        # The name box switches the input method on; the dealer does not.
        wait_until("the input method on in 氏名", lambda: s.ime_state() == "2", timeout=15)
        s.type("yamada")
        s.key("space")
        s.key("Return")  # the input method commits 山田
        s.wait_text(name, "山田")

        price = s.field("車両価格1")
        s.click(price)
        # The amount box takes no composition: the digits go straight in, Tab leaves the box.
        s.wait_focus("車両本体価格", lambda f: f.description == "車両価格1")
        s.type("1850000")
        s.wait_text(price, lambda t: t.replace(",", "") == "1850000")
        s.key("Tab")
        s.wait_focus("the box after 車両本体価格", lambda f: f.description != "車両価格1")
        s.screenshot("figures")

        # The name deleted and typed again: its reading starts afresh.
        s.click(name)
        wait_until("the input method on again in 氏名", lambda: s.ime_state() == "2", timeout=15)
        s.wait_text(s.field("ふりがな"), "やまだ")
        s.key("ctrl+a", "BackSpace")
        s.wait_text(name, "")
        s.type("suzuki")
        s.key("space")
        s.key("Return")
        # Whichever writing the dictionary offers first (鈴木, スズキ): the reading is its own.
        retyped = s.wait_text(name, lambda t: t in ("鈴木", "スズキ"))
        s.wait_text(s.field("ふりがな"), "すずき")
        s.screenshot("retyped")
        s.click(s.find(role="push button", name="レコードの登録"))
        s.wait_text(s.find(description="件数"), "1")
        s.quit_program(answer=None)
        rows = s.dump()
        got = [(r["氏名"], r["ふりがな"], r["車両価格1"]) for r in rows]
        if got != [(retyped, "すずき", "1850000")]:
            raise RoadFailed(f"expected {retyped} read すずき at 1850000, the book holds {got!r}")


if __name__ == "__main__":
    as_unprivileged_user()
    type_a_name_then_figures_through_the_input_method()
