#!/usr/bin/env python3
"""Request framing, sent as raw bytes to quillon-scores: exactly one request
per message. A body on a GET, conflicting or repeated Content-Length,
Transfer-Encoding on a GET and HTTP/1.1 without Host are refused; pipelined
requests are answered in order. Requests hidden in a refused message (with a
forged X-Forwarded-For) must never be stored.

  framing_test.py SERVER WORKDIR [--nginx]

With --nginx every case goes through an nginx of the test's own (upstream
keep-alive, the server trusting it as its proxy), and the rate limit must
hold per client behind it. Exits 77 (skipped) when nginx is not installed.
"""
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import time

server_binary, work = sys.argv[1], sys.argv[2]
through_nginx = "--nginx" in sys.argv[3:]


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def check_value(name, score):
    digest = (sum((b if b < 128 else b - 256) + 53 for b in name.encode()) + score) % 2**32
    check = digest * 256 % 2**32
    return check - 2**32 if check >= 2**31 else check


def submission(name, score=7):
    return (f"/~orwin/cgi-bin/hiscore/hiscore.cgi?name={name}&score={score}"
            f"&check={check_value(name, score)}&data=0&type=c")


def smuggled(name):
    """A whole submission request, as it would be hidden in a body."""
    return (f"GET {submission(name)} HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: 198.51.100.{len(name)}\r\n\r\n").encode()


def head(lines, body=b""):
    return ("\r\n".join(lines) + "\r\n\r\n").encode() + body


def chunked(data):
    return b"%x\r\n" % len(data) + data + b"\r\n0\r\n\r\n"


def padded_to_4096(hidden):
    """A GET whose body hides `hidden` just past the first 4096 bytes, where
    a reader that takes 4096 bytes and forgets the rest would start anew."""
    for padding in range(3000, 4096):
        message = head(["GET / HTTP/1.1", "Host: x", f"Content-Length: {padding + len(hidden)}"], b"a" * padding)
        if len(message) == 4096:
            return message + hidden
    fail("no padding fits")


# name, bytes sent in one write, the statuses of the answers expected in
# order (the connection then closed or idle), names that must not be stored,
# and what nginx may answer instead where it decides for itself (None: the
# same).
CASES = [
    ("a body on a GET", head(["GET / HTTP/1.1", "Host: x", f"Content-Length: {len(smuggled('smugA'))}"],
                             smuggled("smugA")), [400], ["smugA"]),
    ("a body on a GET past one read", padded_to_4096(smuggled("smugB")), [400], ["smugB"]),
    ("conflicting Content-Length", head(["GET / HTTP/1.1", "Host: x", "Content-Length: 0",
                                         f"Content-Length: {len(smuggled('smugC'))}"], smuggled("smugC")),
     [400], ["smugC"]),
    ("repeated Content-Length", head(["GET / HTTP/1.1", "Host: x", "Content-Length: 0", "Content-Length: 0"]),
     [400], []),
    ("a Content-Length list", head(["GET / HTTP/1.1", "Host: x", "Content-Length: 0, 0"]), [400], []),
    ("Transfer-Encoding on a GET", head(["GET / HTTP/1.1", "Host: x", "Transfer-Encoding: chunked"],
                                       chunked(smuggled("smugD"))), [400], ["smugD"]),
    ("Transfer-Encoding and Content-Length",
     head(["GET / HTTP/1.1", "Host: x", "Transfer-Encoding: chunked", "Content-Length: 4"],
          chunked(smuggled("smugE"))), [400], ["smugE"]),
    ("a body on a POST", head(["POST / HTTP/1.1", "Host: x", f"Content-Length: {len(smuggled('smugF'))}"],
                              smuggled("smugF")), [400], ["smugF"]),
    ("HTTP/1.1 without Host", head(["GET / HTTP/1.1"]), [400], []),
    ("HTTP/1.0 without Host", head(["GET / HTTP/1.0"]), [200], [], [[200], [400]]),
    ("pipelined in one write",
     head(["GET / HTTP/1.1", "Host: x"]) + head(["GET /ranking.json HTTP/1.1", "Host: x"]) +
     head(["GET /nothing HTTP/1.1", "Host: x"]), [200, 200, 404], []),
]


def start_server(extra):
    out = open(os.path.join(work, "server.out"), "w+")
    err = open(os.path.join(work, "server.err"), "w")
    proc = subprocess.Popen([server_binary, "--listen", "127.0.0.1:0", "--db", os.path.join(work, "scores.db")] +
                            extra, stdout=out, stderr=err)
    for _ in range(100):
        out.seek(0)
        m = re.search(r"listening on http://127\.0\.0\.1:(\d+)/", out.read())
        if m:
            return proc, int(m.group(1))
        if proc.poll() is not None:
            break
        time.sleep(0.05)
    proc.kill()
    fail("the server did not start: " + open(os.path.join(work, "server.err")).read())


