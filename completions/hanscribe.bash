# Bash completion for hanscribe: the options, and the style names after -s.

_hanscribe() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  # Options stand only before the first text. Walk the words before the cursor to learn whether
  # it is still among them, and whether it is the value of -s. Bash splits "-s=zh" into the words
  # "-s", "=" and "zh".
  local i word want_style='' glued=''
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ $word == = ]]; then
      glued=1
    elif [[ -n $glued || -n $want_style ]]; then
      glued='' want_style=''
    else
      case $word in
        -s | --s) want_style=1 ;;
        - | -- | [!-]*) return ;;
      esac
    fi
  done
  if [[ -n $want_style ]]; then
    [[ $cur == = ]] && cur=
    mapfile -t COMPREPLY < <(compgen -W 'zhao zh4ao zha4o zhao4 zh z ao 4ao a4o ao4' -- "$cur")
  elif [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '-e -s' -- "$cur")
  fi
}
complete -F _hanscribe hanscribe
