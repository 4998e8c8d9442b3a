#!/usr/bin/python3
"""A local SMTP server that keeps what it receives, for the demo and the tests.

Every message is written to OUT as NNNN.eml (as received) and NNNN.json (the
envelope and the message as a mail reader decodes it: subject, sender,
recipient, charset, transfer encoding, body text). Every login attempt is
appended to OUT/auth.jsonl with the user name, whether it succeeded and
whether the session was encrypted at the time.

  mail_sink.py --port N --out DIR [--user U --password P] [--tls-cert C --tls-key K]
  mail_sink.py --port N --silent      accept connections and never answer
  mail_sink.py --port N --out DIR --stall   take the message, never confirm it

Runs until SIGTERM or SIGINT.
"""
import argparse
import asyncio
import email
import email.policy
import json
import os
import signal
import socket
import ssl
import sys
import threading


def silent(host, port):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((host, port))
    listener.listen(16)
    held = []
    print(f"mail-sink: silent on {host}:{port}", flush=True)
    while True:
        conn, _ = listener.accept()
        held.append(conn)  # never read, never answered, never closed


def serve(args):
    from aiosmtpd.controller import Controller
    from aiosmtpd.smtp import AuthResult

    os.makedirs(args.out, exist_ok=True)
    lock = threading.Lock()
    # Numbering goes on after the messages a previous run left.
    counter = [max([int(n[:4]) for n in os.listdir(args.out) if n[:4].isdigit() and n.endswith(".json")],
                   default=0)]

    def write_json(path, record, mode="w"):
        with open(path, mode, encoding="utf-8") as f:
            f.write(json.dumps(record, ensure_ascii=False) + "\n")

    class Handler:
        async def handle_DATA(self, server, session, envelope):
            if args.stall:
                await asyncio.sleep(3600)
            raw = envelope.original_content or envelope.content
            msg = email.message_from_bytes(raw, policy=email.policy.default)
            part = msg.get_body(preferencelist=("plain",)) or msg
            try:
                body = part.get_content()
            except Exception as exc:  # undecodable: keep the reason
                body = f"<undecodable: {exc}>"
            with lock:
                counter[0] += 1
                name = os.path.join(args.out, f"{counter[0]:04d}")
            with open(name + ".eml", "wb") as f:
                f.write(raw)
            write_json(name + ".json", {
                "mail_from": envelope.mail_from,
                "rcpt_tos": envelope.rcpt_tos,
                "tls": session.ssl is not None,
                "authenticated": bool(session.authenticated),
                "subject": str(msg["Subject"]),
                "from": str(msg["From"]),
                "to": str(msg["To"]),
                "content_type": part.get_content_type(),
                "charset": part.get_content_charset(),
                "transfer_encoding": str(part.get("Content-Transfer-Encoding", "")),
                "body": body,
            })
            print(f"mail-sink: message {counter[0]} for {', '.join(envelope.rcpt_tos)} written to {name}.json",
                  flush=True)
            return "250 Message accepted for delivery"

    def authenticator(server, session, envelope, mechanism, auth_data):
        user = auth_data.login.decode("utf-8", "replace") if auth_data.login else ""
        password = auth_data.password.decode("utf-8", "replace") if auth_data.password else ""
        ok = user == args.user and password == args.password
        write_json(os.path.join(args.out, "auth.jsonl"),
                   {"user": user, "success": ok, "tls": session.ssl is not None}, mode="a")
        return AuthResult(success=ok, handled=False)

    kwargs = {}
    if args.user is not None:
        kwargs.update(authenticator=authenticator, auth_require_tls=False)
    if args.tls_cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.tls_cert, args.tls_key)
        kwargs.update(tls_context=context)
    controller = Controller(Handler(), hostname=args.host, port=args.port, **kwargs)
    controller.start()
    print(f"mail-sink: listening on {args.host}:{args.port}, messages go to {args.out}", flush=True)
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    while not stop.wait(0.5):
        pass
    controller.stop()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--out")
    p.add_argument("--user")
    p.add_argument("--password", default="")
    p.add_argument("--tls-cert")
    p.add_argument("--tls-key")
    p.add_argument("--silent", action="store_true")
    p.add_argument("--stall", action="store_true")
    args = p.parse_args()
    if args.silent:
        silent(args.host, args.port)
    elif not args.out:
        p.error("--out is required")
    else:
        serve(args)


if __name__ == "__main__":
    sys.exit(main())
