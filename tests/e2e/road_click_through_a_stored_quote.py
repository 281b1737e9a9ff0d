"""A dealer looks through a quote the customer already has, made when the consumption tax was
8 %, after the rate was set to 10 %: a click into 車両本体価格 and out again changes nothing, the
quote is not taken for an edit and moving on saves nothing. Changing the price recalculates at
today's rate, and a message names both rates."""

import re

from harness import RoadFailed, Session, road, wait_until

# A quote computed at 8 %: the vehicle at 3,000,000 yen with its tax of 240,000.
QUOTE = {"車両価格1": "3000000", "車両価格3": "3000000", "車両消費税3": "240000", "車両合計": "3000000",
         "車両消費税": "240000", "販売合計": "3240000", "見積金額": "3240000"}


@road
def click_through_a_stored_quote():
    with Session("click-through-a-stored-quote", width=1366, height=768) as s:
        s.write_setting("Zei.INI", ["10"])
        s.cli("add", "作成日=令和０８年１１月０１日", "氏名=Older")
        s.cli("add", "作成日=令和０８年１２月０１日", "氏名=Sato", *(f"{k}={v}" for k, v in QUOTE.items()))
        before = s.dump()
        s.start()
        s.wait_main_window()
        s.wait_text(s.field("氏名"), "Sato")
        post = s.find(role="push button", name="レコードの登録", showing=None)

        # In and out of the price, by a click and by Tab, nothing typed.
        price = s.field("車両価格1")
        s.click(price)
        s.wait_focus("車両本体価格", lambda f: f.description == "車両価格1")
        s.key("Tab")
        s.wait_focus("the box after 車両本体価格", lambda f: f.description != "車両価格1")
        s.click(price)
        s.click(s.field("コメント"))
        s.wait_focus("コメント", lambda f: f.description == "コメント")
        if post.getState().contains(s.atspi.STATE_ENABLED):
            raise RoadFailed("a click through 車両本体価格 took the quote for an edit")
        s.wait_text(s.field("見積金額"), lambda t: t.replace(",", "") == "3240000")
        # Moving on and back saves nothing.
        s.click(s.find(role="push button", name="次のレコード"))
        s.wait_text(s.field("氏名"), "Older")
        s.click(s.find(role="push button", name="前のレコード"))
        s.wait_text(s.field("氏名"), "Sato")

        # A changed price is recalculated at today's rate, and said.
        s.click(price)
        s.key("ctrl+a")
        s.type("3100000")
        s.key("Tab")
        message = s.dialog()
        text = " ".join(s.text(c) for c in s.find_all(role="label", within=message))
        if not (re.search(r"8\s*%", text) and re.search(r"10\s*%", text)):
            raise RoadFailed(f"the message does not name both rates: {text!r}")
        s.screenshot("rates-named")
        s.key("Return")
        s.no_dialog()
        s.wait_text(s.field("車両消費税3"), lambda t: t.replace(",", "") == "310000")
        s.click(post)
        wait_until("the quote saved", lambda: not post.getState().contains(s.atspi.STATE_ENABLED), timeout=15)
        s.quit_program(answer=None)

        after = {r["氏名"]: r for r in s.dump()}
        unchanged = {r["氏名"]: r for r in before}["Older"]
        if after["Older"] != unchanged:
            raise RoadFailed("moving through the book changed the other quote")
        expected = {"車両価格1": "3100000", "車両価格3": "3100000", "車両消費税3": "310000"}
        got = {k: after["Sato"][k] for k in expected}
        if got != expected:
            raise RoadFailed(f"the changed quote holds {got}, expected {expected}")


if __name__ == "__main__":
    click_through_a_stored_quote()
