#!/usr/bin/env python3
"""End-to-end checks of the teacher's panel by keyboard and of the voice, on the built
rifrazione in its own Xvfb (the X session, the program and the judging of screenshots
are run_e2e.py's).

- The keyboard's ring: Tab, Shift+Tab, Enter and Space typed with xdotool give, at
  each step, the picture rifrazione-snapshot renders for the tab, shift-tab, enter and
  space tokens, panel and ring included: the ring moves over the controls, Enter and
  Space press the control in it as a tap does, Nascondi folds the panel and the handle
  brings it back; Enter without the ring changes nothing.
- The voice, against a speech service of the test's own: a Unix socket answering the
  Speech Synthesis Interface Protocol as speech-dispatcher does (SET, SPEAK and its text
  ended by a lone dot, CANCEL, QUIT), which libspeechd finds through SPEECHD_ADDRESS.
  With --voice the start state is said once; a burst of keys is said once, the state
  the snapshot tool gives for the same keys (its --state Words line); crossing the
  critical angle says "riflessione totale" at once, ahead (important priority), the
  state after it; Esc cancels and ends with code 0. Voce pressed by keyboard turns the
  voice on and says the state. Without a service to reach (nothing listening, the
  service's start failing) the program runs as ever, its picture the snapshot tool's,
  and ends with code 0.
"""
import argparse
import os
import signal
import socket
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_e2e as e2e  # noqa: E402

SAY_WAIT = 5.0  # seconds a check waits for the service to be told something


class SpeechService:
    """A speech-dispatcher of the test's own on a Unix socket: each command it takes
    noted as a line (the text of a SPEAK as "say TEXT"), each answered as the real one
    answers."""

    def __init__(self, path):
        self.path = path
        self.heard = []
        self.lock = threading.Condition()
        if os.path.exists(path):
            os.unlink(path)
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(path)
        self.listener.listen(4)
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def close(self):
        try:
            self.listener.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.listener.close()
        self.thread.join(5)
        if os.path.exists(self.path):
            os.unlink(self.path)

    def note(self, what):
        with self.lock:
            self.heard.append(what)
            self.lock.notify_all()

    def serve(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self.talk, args=(client,), daemon=True).start()

    def talk(self, client):
        data, speaking, text, spoken = b"", False, [], 0
        with client:
            while True:
                while b"\r\n" not in data:
                    piece = client.recv(4096)
                    if not piece:
                        return
                    data += piece
                line, data = data.split(b"\r\n", 1)
                line = line.decode("utf-8", errors="replace")
                if speaking:
                    if line == ".":
                        speaking = False
                        spoken += 1
                        self.note("say " + "\n".join(text))
                        client.sendall(f"225-{spoken}\r\n225 OK MESSAGE QUEUED\r\n".encode())
                    else:
                        text.append(line[1:] if line.startswith("..") else line)
                    continue
                command = line.upper()
                if command.startswith("SET SELF CLIENT_NAME "):
                    reply = "208 OK CLIENT NAME SET"
                elif command.startswith("SET SELF "):
                    name, _, value = line[9:].partition(" ")
                    self.note(f"{name.upper()} {value}")
                    reply = "203 OK SET"
                elif command == "SPEAK":
                    speaking, text = True, []
                    reply = "230 OK RECEIVING DATA"
                elif command == "CANCEL SELF":
                    self.note("cancel")
                    reply = "210 OK CANCELED"
                elif command == "QUIT":
                    client.sendall(b"231 HAPPY HACKING\r\n")
                    return
                else:
                    self.note("? " + line)
                    reply = "300 ERR UNKNOWN COMMAND"
                client.sendall((reply + "\r\n").encode())

    def said(self):
        with self.lock:
            return [h[4:] for h in self.heard if h.startswith("say ")]

    def wait_until(self, test, timeout=SAY_WAIT):
        """What it heard, once test(heard) holds or the time ran out."""
        deadline = time.monotonic() + timeout
        with self.lock:
            while not test(self.heard) and time.monotonic() < deadline:
                self.lock.wait(max(0.0, deadline - time.monotonic()))
            return list(self.heard)


