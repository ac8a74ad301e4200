"""The program's soak socket: one request line, one JSON line back, answered on its GUI
thread, so each answer is also a proof that the GUI still takes events."""

import json
import socket
import time


class ProbeTimeout(Exception):
    pass


class ProbeLost(ProbeTimeout):
    """The socket closed or failed: no answer will come, however long one waits."""


class Probe:
    def __init__(self, path, connect_seconds=60.0, alive=lambda: True):
        deadline = time.monotonic() + connect_seconds
        while True:
            try:
                self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                self.sock.connect(path)
                break
            except OSError:
                self.sock.close()
                if time.monotonic() > deadline or not alive():
                    raise ProbeTimeout("the program never listened on " + path)
                time.sleep(0.1)
        self.buffer = b""

    def ask(self, request, limit):
        """The answer to the request within `limit` seconds, else ProbeTimeout."""
        self.send(request)
        return self.receive(request, limit)

    def send(self, request):
        self.sock.sendall(request.encode() + b"\n")

    def receive(self, request, limit):
        """The next answer within `limit` seconds, else ProbeTimeout; after a timeout the same
        answer can still be waited for."""
        deadline = time.monotonic() + limit
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise ProbeTimeout("no answer to '%s' within %.1f s" % (request, limit))
            self.sock.settimeout(left)
            try:
                chunk = self.sock.recv(1 << 20)
            except socket.timeout:
                continue
            except OSError as e:
                raise ProbeLost("the socket failed: %s" % e)
            if not chunk:
                raise ProbeLost("the program closed its socket")
            self.buffer += chunk
        line, _, self.buffer = self.buffer.partition(b"\n")
        return json.loads(line)

    def close(self):
        self.sock.close()
