#!/usr/bin/python3
"""A local FTP server for the update-check tests.

ftp_server.py ROOT USER PASSWORD PORTFILE COMMANDLOG
Serves ROOT read-only on 127.0.0.1 at a free port, which it writes to PORTFILE once it listens;
every command received is appended to COMMANDLOG (one word a line), so a test can tell passive
from active transfers.
"""
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

root, user, password, port_file, command_log = sys.argv[1:6]


class LoggingHandler(FTPHandler):
    def pre_process_command(self, line, cmd, arg):
        with open(command_log, "a") as log:
            log.write(cmd + "\n")
        return super().pre_process_command(line, cmd, arg)


authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elr")
LoggingHandler.authorizer = authorizer
LoggingHandler.banner = "kex test server"
server = FTPServer(("127.0.0.1", 0), LoggingHandler)
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.address[1]))
os.rename(port_file + ".tmp", port_file)
server.serve_forever()
