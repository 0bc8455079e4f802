# Sourced by the checks of the manual pages: check_examples PAGE PROGRAM LINE_END checks that every
# "$ command" line of the page's example blocks prints the lines after it, up to the next command or
# the end of the block, each of which the program ends with LINE_END; it calls fail on each that
# does not. PROGRAM's folder comes first on the path, and page text is read as typed at a terminal.

# Page text as typed at a terminal: roff escapes undone, font changes dropped.
plain() { sed -e 's/\\-/-/g' -e "s/\\\\\\[aq\\]/'/g" -e 's/\\f[BIRP]//g'; }

check_examples() {
  local page=$1 bindir line_end=$3 example='' expected='' line got
  bindir=$(cd "$(dirname "$2")" && pwd)
  check_example() {
    [[ -n $example ]] || return 0
    got=$(PATH=$bindir:$PATH bash -c "$example" </dev/null)
    [[ $got == "$expected" ]] || fail "example '$example': the page shows '$expected', the program prints '$got'"
  }
  while IFS= read -r line; do
    if [[ $line == '$ '* ]]; then
      check_example
      example=${line#'$ '} expected=
    elif [[ $line == .EE ]]; then
      check_example
      example=
    elif [[ -n $example ]]; then
      expected+=${expected:+$'\n'}"$line$line_end"
    fi
  done < <(sed -n '/^\.EX/,/^\.EE/p' "$page" | plain)
}
