"""Misbehaving news, HTTP and Gopher servers for the network tests, for
faults no real server makes.  Each listens on 127.0.0.1, on a port below
the ephemeral range that this script binds itself; once all listen it
writes "news=PORT", "http=PORT" and "gopher=PORT" to the ports file.

News (any greeting command works as NNTP would):
    ARTICLE <endless@...>   an article whose body never ends
    LIST NEWSGROUPS         a group list that never ends
    GROUP big               300000 articles, 1 to 300000, each with a
                            message id, subject and author for XHDR (the
                            subjects newest first)
HTTP (GET, the path chooses):
    /endless.html, .txt     announces 2000000000 bytes, sends them at full speed
    /short.html             announces 20000 bytes, sends 6000, then closes
    /reset.html             the same, then resets the connection
Gopher (any selector):      a menu that never ends

    hostile.py <ports file>
"""
import os
import random
import socket
import struct
import sys
import threading

BIG_GROUP_SIZE = 300000
CHUNK = 256 * 1024


def send_forever(connection, pattern):
    """Sends numbered copies of the pattern until the peer goes away."""
    n = 0
    try:
        while True:
            parts = []
            size = 0
            while size < CHUNK:
                line = pattern % n
                parts.append(line)
                size += len(line)
                n += 1
            connection.sendall("".join(parts).encode("ascii"))
    except OSError:
        pass


def read_line(stream):
    line = stream.readline()
    if not line:
        return None
    return line.decode("latin-1").rstrip("\r\n")


def xhdr_lines(header, first, last):
    first = max(first, 1)
    last = min(last, BIG_GROUP_SIZE)
    if header == "message-id":
        text = "%d <art%d@big.example>\r\n"
    elif header == "subject":
        text = "%d Subject of article %d\r\n"
    else:
        text = "%d writer%d@big.example (Writer)\r\n"
    numbers = range(first, last + 1)
    if header == "subject":
        numbers = reversed(numbers)
    return "".join(text % (n, n) for n in numbers)


def serve_news(connection):
    stream = connection.makefile("rb")
    connection.sendall(b"200 hostile news server ready\r\n")
    while True:
        line = read_line(stream)
        if line is None:
            return
        words = line.split()
        command = words[0].upper() if words else ""
        if command == "QUIT":
            connection.sendall(b"205 bye\r\n")
            return
        if command == "ARTICLE" and "endless@" in line:
            connection.sendall(b"220 0 <endless@hostile.example> article\r\n"
                               b"From: Endless Writer <endless@hostile.example>\r\n"
                               b"Newsgroups: local.endless\r\n"
                               b"Subject: An article that never ends\r\n"
                               b"\r\n")
            send_forever(connection, "Line %d of an article that never ends.\r\n")
            return
        if command == "LIST" and len(words) > 1 and words[1].upper() == "NEWSGROUPS":
            connection.sendall(b"215 descriptions follow\r\n")
            send_forever(connection, "endless.group%d A group of a list that never ends\r\n")
            return
        if command == "GROUP" and len(words) > 1 and words[1] == "big":
            connection.sendall(("211 %d 1 %d big\r\n" % (BIG_GROUP_SIZE, BIG_GROUP_SIZE))
                               .encode("ascii"))
            continue
        if command == "XHDR" and len(words) > 2:
            first, _, last = words[2].partition("-")
            body = xhdr_lines(words[1].lower(), int(first), int(last or first))
            connection.sendall(b"221 headers follow\r\n" + body.encode("ascii") + b".\r\n")
            continue
        connection.sendall(b"500 what?\r\n")


def http_head(content_type, length):
    return ("HTTP/1.0 200 OK\r\n"
            "Content-Type: %s\r\n"
            "Content-Length: %d\r\n"
            "Last-Modified: Mon, 01 Jan 2024 00:00:00 GMT\r\n"
            "\r\n" % (content_type, length)).encode("ascii")


def serve_http(connection):
    stream = connection.makefile("rb")
    request = read_line(stream)
    if not request:
        return
    while read_line(stream):
        pass
    words = request.split()
    path = words[1] if len(words) > 1 else "/"
    if path.startswith("/endless."):
        html = path.endswith(".html")
        connection.sendall(http_head("text/html" if html else "text/plain", 2000000000))
        if html:
            connection.sendall(b"<title>Endless page</title>\n")
            send_forever(connection, "<p>Paragraph %d of a page that never ends.\n")
        else:
            send_forever(connection, "Line %d of a text that never ends.\n")
        return
    if path in ("/short.html", "/reset.html"):
        body = "<title>Cut short</title><p>What arrived before the end.\n"
        body += "".join("<p>Line %d of the part that arrived.\n" % n for n in range(150))
        body = body[:6000].ljust(6000)
        connection.sendall(http_head("text/html", 20000) + body.encode("ascii"))
        if path == "/reset.html":
            connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        else:
            connection.shutdown(socket.SHUT_WR)
            stream.read()   # until the client closes
        return
    connection.sendall(b"HTTP/1.0 404 Not Found\r\nContent-Type: text/plain\r\n\r\nno such page\n")


def serve_gopher(connection):
    connection.makefile("rb").readline()
    send_forever(connection, "0Item %d of a menu that never ends\t/item\thostile.example\t70\r\n")


def listen():
    """A listener on a free port of 20000-32767, below the ephemeral range."""
    for _ in range(200):
        port = random.randint(20000, 32767)
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        try:
            listener.bind(("127.0.0.1", port))
        except OSError:
            listener.close()
            continue
        listener.listen(16)
        return listener, port
    raise SystemExit("no free port")


def accept_loop(listener, serve):
    while True:
        connection, _ = listener.accept()

        def run(connection=connection):
            try:
                serve(connection)
            except OSError:
                pass
            finally:
                connection.close()
        threading.Thread(target=run, daemon=True).start()


def main():
    ports_file = sys.argv[1]
    news, news_port = listen()
    http, http_port = listen()
    gopher, gopher_port = listen()
    threading.Thread(target=accept_loop, args=(news, serve_news), daemon=True).start()
    threading.Thread(target=accept_loop, args=(gopher, serve_gopher), daemon=True).start()
    temporary = ports_file + ".new"
    with open(temporary, "w") as out:
        out.write("news=%d\nhttp=%d\ngopher=%d\n" % (news_port, http_port, gopher_port))
    os.replace(temporary, ports_file)
    accept_loop(http, serve_http)


if __name__ == "__main__":
    main()
