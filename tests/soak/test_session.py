"""The soak driver's launch of the program (what it is started with) and its judgement of
the program's answers (slow, or hung), and where it clicks to type."""

import os
import subprocess
import sys
import unittest
from unittest import mock

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import session  # noqa: E402
from probe import Probe  # noqa: E402
from soak import slow_report  # noqa: E402


class _Started(Exception):
    pass


class LaunchEnvironmentTest(unittest.TestCase):
    def launched_environment(self, caller):
        """The environment Session.start gives the program when the caller's is `caller`."""
        seen = {}

        def popen(args, **kwargs):
            seen["env"] = kwargs["env"]
            return mock.Mock(poll=mock.Mock(return_value=None))

        s = session.Session("/bin/true")
        self.addCleanup(s.cleanup)
        with mock.patch.dict(os.environ, caller, clear=True), \
                mock.patch.object(session, "_start_x_server", return_value=(mock.Mock(), ":99")), \
                mock.patch.object(session.subprocess, "Popen", side_effect=popen), \
                mock.patch.object(session, "XInput"), \
                mock.patch.object(session, "Probe", side_effect=_Started):
            with self.assertRaises(_Started):
                s.start()
        s.stderr_file.close()
        return seen["env"]

    def test_a_caller_without_a_session_bus_gives_an_address_that_launches_nothing(self):
        # With no address the bus library forks a bus launcher from the program's threads.
        env = self.launched_environment({"PATH": "/usr/bin:/bin"})
        self.assertEqual(env.get("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/nonexistent")

    def test_an_empty_address_counts_as_none(self):
        env = self.launched_environment({"PATH": "/usr/bin:/bin", "DBUS_SESSION_BUS_ADDRESS": ""})
        self.assertEqual(env.get("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/nonexistent")

    def test_the_callers_own_bus_is_kept_as_the_tests_keep_it(self):
        env = self.launched_environment({"DBUS_SESSION_BUS_ADDRESS": "unix:path=/run/user/1/bus"})
        self.assertEqual(env["DBUS_SESSION_BUS_ADDRESS"], "unix:path=/run/user/1/bus")

    def test_the_run_has_its_own_display_home_and_socket(self):
        env = self.launched_environment({"HOME": "/home/someone", "DISPLAY": ":0"})
        self.assertEqual(env["DISPLAY"], ":99")
        self.assertNotEqual(env["HOME"], "/home/someone")
        self.assertTrue(env["DRAVON_SOAK_SOCKET"].startswith(env["XDG_RUNTIME_DIR"]))


class AnswerTest(unittest.TestCase):
    """A stand-in program (fake_program.py) answers the driver's requests late or never."""

    def session_with(self, delay, answers=None, answer_limit=2.0):
        s = session.Session("/bin/true", answer_limit=answer_limit)
        self.addCleanup(s.cleanup)
        open(s.stderr_path, "wb").close()
        socket_path = os.path.join(s.root, "soak")
        s.proc = subprocess.Popen([sys.executable, os.path.join(HERE, "fake_program.py"), socket_path, str(delay)]
                                  + ([str(answers)] if answers is not None else []), start_new_session=True)
        self.addCleanup(s.stop)
        s.probe = Probe(socket_path, connect_seconds=30, alive=lambda: s.proc.poll() is None)
        s.step = 7
        return s

    def setUp(self):
        # The answer limit as on a machine at rest.
        patcher = mock.patch.object(session.os, "getloadavg", return_value=(0.0, 0.0, 0.0))
        patcher.start()
        self.addCleanup(patcher.stop)

    def limits(self, hang, resample, give_up=300.0):
        return mock.patch.multiple(session, HANG_SECONDS=hang, RESAMPLE_SECONDS=resample, GIVE_UP_SECONDS=give_up)

    def moving_stacks(self):
        calls = iter(range(1000000))
        return mock.patch.object(session.Session, "gui_stack", lambda s: ("compute%d" % next(calls), "main"))

    def test_a_prompt_answer_is_not_slow(self):
        s = self.session_with(delay=0)
        self.assertEqual(s.state()["request"], "state")
        self.assertEqual(s.slow_answers, [])

    def test_an_answer_after_the_limit_is_noted_with_its_time_and_passes(self):
        s = self.session_with(delay=0.6, answer_limit=0.1)
        self.assertEqual(s.state("check")["request"], "check")
        self.assertEqual(len(s.slow_answers), 1)
        step, request, took, limit = s.slow_answers[0]
        self.assertEqual((step, request, limit), (7, "check", 0.1))
        self.assertGreaterEqual(took, 0.6)
        self.assertRegex(slow_report(s.slow_answers), r"^; 1 slow answer: 'check' after \d+\.\d s \(limit 0\.1 s\) at action 7$")

    def test_an_answer_after_the_hang_limit_passes_while_the_gui_thread_moves(self):
        s = self.session_with(delay=2.5, answer_limit=0.05)
        with self.limits(hang=1.0, resample=1.0), self.moving_stacks():
            self.assertEqual(s.state()["request"], "state")
        self.assertGreaterEqual(s.slow_answers[0][2], 2.5)

    def test_no_answer_with_the_gui_thread_in_one_place_is_a_hang(self):
        s = self.session_with(delay=0, answers=0)
        with self.limits(hang=0.5, resample=0.5), \
                mock.patch.object(session.Session, "gui_stack", lambda s: ("wait", "loop", "main")):
            with self.assertRaisesRegex(session.Failure, "hang: no answer to 'state' .* staying in wait < loop < main"):
                s.state()

    def test_no_answer_from_a_gui_thread_that_keeps_moving_is_a_hang_in_the_end(self):
        s = self.session_with(delay=0, answers=0)
        with self.limits(hang=0.5, resample=0.5, give_up=2.0), self.moving_stacks():
            with self.assertRaisesRegex(session.Failure, "hang: .* busy throughout"):
                s.state()

    def test_no_answer_where_no_stack_can_be_taken_is_a_hang(self):
        s = self.session_with(delay=0, answers=0)
        with self.limits(hang=0.5, resample=0.5), mock.patch.object(session.Session, "gui_stack", lambda s: None):
            with self.assertRaisesRegex(session.Failure, "hang: no answer to 'state' within"):
                s.state()

    def test_a_hung_program_is_found_hung_through_its_own_stacks(self):
        s = self.session_with(delay=0, answers=1)
        s.state()
        if s.gui_stack() is None:
            self.skipTest("gdb cannot read a process's stack here")
        with self.limits(hang=0.5, resample=0.5):
            with self.assertRaisesRegex(session.Failure, "hang: .* staying in"):
                s.state()


class ThreadFramesTest(unittest.TestCase):
    GDB = """[New LWP 12]
0x00007f in __GI___poll (fds=0x5, nfds=3, timeout=-1) at poll.c:29

Thread 2 (Thread 0x7e (LWP 12) "QThread"):
#0  0x00007f in futex_wait (private=0, expected=2) at futex.h:146
#1  0x00007f in Worker::run (this=0x1) at Worker.cpp:10

Thread 1 (Thread 0x7d (LWP 11) "dravon"):
#0  0x00007f in __GI___poll (fds=0x5, nfds=3, timeout=-1) at poll.c:29
#1  0x00007e in ?? () from /lib/libglib-2.0.so.0
#2  0x00007d in QEventLoop::exec(QFlags<QEventLoop::ProcessEventsFlag>) () from /lib/libQt6Core.so.6
#3  main (argc=1, argv=0x7ffe) at main.cpp:20
[Inferior 1 (process 11) detached]
"""

    def test_the_place_is_the_threads_functions_without_addresses_or_arguments(self):
        self.assertEqual(session.thread_frames(self.GDB, 11),
                         ("__GI___poll", "??", "QEventLoop::exec(QFlags<QEventLoop::ProcessEventsFlag>)", "main"))
        self.assertEqual(session.thread_frames(self.GDB, 12), ("futex_wait", "Worker::run"))
        self.assertEqual(session.thread_frames(self.GDB, 13), ())


if __name__ == "__main__":
    unittest.main()


class _Clicks(session.Session):
    """A session whose program rests at "Command>" in the state given, with the clicks recorded."""

    def __init__(self, state):  # pylint: disable=super-init-not-called
        self.x = mock.Mock()
        self.s = state

    def state(self, request="state"):
        return self.s

    def settle(self, seconds=20.0):
        return self.s


class CommandLineClickTest(unittest.TestCase):
    LINE = [0, 1000, 1600, 24]
    MAIN = {"title": "Dravon CAD", "rect": [0, 0, 1600, 1100]}

    def clicks_before_typing(self, windows):
        from soak import EndChecks
        state = {"windows": windows, "modal": None, "popup": False,
                 "drawing": {"running": False, "pendingInput": False},
                 "controls": [{"kind": "cmdline", "text": "", "rect": self.LINE, "enabled": True}]}
        s = _Clicks(state)
        driver = mock.Mock(ensure_drawing=mock.Mock(return_value=state))
        EndChecks(s, driver, 1).run_idle("REDO")
        driver.type_line.assert_called_once_with("REDO")
        return [c.args[:2] for c in s.x.click.call_args_list]

    def test_the_line_is_clicked_beside_a_floating_toolbar_that_lies_over_its_middle(self):
        toolbar = [700, 990, 300, 40]
        windows = [self.MAIN, {"title": "Modify", "rect": toolbar}]
        clicks = self.clicks_before_typing(windows)
        self.assertTrue(clicks)
        for px, py in clicks:
            self.assertTrue(session._inside(px, py, self.LINE), (px, py))
            self.assertFalse(session._inside(px, py, toolbar), (px, py))

    def test_a_line_covered_throughout_is_not_clicked(self):
        windows = [self.MAIN, {"title": "Modify", "rect": [0, 990, 800, 40]},
                   {"title": "View", "rect": [800, 990, 800, 40]}]
        self.assertEqual(self.clicks_before_typing(windows), [])

    def test_an_uncovered_line_is_clicked_in_its_middle(self):
        self.assertEqual(set(self.clicks_before_typing([self.MAIN])), {(800, 1012)})
