"""The dealer leaves the program open at night and the scheduled backup runs: it writes every
estimate saved, not the one still being typed, and the program goes on as before; a command that
writes is still refused while the program is open."""

import os
import subprocess

from harness import Session, build_dir, road, RoadFailed


def _cli(s, *args):
    return subprocess.run([os.path.join(build_dir(), "src", "vendaro-cli"), *args], cwd=s.program, env=s.env,
                          capture_output=True, timeout=60)


@road
def back_up_at_night_with_the_program_open():
    with Session("back-up-at-night-with-the-program-open") as s:
        s.cli("add", "作成日=令和０８年１２月０１日", "氏名=Sato")
        s.start()
        s.wait_main_window()
        # One estimate saved in the window, another typed and not yet saved.
        s.click(s.find(role="push button", name="レコードの挿入"))
        s.click(s.field("氏名"))
        s.type("Kato")
        s.click(s.find(role="push button", name="レコードの登録"))
        s.wait_text(s.find(description="件数"), "2")
        s.click(s.find(role="push button", name="レコードの挿入"))
        s.click(s.field("氏名"))
        s.type("Unsaved")

        backup = _cli(s, "backup", "nightly")
        if backup.returncode != 0:
            raise RoadFailed(f"the backup failed ({backup.returncode}): {backup.stderr.decode(errors='replace')}")
        with open(s.path("nightly.CSV"), "rb") as f:
            lines = f.read().decode("cp932").split("\r\n")
        names = sorted(line.split(",")[3] for line in lines[1:] if line)
        if names != ["Kato", "Sato"]:
            raise RoadFailed(f"the backup holds {names}, expected the two saved estimates")
        if sorted(r["氏名"] for r in s.dump()) != ["Kato", "Sato"]:
            raise RoadFailed("the dump does not show the two saved estimates")

        add = _cli(s, "add", "氏名=Night")
        said = add.stderr.decode(errors="replace") + add.stdout.decode(errors="replace")
        if add.returncode == 0 or "は他のプログラムが使用中です" not in said:
            raise RoadFailed(f"a writer was not refused while the program is open ({add.returncode}): {said!r}")

        # The program goes on: the estimate being typed is saved.
        s.click(s.find(role="push button", name="レコードの登録"))
        s.wait_text(s.find(description="件数"), "3")
        if s.quit_program(answer=None) != 0:
            raise RoadFailed("the program ended with an error status")
        if sorted(r["氏名"] for r in s.dump()) != ["Kato", "Sato", "Unsaved"]:
            raise RoadFailed(f"the book holds {[r['氏名'] for r in s.dump()]}")


if __name__ == "__main__":
    back_up_at_night_with_the_program_open()
