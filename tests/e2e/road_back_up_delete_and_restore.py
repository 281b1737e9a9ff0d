"""A dealer backs the book up to a CSV file, deletes an estimate, and restores the book from the
backup: each step ends with a message of what it did, the restore asks first, naming how many
estimates the book holds and how many the file holds, and いいえ leaves the book as it is. After
はい the book is as it was backed up, commas and quotes in its values included."""

import os

from harness import RoadFailed, Session, road, wait_until


@road
def back_up_delete_and_restore():
    with Session("back-up-delete-and-restore", env={"VENDARO_TODAY": "2026-12-11"}) as s:
        s.cli("add", "氏名=Aoki", "車両価格1=1000000", "作成日=令和０８年１１月０２日", "走行距離=42,300km",
              "コメント=値引き 50,000円", '備考="特価", 下取りあり')
        s.cli("add", "氏名=Baba", "車両価格1=2500000", "作成日=令和０８年１２月０１日")
        before = s.dump()
        backup = os.path.join(s.work, "backup", "estimates.CSV")
        os.makedirs(os.path.dirname(backup))

        s.start()
        s.wait_main_window()
        count = s.find(description="件数")
        s.wait_text(count, "2")

        s.menu("ﾌｧｲﾙ(F)", "ﾊﾞｯｸｱｯﾌﾟ")
        s.save_file_dialog("ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙの指定", backup)
        s.said("2 件の見積を", "estimates.CSV", "バックアップしました")
        wait_until("the backup file", lambda: os.path.exists(backup) and
                   open(backup, "rb").read().count(b"\r\n") == 3, timeout=20)

        s.click(s.find(role="push button", name="レコードの削除"))
        s.dialog()
        s.key("Return")
        s.wait_text(count, "1")

        # The question names both counts; いいえ deletes nothing.
        s.menu("ﾌｧｲﾙ(F)", "ﾘｽﾄｱ")
        s.open_file_dialog("ﾘｽﾄｱﾌｧｲﾙの指定", backup)
        s.said("見積帳の 1 件", "estimates.CSV の 2 件", answer="n")
        s.wait_text(count, "1")

        s.menu("ﾌｧｲﾙ(F)", "ﾘｽﾄｱ")
        s.open_file_dialog("ﾘｽﾄｱﾌｧｲﾙの指定", backup)
        s.said("見積帳の 1 件", "estimates.CSV の 2 件", answer="y")
        s.said("estimates.CSV から 2 件の見積をリストアしました", "1 件は削除しました")
        s.wait_text(count, "2")
        s.screenshot("restored")
        s.quit_program(answer=None)

        after = s.dump()
        if after != before:
            raise RoadFailed(f"the restored book differs from the one backed up:\n{before}\n{after}")


if __name__ == "__main__":
    back_up_delete_and_restore()
