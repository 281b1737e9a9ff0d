"""A dealer on a 1366 x 768 screen types a price and a discount, and reads the figures as the
customer will: grouped in threes on the sheet and in the list, while the box being typed in shows
the plain figure. A minus figure is asked about before it is taken. The list shows the columns of
the display pattern in its order, titled by the sheet's captions. What is stored is plain digits."""

from harness import Session, road, RoadFailed


@road
def see_the_figures_as_a_customer():
    with Session("see-the-figures-as-a-customer", width=1366, height=768, env={"VENDARO_TODAY": "2026-12-11"}) as s:
        # The list shows the quote, the price and the name, in that order.
        s.write_setting("EsDsplay.INI", ["", " 70,見積金額", " 18,車両価格1", "  4,氏名", ""])
        s.start()  # a new installation: the rate is 10 %
        s.wait_main_window()
        s.click(s.find(role="push button", name="レコードの挿入"))

        created = s.field("作成日")
        s.click(created)
        s.type("2026/12/20")
        s.key("Tab")
        s.wait_text(created, "令和０８年１２月２０日")
        s.click(s.field("氏名"))
        s.type("Kato")

        price = s.field("車両価格1")
        s.click(price)
        s.type("1850490")
        s.wait_text(price, "1850490")  # typed plainly
        s.key("Tab")
        s.wait_text(price, "1,850,490")
        quote = s.field("見積金額")
        s.wait_text(quote, "2,035,539")  # 1,850,490 and its tax of 185,049

        # A minus figure is asked about; はい takes it.
        line = s.field("車両価格2")
        s.click(line)
        s.key("minus")  # xdotool would take "-350" for an option of its own
        s.type("350")
        s.key("Tab")
        s.said("-350 円はマイナスの金額です。よろしいですか？", answer="y")
        s.wait_text(line, "-350")
        s.wait_text(quote, "2,035,154")
        s.screenshot("sheet")

        s.click(s.find(role="push button", name="レコードの登録"))
        s.wait_text(s.find(description="件数"), "1")

        s.click(s.find(role="page tab", name="一覧"))
        grid = s.find(role="table")
        titles = ["お見積金額", "車両本体価格", "氏名"]
        headers = [s.find(role="table column header", name=t, within=grid) for t in titles]
        lefts = [s.extents(h)[0] for h in headers]
        if lefts != sorted(lefts):
            raise RoadFailed(f"the columns {titles} stand at {lefts}, not in the order of the pattern")
        s.find(role="table cell", name="2,035,154", within=grid)
        s.find(role="table cell", name="1,850,490", within=grid)
        s.screenshot("list")

        if s.quit_program(answer=None) != 0:
            raise RoadFailed("the program ended with an error status")
        s.stored_estimate({"氏名": "Kato", "車両価格1": "1850490", "車両価格2": "-350", "車両価格3": "1850140",
                           "車両消費税3": "185014", "見積金額": "2035154"})


if __name__ == "__main__":
    see_the_figures_as_a_customer()
