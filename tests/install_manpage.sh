#!/usr/bin/env bash
# The manual page renders without a warning, and what it shows the tool printing is what the tool
# prints: the style table, and every "$ command" line of its examples with the lines after it.
# Usage: install_manpage.sh MANUAL_PAGE TOOL
set -euo pipefail
page=$1 tool=$2
failed=0
fail() { echo "$@"; failed=1; }

# The page is UTF-8 and holds Chinese text: in an ASCII locale groff has no glyph for it.
if command -v man >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l --warnings=w "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man: $warnings"
fi
if command -v groff >/dev/null; then
  warnings=$(groff -k -t -man -Tutf8 -ww -z "$page" 2>&1)
  [[ -z $warnings ]] || fail "groff: $warnings"
fi

# shellcheck source=tests/manpage_examples.sh
source "$(dirname "$0")/manpage_examples.sh"

# Table rows: style, 赵, 中国, description, separated by tabs.
rows=0
while IFS=$'\t' read -r style zhao zhongguo _; do
  rows=$((rows + 1))
  got=$("$tool" -s "$style" 赵中国 </dev/null)
  [[ $got == "$zhao $zhongguo " ]] || fail "style $style: the page shows '$zhao $zhongguo', the tool prints '$got'"
done < <(sed -n '/^\.TS/,/^\.TE/p' "$page" | grep '^\\fB' | plain)
((rows == 10)) || fail "the style table has $rows rows"

# Examples: each line of output the tool ends with a space.
check_examples "$page" "$tool" ' '

exit "$failed"
