#!/bin/sh
# A release job as its engineer would write it: a new update information file, five
# releases each upserted from its executable with notices, a strict check after each,
# then the last release run again, which must change nothing. The result must equal
# the committed file byte for byte; the dates are given, so it does not depend on the day.
#
# release-pipeline.sh QRVL_INF RELEASE_DIR EXPECTED_FILE
set -eu
inf=$1
releases=$2
expected=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/update.inf
app="QRVL Sample"

# Runs one command; any status but 0 (3 included: a dry run that would change the
# file) ends the job with the command named.
step() {
    status=0
    "$@" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "release-pipeline: status $status from: $*" >&2
        exit 1
    fi
}

step "$inf" new "$file" --author "QRVL サンプル作者" --url "http://example.com/qrvl/"

# release N DATE NOTICE [BUILD NOTICE]: one release step; extra arguments after --dry-run
# are passed to every command (empty for a real run).
release() {
    n=$1 day=$2 notice=$3
    shift 3
    step "$inf" fill "$file" --name "$app" --create --from "$releases/release_$n.exe" --update "$day" \
        --get-at "http://example.com/qrvl/sample-$n.zip" $dry >/dev/null
    step "$inf" notice "$file" --name "$app" --add 0 "$notice" $dry
    if [ $# -ge 2 ]; then
        step "$inf" notice "$file" --name "$app" --add "$1" "$2" $dry
    fi
}

dry=
release 1 2026/01/15 "最初の公開です"
step "$inf" check --strict "$file"
release 2 2026/02/20 "起動が速くなりました"
step "$inf" check --strict "$file"
release 3 2026/03/25 "ファイルの保存を直しました"
step "$inf" set "$file" --name "QRVL Tool" --create --display "QRVL ツール" --build 3 --version 0.30 \
    --update 2026/03/25 --get-at "http://example.com/qrvl/tool.zip" >/dev/null
step "$inf" check --strict "$file"
release 4 2026/04/02 "1.20 の保存の不具合を直しました" 35 "1.20 をお使いの方は必ず更新してください"
step "$inf" check --strict "$file"
release 5 2026/05/30 "2.00 を公開しました#r設定は引き継がれます" 35 "1.20 をお使いの方は必ず更新してください"
step "$inf" check --strict "$file"

# The last release once more: the dry run must see nothing to change (status 0, no
# output), and the real run must leave the file as it is.
cp "$file" "$work/before"
dry=--dry-run
out=$(release 5 2026/05/30 "2.00 を公開しました#r設定は引き継がれます" 35 "1.20 をお使いの方は必ず更新してください")
if [ -n "$out" ]; then
    echo "the dry run of a repeated release would change the file:" >&2
    echo "$out" >&2
    exit 1
fi
dry=
release 5 2026/05/30 "2.00 を公開しました#r設定は引き継がれます" 35 "1.20 をお使いの方は必ず更新してください"
cmp "$work/before" "$file"

if ! cmp "$file" "$expected"; then
    diff "$expected" "$file" >&2 || true
    exit 1
fi
