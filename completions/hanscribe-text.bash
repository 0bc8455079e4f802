# Bash completion for hanscribe-text: the options, the style names after -s and --style, the tone
# forms after --tones, and file names after -i and --words.

_hanscribe_text() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  # Bash splits "--style=zh" into "--style", "=" and "zh".
  if [[ $prev == = && COMP_CWORD -ge 2 ]]; then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $cur == = ]]; then
    prev=${COMP_WORDS[COMP_CWORD - 1]} cur=
  fi
  case $prev in
    -s | --style)
      mapfile -t COMPREPLY < <(compgen -W 'zhao zh4ao zha4o zhao4 zh z ao 4ao a4o ao4 zhuyin' -- "$cur")
      return ;;
    --tones)
      mapfile -t COMPREPLY < <(compgen -W 'marks digits none zhuyin' -- "$cur")
      return ;;
    -i | --words)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return ;;
    -j | --jobs)
      return ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '-h --help -i -s --style -e --heteronym -c --context --no-context
      -r --romanize --ruby --segment --tones --common --tone-sandhi --words -j --jobs --version' -- "$cur")
  fi
}
complete -F _hanscribe_text hanscribe-text
