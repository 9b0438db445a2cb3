#!/usr/bin/env python3
"""The Debian package, made once from a built tree (cpack installs, builds nothing):
unpacked into a temporary root, its files at their places with their modes, the
desktop entry valid, the manual page rendered; the unpacked program, started
offscreen with a home of its own, makes the user's program folder from the
shipped files, and a second start keeps what the user changed.

    package_test.py <build folder>
"""
import glob
import os
import pwd
import signal
import sqlite3
import stat
import subprocess
import sys
import tempfile
import time

BUILD = os.path.abspath(sys.argv[1])
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what, flush=True)
    return ok


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


def project_version():
    with open(os.path.join(BUILD, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("CMAKE_PROJECT_VERSION:"):
                return line.split("=", 1)[1].strip()
    return None


def mode(path):
    return stat.S_IMODE(os.lstat(path).st_mode)


SHIPPED = ["dbUpdates.mdb", "Veltralink.mdb", "Quendra.mdb", "RovanConfig.mdb"]
FILES = {
    "usr/lib/veltralink/VeltraLink": 0o755,
    "usr/share/applications/veltralink.desktop": 0o644,
    "usr/share/icons/hicolor/scalable/apps/veltralink.svg": 0o644,
    "usr/share/icons/hicolor/48x48/apps/veltralink.png": 0o644,
    "usr/share/man/man1/veltralink.1.gz": 0o644,
    "usr/share/doc/veltralink/copyright": 0o644,
    "usr/share/doc/veltralink/changelog.gz": 0o644,
    "usr/share/doc/veltralink/examples/veltralink-sales.service": 0o644,
    "usr/share/doc/veltralink/examples/veltralink-sales.timer": 0o644,
    **{"usr/share/veltralink/" + n: 0o644 for n in SHIPPED},
}
# Each user's own, never the package's (they hold the account's password).
PRIVATE = ["Orvanix.mdw", "Installation.ini", "Veltralink.mdb", "Quendra.mdb", "RovanConfig.mdb"]


def check_package(deb, root):
    version = project_version()
    name = os.path.basename(deb)
    arch = run(["dpkg", "--print-architecture"]).stdout.strip()
    check(name == "veltralink_%s_%s.deb" % (version, arch), "package file name " + name)
    fields = run(["dpkg-deb", "-f", deb, "Package", "Version", "Depends"]).stdout
    check("Version: %s\n" % version in fields, "the project's version in the control file:\n" + fields)
    check("libqt6widgets6" in fields and "libsqlite3-0" in fields,
          "the dependencies shlibdeps finds:\n" + fields)
    listing = run(["dpkg-deb", "-c", deb]).stdout.splitlines()
    check(all(" root/root " in l for l in listing), "every file is root's")
    for path, want in FILES.items():
        full = os.path.join(root, path)
        if check(os.path.isfile(full), path + " installed"):
            check(mode(full) == want, "%s mode %o, not %o" % (path, mode(full), want))
    command = os.path.join(root, "usr/bin/veltralink")
    check(os.path.islink(command) and os.readlink(command) == "../lib/veltralink/VeltraLink",
          "usr/bin/veltralink links to the program")
    for folder, dirs, files in os.walk(root):
        for d in dirs:
            check(mode(os.path.join(folder, d)) == 0o755, "folder mode " + os.path.join(folder, d))
        for f in files:
            check(f not in ("Orvanix.mdw", "Installation.ini"), "no workgroup in the package: " + f)
            check(mode(os.path.join(folder, f)) & 0o022 == 0 or os.path.islink(os.path.join(folder, f)),
                  "writable by others: " + f)
    with open(os.path.join(root, "usr/share/icons/hicolor/48x48/apps/veltralink.png"), "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n" and head[16:24] == (48).to_bytes(4, "big") * 2, "a 48x48 PNG icon")

    entry = os.path.join(root, "usr/share/applications/veltralink.desktop")
    r = run(["desktop-file-validate", entry])
    check(r.returncode == 0 and not r.stdout.strip(), "desktop-file-validate: " + r.stdout + r.stderr)
    with open(entry, encoding="utf-8") as f:
        text = f.read()
    check("\nExec=veltralink\n" in text and "\nIcon=veltralink\n" in text, "the entry starts veltralink")

    r = run(["man", "-l", os.path.join(root, "usr/share/man/man1/veltralink.1.gz")],
            env={**os.environ, "MANWIDTH": "80", "MANPAGER": "cat", "PAGER": "cat", "LANG": "C.UTF-8"})
    check(r.returncode == 0 and not r.stderr.strip(), "man -l renders the page: " + r.stderr)
    for word in ("VELTRALINK(1)", "-c", "XDG_DATA_HOME", "ORV_COMM", "Orvanix.mdw", version):
        check(word in r.stdout, "the manual page tells of " + word)


class Program:
    """The unpacked program started offscreen, as an unprivileged user when run as root."""

    def __init__(self, root, tmp):
        self.command = os.path.join(root, "usr/bin/veltralink")
        self.home = os.path.join(tmp, "home")
        runtime = os.path.join(tmp, "runtime")
        os.mkdir(self.home, 0o755)
        os.mkdir(runtime, 0o700)
        self.prefix = []
        if os.geteuid() == 0:
            # The instance lock is the account's: root's may be another program's.
            nobody = pwd.getpwnam("nobody")
            for d in (self.home, runtime):
                os.chown(d, nobody.pw_uid, nobody.pw_gid)
            self.prefix = ["setpriv", "--reuid=%d" % nobody.pw_uid, "--regid=%d" % nobody.pw_gid, "--clear-groups"]
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home, "LANG": "C.UTF-8",
                    "QT_QPA_PLATFORM": "offscreen", "XDG_RUNTIME_DIR": runtime}
        self.folder = os.path.join(self.home, ".local/share/VeltraLink")
        self.log = os.path.join(tmp, "program.log")

    def start_and_end(self):
        """Starts the program, waits for its main window's database, ends it."""
        up = os.path.join(self.folder, "Veltralink.ldb")
        if os.path.exists(up):
            os.remove(up)  # the lock file an earlier start left: made again when the database opens
        with open(self.log, "ab") as log:
            p = subprocess.Popen(self.prefix + [self.command], env=self.env, cwd=self.home, stdout=log,
                                 stderr=subprocess.STDOUT)
            deadline = time.monotonic() + 90
            while time.monotonic() < deadline and p.poll() is None and not os.path.exists(up):
                time.sleep(0.2)
            time.sleep(1)
            running = p.poll() is None
            if running:
                p.send_signal(signal.SIGTERM)
            try:
                p.wait(30)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        with open(self.log, encoding="utf-8", errors="replace") as f:
            output = f.read()
        names = os.listdir(self.folder) if os.path.isdir(self.folder) else []
        faults = [f for f in names if f.lower().endswith("error.log") or f == "!error!.log"]
        check(not faults, "no fault logged: %s" % faults)
        return (check(running and os.path.exists(up), "the program starts and opens its database:\n" + output)
                and check(p.returncode == -signal.SIGTERM, "ended by the signal, not %s:\n%s" % (p.returncode, output)))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def check_program(program):
    if not program.start_and_end():
        return
    folder = program.folder
    check(mode(folder) == 0o700, "the program folder's mode %o" % mode(folder))
    for name in PRIVATE:
        path = os.path.join(folder, name)
        if check(os.path.isfile(path), name + " in the program folder"):
            check(mode(path) == 0o600, "%s mode %o" % (name, mode(path)))
    check(not os.path.exists(os.path.join(folder, "dbUpdates.mdb")), "the schema updates stay where installed")
    config = read(os.path.join(folder, "Installation.ini"))
    check(b"UserName=Orvanix Services\n" in config and len(config.split(b"Password=")[-1].strip()) >= 32,
          "the user's own account")
    workgroup = read(os.path.join(folder, "Orvanix.mdw"))

    # The user's work, then a second start.
    settings = os.path.join(folder, "VeltraLink.cfg")
    with open(settings, "wb") as f:
        f.write(b"exitconfirmation = true\r\n")
    database = os.path.join(folder, "Veltralink.mdb")
    with sqlite3.connect(database) as db:
        db.execute("CREATE TABLE KeptByUser (Note TEXT)")
        db.execute("INSERT INTO KeptByUser VALUES ('mine')")
    db.close()
    os.remove(os.path.join(folder, "Quendra.mdb"))
    if not program.start_and_end():
        return
    check(read(settings) == b"exitconfirmation = true\r\n", "the settings file is kept")
    with sqlite3.connect(database) as db:
        rows = db.execute("SELECT Note FROM KeptByUser").fetchall()
    db.close()
    check(rows == [("mine",)], "the database is kept")
    check(read(os.path.join(folder, "Installation.ini")) == config and read(os.path.join(folder, "Orvanix.mdw"))
          == workgroup, "the account is kept")
    quendra = os.path.join(folder, "Quendra.mdb")
    check(os.path.isfile(quendra) and mode(quendra) == 0o600, "a removed database comes back")

    # The command without a window, as a timer starts it: no display at all.
    env = {k: v for k, v in program.env.items() if k != "QT_QPA_PLATFORM"}
    done = subprocess.run(program.prefix + [program.command, "run", "--help"], env=env, cwd=program.home,
                          capture_output=True, timeout=60)
    check(done.returncode == 0 and b"--registers" in done.stdout, "veltralink run --help: %d\n%s" %
          (done.returncode, (done.stdout + done.stderr).decode("utf-8", "replace")))


def main():
    with tempfile.TemporaryDirectory(prefix="veltralink-package-") as tmp:
        os.chmod(tmp, 0o755)
        r = run(["cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", os.path.join(tmp, "made")],
                cwd=BUILD)
        debs = glob.glob(os.path.join(tmp, "made", "*.deb"))
        if r.returncode != 0 or len(debs) != 1:
            print(r.stdout, r.stderr)
            return 1
        root = os.path.join(tmp, "root")
        r = run(["dpkg-deb", "-x", debs[0], root])
        if r.returncode != 0:
            print(r.stderr)
            return 1
        check_package(debs[0], root)
        check_program(Program(root, tmp))
    print("%d failed" % len(failures) if failures else "package: all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
