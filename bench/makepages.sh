#!/usr/bin/env bash
# Writes the benchmark's input pages.
#   makepages.sh DIR KIND BYTES     one page DIR/KIND-BYTES.html
# Kinds: mixed (headings, short paragraphs, lists, bold, italic and links:
# many small elements), paragraphs (64 KB paragraphs of plain words), small
# (1 KB paragraphs), tables (rows of cells and tables nested four deep),
# pictures (inline pictures, each of its own address), lists (lists nested
# 40 deep), forms (a documentation page with a check box every 400 bytes).
set -euo pipefail
dir=${1:?directory}; kind=${2:?kind}; bytes=${3:?bytes}
mkdir -p "$dir"
out="$dir/$kind-$bytes.html"
awk -v kind="$kind" -v bytes="$bytes" '
function word(i) { return words[(i * 7 + int(i / 13)) % nwords] }
function sentence(n,   s, k) { s = ""; for (k = 0; k < n; k++) { s = s word(seq++) " " } return s }
BEGIN {
    nwords = split("the layout of a page measures every word once and places it where " \
                   "it is drawn links tables lists paragraphs headings bold italic text " \
                   "browser window width line break font size quick brown fox jumps over " \
                   "lazy dog", words, " ")
    printf "<HTML><HEAD><TITLE>%s benchmark page</TITLE></HEAD><BODY>\n", kind
    total = 0; seq = 0; n = 0
    while (total < bytes) {
        n++
        if (kind == "paragraphs") {
            s = "<P>"; while (length(s) < 65536) s = s sentence(12) "\n"
        } else if (kind == "small") {
            s = "<P>"; while (length(s) < 1024) s = s sentence(12) "\n"
        } else if (kind == "tables") {
            s = "<TABLE BORDER><TR><TD>" sentence(3) "<TD><TABLE BORDER><TR><TD>" sentence(4) \
                "<TD><TABLE><TR><TD>" sentence(2) "<TABLE BORDER><TR><TD>" sentence(3) \
                "<TD>" sentence(2) "</TABLE></TABLE><TR><TD COLSPAN=2>" sentence(6) \
                "</TABLE><TD>" sentence(5) "<TR><TD>" sentence(4) "<TD>" sentence(3) \
                "<TD>" sentence(2) "</TABLE>\n"
        } else if (kind == "pictures") {
            s = sprintf("<IMG SRC=\"pictures/p%06d.gif\" WIDTH=16 HEIGHT=16 ALT=\"p\"> %s", n, sentence(1))
            if (n % 8 == 0) s = s "\n"
        } else if (kind == "lists") {
            s = ""
            for (k = 0; k < 40; k++) s = s "<UL><LI>" sentence(3) "\n"
            for (k = 0; k < 40; k++) s = s "<LI>" sentence(2) "</UL>\n"
        } else if (kind == "forms") {
            s = "<P><INPUT TYPE=CHECKBOX NAME=\"option" n "\" VALUE=yes" (n % 3 ? "" : " CHECKED") \
                "> <B>" sentence(2) "</B> " sentence(50) "\n"
            if (n == 1) s = "<FORM ACTION=\"/settings\">\n" s
        } else {
            if (n % 40 == 1) s = "<H2>" sentence(4) "</H2>\n"; else s = ""
            s = s "<P>" sentence(8) "<B>" sentence(2) "</B>" sentence(5) "<I>" sentence(2) \
                "</I> <A HREF=\"page" n ".html\">" sentence(3) "</A> " sentence(9) "\n"
            if (n % 10 == 0) s = s "<UL><LI>" sentence(4) "<LI>" sentence(5) "<LI>" sentence(3) "</UL>\n"
        }
        printf "%s", s
        total += length(s)
    }
    if (kind == "forms") print "</FORM>"
    print "</BODY></HTML>"
}' >"$out"
echo "$out"