def state_words(args, keys):
    """The state in words the snapshot tool gives after these tokens (--state Words)."""
    rc, out, err = e2e.run([args.snapshot, "--state", "--out", "/dev/null"] + keys, dict(os.environ), timeout=60)
    if rc != 0:
        raise RuntimeError(f"rifrazione-snapshot --state {' '.join(keys)} failed ({rc}): {err}")
    for line in out.decode().splitlines():
        if line.startswith("Words="):
            return line[len('Words="'):-1]
    raise RuntimeError("rifrazione-snapshot --state printed no Words line")


def ring_scenario(x, args, report, work_dir):
    """The panel by keyboard, each step against the snapshot tool's picture."""
    prog = e2e.start_program(x, args, report, work_dir, "ring", panel=True)
    if prog is None:
        return
    steps = [
        ("Enter and Space without the ring: nothing", ["Return", "space"], ["enter", "space"]),
        ("three Tabs: the ring on the third control", ["Tab"] * 3, ["tab*3"]),
        ("Enter: its medium chosen, as a tap chooses it", ["Return"], ["enter"]),
        ("Shift+Tab: back to the second", ["shift+Tab"], ["shift-tab"]),
        ("Space: its medium chosen", ["space"], ["space"]),
        ("the arrows keep their meaning with the ring", ["Left"] * 5, ["left*5"]),
        ("Tabs on to the board's N, and Enter", ["Tab"] * 6 + ["Return"], ["tab*6", "enter"]),
        ("Shift+Tab back past the first, round to Nascondi", ["shift+Tab"] * 8, ["shift-tab*8"]),
        ("Enter on Nascondi: the panel folded, the ring on its handle", ["Return"], ["enter"]),
        ("Enter on the handle: the panel back, the ring on Nascondi", ["Return"], ["enter"]),
    ]
    tokens = []
    for n, (what, keys, more) in enumerate(steps):
        x.keys(keys, 30)
        tokens += more
        time.sleep(e2e.PROMPT_SECONDS)
        shot = x.screenshot()
        e2e.save(shot, args, f"70-ring-{n:02d}")
        e2e.check_picture(report, f"the panel by keyboard, {what}", shot, args, work_dir, tokens, panel="on")
    x.keys(["Escape"], 20)
    code, _, _ = prog.finish()
    report.check("Esc ends the program after the ring", code == 0, "exit code 0 within 5 s", e2e.exit_text(code))


def voice_env(x, address):
    """The X session's environment, the speech service at `address`, never a real one
    started by the test (the start command fails)."""
    return dict(x.env, SPEECHD_ADDRESS=f"unix_socket:{address}", SPEECHD_CMD="/bin/false")


def voice_scenario(x, args, report, work_dir):
    """--voice against the test's own service: what is said, and when."""
    service = SpeechService(os.path.join(work_dir, "speechd.sock"))
    try:
        env = voice_env(x, service.path)
        prog = e2e.start_program(x, args, report, work_dir, "voice", ["--voice"], env=env)
        if prog is None:
            return
        start = state_words(args, [])
        heard = service.wait_until(lambda h: "say " + start in h)
        report.check("--voice: the start state said once it settles", service.said() == [start],
                     f"said {[start]!r}", f"heard {heard!r}")

        x.keys(["Left"] * 30, 20)
        after30 = state_words(args, ["left*30"])
        heard = service.wait_until(lambda h: "say " + after30 in h)
        time.sleep(1.0)  # anything more it would say comes within the settle time
        report.check("30 Left keys: the state they end in said once, none of the states on the way",
                     service.said() == [start, after30], f"said {[start, after30]!r}", f"heard {service.said()!r}")

        x.keys(["Left"] * 20, 20)
        after50 = state_words(args, ["left*50"])
        heard = service.wait_until(lambda h: "say " + after50 in h)
        at = heard.index("say riflessione totale") if "say riflessione totale" in heard else -1
        report.check("across the critical angle: riflessione totale said at once, ahead of the state",
                     at > 0 and heard[at - 1] == "PRIORITY IMPORTANT" and heard[at - 2] == "cancel"
                     and service.said()[2:] == ["riflessione totale", after50],
                     f"cancel, PRIORITY IMPORTANT, riflessione totale, then {after50!r}", f"heard {heard!r}")
        shot = x.screenshot()
        e2e.save(shot, args, "80-voice")
        e2e.check_picture(report, "with the voice on", shot, args, work_dir, ["left*50"])
        x.keys(["Escape"], 20)
        code, _, err = prog.finish()
        heard = service.wait_until(lambda h: h[-1:] == ["cancel"], 2.0)
        report.check("Esc with the voice on: what it says cancelled, exit code 0",
                     code == 0 and heard[-1:] == ["cancel"], "exit code 0, cancel last",
                     f"{e2e.exit_text(code)}, heard last {heard[-3:]!r}, stderr {err[-200:]!r}")

        # Voce by keyboard: the Tabs to it are its place among the controls.
        before = len(service.said())
        prog = e2e.start_program(x, args, report, work_dir, "voice-by-keyboard", panel=True, env=env)
        if prog is None:
            return
        order = list(e2e.panel_controls(args, (e2e.SCREEN_W, e2e.SCREEN_H)))
        x.keys(["Tab"] * (order.index(("voice", 0)) + 1) + ["Return"], 30)
        service.wait_until(lambda h: len([s for s in h if s.startswith("say ")]) > before)
        report.check("Voce pressed by keyboard: the voice on, the state said", service.said()[before:] == [start],
                     f"said {[start]!r}", f"heard {service.said()[before:]!r}")
        time.sleep(e2e.PROMPT_SECONDS)
        shot = x.screenshot()
        e2e.save(shot, args, "81-voice-lit")
        e2e.check_picture(report, "Voce lit, the ring on it", shot, args, work_dir,
                          [f"tab*{order.index(('voice', 0)) + 1}", "enter"], panel="on")
        x.keys(["Escape"], 20)
        code, _, _ = prog.finish()
        report.check("Esc after Voce by keyboard", code == 0, "exit code 0 within 5 s", e2e.exit_text(code))
    finally:
        service.close()


