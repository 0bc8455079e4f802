#!/usr/bin/env bash
# What the bash completion offers for the word at the cursor, with the line split as bash splits it
# (at "=" too).
# Usage: install_completion.sh COMPLETION_SCRIPT
set -uo pipefail
# shellcheck source=/dev/null
source "$1"
[[ $(complete -p hanscribe) == 'complete -F _hanscribe hanscribe' ]] || { echo 'not registered'; exit 1; }

failed=0
# offers EXPECTED WORD...: the last word is the one being completed.
offers() {
  local expected=$1
  shift
  COMP_WORDS=("$@") COMP_CWORD=$(($# - 1)) COMPREPLY=()
  _hanscribe
  [[ ${COMPREPLY[*]} == "$expected" ]] || { echo "$*: offered '${COMPREPLY[*]}'"; failed=1; }
}
all='zhao zh4ao zha4o zhao4 zh z ao 4ao a4o ao4'

offers '-e -s' hanscribe -
offers '' hanscribe ''
offers '' hanscribe --s
offers "$all" hanscribe -s ''
offers 'zhao zh4ao zha4o zhao4 zh' hanscribe -s zh
offers 'ao a4o ao4' hanscribe --s a
offers "$all" hanscribe -s =
offers '4ao' hanscribe -s = 4
# The value of -s is the next word, whatever it looks like.
offers '' hanscribe -s -
offers '-e -s' hanscribe -s -e -
offers '-e -s' hanscribe -s = zhao -
offers '-e -s' hanscribe -e = true -
# After the first text, and after "--", every word is a text.
offers '' hanscribe -e true -
offers '' hanscribe 中 -
offers '' hanscribe - -
offers '' hanscribe -- -
exit "$failed"
