"""A stand-in for the program behind its soak socket, for the driver's own checks:
python3 fake_program.py SOCKET DELAY [ANSWERS] answers each request after DELAY seconds;
after ANSWERS answers its main thread stops in one place for good."""

import json
import socket
import sys
import time

path, delay = sys.argv[1], float(sys.argv[2])
answers = int(sys.argv[3]) if len(sys.argv) > 3 else None
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(path)
server.listen(1)
connection, _ = server.accept()
for count, line in enumerate(connection.makefile("rb")):
    while answers is not None and count >= answers:
        time.sleep(3600)
    time.sleep(delay)
    connection.sendall(json.dumps({"request": line.decode().strip(), "faults": []}).encode() + b"\n")