def free_port():
    for port in range(18100, 18999):
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
                return port
            except OSError:
                continue
    fail("no free port in 18100-18999")


def start_nginx(upstream_port):
    nginx = shutil.which("nginx") or ("/usr/sbin/nginx" if os.path.exists("/usr/sbin/nginx") else None)
    if not nginx:
        print("nginx is not installed: skipped")
        sys.exit(77)
    port = free_port()
    conf = os.path.join(work, "nginx.conf")
    temp = os.path.join(work, "nginx-temp")
    os.makedirs(temp, exist_ok=True)
    with open(conf, "w") as f:
        f.write(f"""daemon off;
master_process off;
worker_processes 1;
error_log {work}/nginx-error.log info;
pid {work}/nginx.pid;
events {{ worker_connections 128; }}
http {{
  access_log off;
  client_body_temp_path {temp}/body;
  proxy_temp_path {temp}/proxy;
  fastcgi_temp_path {temp}/fastcgi;
  uwsgi_temp_path {temp}/uwsgi;
  scgi_temp_path {temp}/scgi;
  upstream scores {{
    server 127.0.0.1:{upstream_port};
    keepalive 4;
  }}
  server {{
    listen 127.0.0.1:{port};
    location / {{
      proxy_pass http://scores;
      proxy_http_version 1.1;
      proxy_set_header Connection "";
      proxy_set_header Host $host;
      proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for;
    }}
  }}
}}
""")
    proc = subprocess.Popen([nginx, "-p", work, "-c", conf], stderr=open(os.path.join(work, "nginx.err"), "w"))
    for _ in range(100):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
            return proc, port
        except OSError:
            if proc.poll() is not None:
                fail("nginx did not start: " + open(os.path.join(work, "nginx.err")).read())
            time.sleep(0.05)
    proc.kill()
    fail("nginx did not listen")


def exchange(port, data, quiet=0.5):
    """Sends `data` in one write; the answers until the connection closes or
    stays quiet for `quiet` seconds, as (status, headers, body) triples."""
    s = socket.create_connection(("127.0.0.1", port), timeout=5)
    s.sendall(data)
    s.settimeout(quiet)
    raw = b""
    try:
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            raw += chunk
    except (socket.timeout, ConnectionResetError):
        pass
    s.close()
    answers = []
    while raw:
        end = raw.find(b"\r\n\r\n")
        if end < 0:
            fail(f"a broken answer: {raw[:200]!r}")
        lines = raw[:end].decode("latin-1").split("\r\n")
        headers = {k.lower(): v.strip() for k, v in (line.split(":", 1) for line in lines[1:])}
        length = int(headers.get("content-length", "0"))
        answers.append((int(lines[0].split()[1]), headers, raw[end + 4:end + 4 + length]))
        raw = raw[end + 4 + length:]
    return answers


def ranked_names(port):
    answers = exchange(port, head(["GET /ranking.json HTTP/1.1", "Host: x", "Connection: close"]))
    return {e["name"] for e in json.loads(answers[0][2])["ranking"]}


def main():
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    server, port = start_server(["--trusted-proxy", "127.0.0.1", "--rate-limit", "2"])
    nginx = None
    try:
        if through_nginx:
            nginx, port = start_nginx(port)
        failures = []
        for name, data, expected, hidden, *proxied in CASES:
            statuses = [a[0] for a in exchange(port, data)]
            ok = statuses in (proxied[0] if through_nginx and proxied else [expected])
            print(f"{'ok' if ok else 'FAILED'}: {name}: answered {statuses}, expected {expected}")
            if not ok:
                failures.append(name)
        stored = ranked_names(port)
        hidden = {n for _, _, _, names, *_ in CASES for n in names} & stored
        if hidden:
            failures.append(f"requests hidden in refused messages were stored: {sorted(hidden)}")
        if through_nginx:
            # Forged X-Forwarded-For lines ahead of the proxy's own: still one client.
            statuses = []
            for i in range(3):
                statuses += [a[0] for a in exchange(port, head([f"GET {submission('limit%d' % i)} HTTP/1.1", "Host: x",
                                                                f"X-Forwarded-For: 203.0.113.{i}",
                                                                "Connection: close"]))]
            print(f"three submissions with forged X-Forwarded-For: {statuses}")
            if statuses != [200, 200, 429]:
                failures.append(f"the rate limit behind the proxy: {statuses}, expected [200, 200, 429]")
        if failures:
            fail("; ".join(failures) + "\nserver log:\n" + open(os.path.join(work, "server.err")).read()[-3000:])
        print("framing: passed" + (" through nginx" if through_nginx else ""))
    finally:
        for proc in (nginx, server):
            if proc and proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
                try:
                    proc.wait(10)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()


main()