def no_service_scenario(x, args, report, work_dir):
    """--voice with no service to reach: the program as ever, quiet."""
    env = voice_env(x, os.path.join(work_dir, "nobody.sock"))
    prog = e2e.start_program(x, args, report, work_dir, "voice-without-service", ["--voice"], env=env)
    if prog is None:
        return
    shot, _ = e2e.keys_then_shot(x, args, ["Left"] * 50 + ["n"], 20, "82-voice-without-service")
    e2e.check_picture(report, "--voice without a speech service", shot, args, work_dir, ["left*50", "N"])
    x.keys(["Escape"], 20)
    code, out, err = prog.finish()
    report.check("--voice without a speech service: Esc ends it, nothing printed", code == 0 and out == b"" and err == b"",
                 "exit code 0 within 5 s, nothing on stdout or stderr",
                 f"{e2e.exit_text(code)}, stdout {out[:200]!r}, stderr {err[:200]!r}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="the built rifrazione")
    parser.add_argument("--snapshot", required=True, help="the built rifrazione-snapshot")
    parser.add_argument("--screenshots", default="", help="directory for the screenshots checked")
    args = parser.parse_args()
    if args.screenshots:
        os.makedirs(args.screenshots, exist_ok=True)
        for name in os.listdir(args.screenshots):
            if name.endswith((".png", ".log")):
                os.remove(os.path.join(args.screenshots, name))
    report = e2e.Report()
    print(f"e2e voice and keys: {args.program}", flush=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    with tempfile.TemporaryDirectory(prefix="rifra-e2e-voice-") as work_dir:
        os.environ["XDG_CONFIG_DIRS"] = os.environ["XDG_CONFIG_HOME"] = os.path.join(work_dir, "no-settings")
        try:
            missing = e2e.ensure_tools(e2e.TOOLS)
            if "Xvfb" in missing:
                print("SKIP: no X server can be had: Xvfb is missing and could not be installed", flush=True)
                return e2e.SKIP
            if missing:
                report.check("the tools the checks need", False, " ".join(e2e.TOOLS), f"missing {' '.join(missing)}")
                report.summary()
                return 1
            x = e2e.XSession(args.screenshots or work_dir)
            why = x.start()
            if why is not None:
                print(f"SKIP: no X server can be had: {why}", flush=True)
                return e2e.SKIP
            ring_scenario(x, args, report, work_dir)
            voice_scenario(x, args, report, work_dir)
            no_service_scenario(x, args, report, work_dir)
        except (RuntimeError, ValueError, OSError) as problem:
            report.check("the suite runs to its end", False, "no error", problem)
        finally:
            e2e.stop_all()
    report.summary()
    return 0 if report.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
