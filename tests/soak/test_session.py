"""The soak driver's launch of the program: what the program is started with."""

import os
import sys
import unittest
from unittest import mock

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import session  # noqa: E402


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


if __name__ == "__main__":
    unittest.main()
