#!/usr/bin/env bash
# hanscribe-text's manual page renders without a warning and its examples print what it shows, and
# its bash completion offers the options and their values.
# Usage: install_text_command.sh MANUAL_PAGE COMPLETION_SCRIPT COMMAND
set -uo pipefail
page=$1 completion=$2 command=$3
failed=0
fail() { echo "$@"; failed=1; }

if command -v man >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l --warnings=w "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man: $warnings"
fi

# Examples: the command's lines end with nothing but their newline.
# shellcheck source=tests/manpage_examples.sh
source "$(dirname "$0")/manpage_examples.sh"
check_examples "$page" "$command" ''

# shellcheck source=/dev/null
source "$completion"
[[ $(complete -p hanscribe-text) == 'complete -F _hanscribe_text hanscribe-text' ]] || fail 'not registered'
# offers EXPECTED WORD...: the last word is the one being completed.
offers() {
  local expected=$1
  shift
  COMP_WORDS=("$@") COMP_CWORD=$(($# - 1)) COMPREPLY=()
  _hanscribe_text
  [[ ${COMPREPLY[*]} == "$expected" ]] || fail "$*: offered '${COMPREPLY[*]}'"
}
offers '--romanize --ruby' hanscribe-text --r
offers 'zhao zh4ao zha4o zhao4 zh zhuyin' hanscribe-text -s zh
offers 'ao a4o ao4' hanscribe-text --style = a
offers 'marks digits none zhuyin' hanscribe-text --tones =
offers 'digits' hanscribe-text -r --tones d
offers '' hanscribe-text 中国
exit "$failed"
