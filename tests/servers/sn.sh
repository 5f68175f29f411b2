#!/usr/bin/env bash
# The news server of the network tests: a real sn (snntpd) on 127.0.0.1,
# one process per connection as its inetd-style design wants, started by
# socat listening on a free port; its spool (SNROOT), logs and pid file
# inside one directory of the build tree.
#   sn.sh start <dir>   make the groups, post the articles through the
#                       server itself, start it, write its port to <dir>/ports
#   sn.sh stop <dir>    stop it again
# Groups: local.test (three articles: markup in a subject, a reply with
# references to two articles, one without a subject, body lines that begin
# with dots), local.many (100 articles "Article 1" to "Article 100"),
# local.empty (none).
set -euo pipefail
. "$(cd "$(dirname "$0")" && pwd)/common.sh"
server_command "$@"
SNNTPD=${SNNTPD:-/usr/sbin/snntpd}
SNNEWGROUP=${SNNEWGROUP:-/usr/sbin/snnewgroup}
SOCAT=${SOCAT:-/usr/bin/socat}
export SNROOT="$dir/spool"
export PATH="$PATH:/usr/sbin"

# One POST of an article (header lines, an empty line, body lines already
# dot-stuffed as NNTP sends them) in NNTP form.
post() {
    printf 'POST\r\n'
    sed 's/$/\r/'
    printf '.\r\n'
}

articles() {
    post <<'ART'
From: Ann Writer <ann@example.org>
Newsgroups: local.test
Subject: First <b>post</b> & more
Message-ID: <first@test.example>
Organization: Test Site

Hello <em>world</em>.
..
...dots
See <second@test.example> and <not an id> too.
ART
    post <<'ART'
From: bob@example.org (Bob Replier)
Newsgroups: local.test
Subject: Re: First post
Message-ID: <second@test.example>
References: <zero@test.example> <first@test.example>

A reply.
ART
    post <<'ART'
From: carol@example.org
Newsgroups: local.test
Message-ID: <third@test.example>

No subject here.
ART
    for n in $(seq 100); do
        post <<ART
From: Dan Many <dan@example.org>
Newsgroups: local.many
Subject: Article $n
Message-ID: <many$n@test.example>

Body $n.
ART
    done
    printf 'QUIT\r\n'
}

make_spool() {
    rm -rf "$SNROOT"
    mkdir -p "$SNROOT"
    for group in local.test local.many local.empty; do
        "$SNNEWGROUP" "$group" >>"$dir/setup.log" 2>&1
    done
    articles | "$SNNTPD" >>"$dir/setup.log" 2>&1
    # Every article must have been taken.
    [ "$(grep -c '^240 ' "$dir/setup.log")" = 103 ]
}

case "$cmd" in
start)
    stop_server socat.pid
    mkdir -p "$dir"
    : >"$dir/setup.log"
    if ! make_spool; then
        echo "the sn spool could not be made (see $dir/setup.log)" >&2
        exit 1
    fi
    start_on_free_port nntp socat.pid "$dir/socat.log" 163 \
        "$SOCAT" "TCP-LISTEN:{port},bind=127.0.0.1,reuseaddr,fork" "EXEC:$SNNTPD" ||
        cannot_start sn "$dir/socat.log"
    ;;
stop)
    stop_server socat.pid
    ;;
*)
    usage ;;
esac
