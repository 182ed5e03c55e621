#!/usr/bin/python3
"""A local FTP server for the update-check tests.

ftp_server.py ROOT USER PASSWORD PORTFILE COMMANDLOG [MODE]
Serves ROOT read-only on 127.0.0.1 at a free port, which it writes to PORTFILE once it listens;
every command received is appended to COMMANDLOG (one word a line), so a test can tell passive
from active transfers. MODE makes it a hostile server:
  trickle    every download is sent one byte a second
  hide-size  SIZE is refused, and a file NAME with a sibling NAME.short is sent as that shorter
             file, ended with "226" as if it were whole
"""
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

root, user, password, port_file, command_log = sys.argv[1:6]
mode = sys.argv[6] if len(sys.argv) > 6 else ""


class OneBytePerSecond(ThrottledDTPHandler):
    write_limit = 1


class LoggingHandler(FTPHandler):
    def pre_process_command(self, line, cmd, arg):
        with open(command_log, "a") as log:
            log.write(cmd + "\n")
        return super().pre_process_command(line, cmd, arg)

    def ftp_SIZE(self, path):
        if mode == "hide-size":
            self.respond("502 SIZE not implemented.")
            return
        return super().ftp_SIZE(path)

    def ftp_RETR(self, file):
        if mode == "hide-size" and os.path.isfile(file + ".short"):
            file = file + ".short"
        return super().ftp_RETR(file)


authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elr")
LoggingHandler.authorizer = authorizer
LoggingHandler.banner = "kex test server"
if mode == "trickle":
    LoggingHandler.dtp_handler = OneBytePerSecond
server = FTPServer(("127.0.0.1", 0), LoggingHandler)
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.address[1]))
os.rename(port_file + ".tmp", port_file)
server.serve_forever()
