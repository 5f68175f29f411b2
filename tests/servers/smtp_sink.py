"""The mail server of the network tests: aiosmtpd on 127.0.0.1, keeping
each message it accepts as two files of its directory, NNN.json (the
HELO name and the envelope) and NNN.eml (the data as received, its dots
unstuffed).  A recipient "unknown@..." is refused with 550, and a message
whose subject is "reject me" with 554 after its data.

    smtp_sink.py <port> <directory>
"""
import asyncio
import json
import os
import sys

from aiosmtpd.smtp import SMTP


class Sink:
    def __init__(self, directory):
        self.directory = directory
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("unknown@"):
            return "550 No such user here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if b"\r\nSubject: reject me\r\n" in b"\r\n" + envelope.original_content:
            return "554 Message refused"
        self.count += 1
        base = os.path.join(self.directory, "%03d" % self.count)
        with open(base + ".eml.tmp", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".json.tmp", "w") as f:
            json.dump({"helo": session.host_name, "from": envelope.mail_from,
                       "to": envelope.rcpt_tos}, f)
        os.rename(base + ".eml.tmp", base + ".eml")
        os.rename(base + ".json.tmp", base + ".json")
        return "250 Message accepted"


def main():
    port, directory = int(sys.argv[1]), sys.argv[2]
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    sink = Sink(directory)
    server = loop.run_until_complete(loop.create_server(
        lambda: SMTP(sink, hostname="sink.test", loop=loop), "127.0.0.1", port))
    try:
        loop.run_forever()
    finally:
        server.close()


if __name__ == "__main__":
    main()
