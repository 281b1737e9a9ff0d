"""A PostgreSQL server of the road's own, for roads on a shared book: started by
tools/pg-server.sh in a scratch directory (its socket there, no network), stopped and removed at
the end.

    with BookServer() as server:
        session = Session("...", env={"VENDARO_CARDATA": server.uri})
"""

import os
import shutil
import subprocess
import tempfile

from harness import ROOT, RoadFailed

SCRIPT = os.path.join(ROOT, "tools", "pg-server.sh")


class BookServer:
    def __init__(self, database="book"):
        self.work = tempfile.mkdtemp(prefix="vendaro-pg-")
        os.chmod(self.work, 0o755)  # the server runs as its own user
        self.host = os.path.join(self.work, "server")
        self.uri = f"postgresql:///{database}?host={self.host}&user=postgres"
        self.database = database

    def __enter__(self):
        r = subprocess.run([SCRIPT, "start", self.host], capture_output=True, text=True, timeout=180)
        if r.returncode != 0:
            shutil.rmtree(self.work, ignore_errors=True)
            raise RoadFailed(f"the PostgreSQL server did not start: {r.stderr}")
        r = subprocess.run(["psql", "-q", f"postgresql:///postgres?host={self.host}&user=postgres",
                            "-c", f"CREATE DATABASE {self.database}"], capture_output=True, text=True, timeout=60)
        if r.returncode != 0:
            self.__exit__(None, None, None)
            raise RoadFailed(f"the book's database was not made: {r.stderr}")
        return self

    def restart(self):
        """Restarts the server: every connection to it is cut."""
        self._tool("restart")

    def freeze(self):
        """Stops the server's processes where they are (SIGSTOP), as a hung machine would."""
        self._tool("freeze")

    def thaw(self):
        """Lets them go on (SIGCONT)."""
        self._tool("thaw")

    def _tool(self, command):
        r = subprocess.run([SCRIPT, command, self.host], capture_output=True, text=True, timeout=180)
        if r.returncode != 0:
            raise RoadFailed(f"pg-server {command}: {r.stderr}")

    def __exit__(self, kind, value, tb):
        subprocess.run([SCRIPT, "thaw", self.host], capture_output=True, timeout=60)
        subprocess.run([SCRIPT, "stop", self.host], capture_output=True, timeout=120)
        shutil.rmtree(self.work, ignore_errors=True)
        return False


def start_two_seats(s):
    """Starts the program of this seat and of a second one (another PC) on the session's book,
    each window made large enough to show the whole sheet. Returns the two processes, the
    second one addressed."""
    first = s.start()
    s.wait_main_window()
    s.resize_main(1500, 1100)
    program_b, env_b = s.seat("b")
    second = s.start(program=program_b, env=env_b)
    s.wait_main_window()
    s.resize_main(1500, 1100)
    return first, second


def type_estimate(s, day, name):
    """Inserts an estimate with a creation date of this December from the calendar and a name,
    not saved yet."""
    s.click(s.find(role="push button", name="レコードの挿入"))
    created = s.field("作成日")
    s.click(created, double=True)
    calendar = s.dialog("日付設定")
    s.click(s.find(role="table cell", name=str(day), within=calendar))
    s.no_dialog("日付設定")
    s.wait_text(created, f"令和０８年１２月{str(day).translate(str.maketrans('0123456789', '０１２３４５６７８９'))}日")
    s.click(s.field("氏名"))
    s.type(name)
