#!/bin/bash
# Checks that a load and save through the tag-record document keeps what pages mean.
#
#   tests/tools/tagdoc-roundtrip/check-pages.sh [--browser] PAGE...
#
# Every page goes through build/bin/tagdoc-roundtrip twice: the first output must have the same
# tag, attribute, text, script and style, comment and doctype stream as the page
# (build/bin/tagdoc-streamdiff), and the second output must equal the first (a saved page saves
# to the same bytes). With --browser, headless Chromium reads the page and its round trip: the
# DOMs it dumps must have the same stream and the screenshots the same pixels (ImageMagick's
# compare). Not part of the test run: it needs pages from outside and, for --browser, Chromium.
# Example: check-pages.sh $(find /usr/share/doc -name '*.html')

set -u
here=$(cd "$(dirname "$0")/../../.." && pwd)
bin="$here/build/bin"
browser=0
if [ "${1:-}" = "--browser" ]; then
    browser=1
    shift
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
same=0
differ=0
for page in "$@"; do
    cp "$page" "$work/a.html"
    if ! "$bin/tagdoc-roundtrip" "$work/a.html" "$work/b.html" || ! "$bin/tagdoc-roundtrip" "$work/b.html" "$work/c.html"; then
        echo "FAILED $page"
        differ=$((differ + 1))
        continue
    fi
    report=$("$bin/tagdoc-streamdiff" "$work/a.html" "$work/b.html")
    ok=$?
    if ! cmp -s "$work/b.html" "$work/c.html"; then
        report="$report
  a second save wrote other bytes"
        ok=1
    fi
    if [ $browser = 1 ] && [ $ok = 0 ]; then
        for x in a b; do
            chromium --headless --no-sandbox --disable-gpu --virtual-time-budget=2000 --dump-dom "file://$work/$x.html" >"$work/$x.dom" 2>/dev/null
            chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=1000,2400 \
                --screenshot="$work/$x.png" "file://$work/$x.html" >/dev/null 2>&1
        done
        report=$("$bin/tagdoc-streamdiff" "$work/a.dom" "$work/b.dom")
        ok=$?
        pixels=$(compare -metric AE "$work/a.png" "$work/b.png" /dev/null 2>&1)
        if [ "$pixels" != "0" ]; then
            report="$report
  the screenshots differ in $pixels pixels"
            ok=1
        fi
    fi
    if [ $ok = 0 ]; then
        same=$((same + 1))
    else
        differ=$((differ + 1))
        echo "DIFFERS $page"
        echo "$report" | head -5
    fi
done
echo "same: $same, different: $differ"
[ $differ = 0 ]
