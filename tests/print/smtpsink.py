#!/usr/bin/python3
"""An SMTP sink on the loopback address for the e-mail tests.

Prints "PORT n" when it listens, then one JSON line per message received: the envelope,
the raw message (base64) and its parts as Python's own e-mail parser decodes them. Stops when
its standard input closes, or after a minute in any case.
"""
import asyncio
import base64
import json
import socket
import sys
import threading
import time
from email import policy
from email.parser import BytesParser

from aiosmtpd.controller import Controller


class Sink:
    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content or envelope.content
        msg = BytesParser(policy=policy.default).parsebytes(raw)
        parts = []
        for part in msg.walk():
            if part.is_multipart():
                continue
            parts.append({
                "type": part.get_content_type(),
                "charset": part.get_content_charset(),
                "filename": part.get_filename(),
                "attachment": part.get_content_disposition() == "attachment",
                "payload": base64.b64encode(part.get_payload(decode=True) or b"").decode(),
            })
        print(json.dumps({
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "raw": base64.b64encode(raw).decode(),
            "subject": str(msg["subject"]),
            "from": str(msg["from"]),
            "to": str(msg["to"] or ""),
            "cc": str(msg["cc"] or ""),
            "bcc": str(msg["bcc"] or ""),
            "parts": parts,
        }), flush=True)
        return "250 OK"


def main():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    controller = Controller(Sink(), hostname="127.0.0.1", port=port)
    controller.start()
    print("PORT %d" % port, flush=True)
    done = threading.Event()
    threading.Thread(target=lambda: (sys.stdin.read(), done.set()), daemon=True).start()
    done.wait(60)
    controller.stop()


if __name__ == "__main__":
    main()
