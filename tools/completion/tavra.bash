# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Tavra developers

# Bash completion for tavra: the long options, dates for --print and --agenda (yesterday,
# today and tomorrow in the program's own form, after the option and after a first date)
# and the DOS-style options after a slash.

_tavra() {
    local current=${COMP_WORDS[COMP_CWORD]}
    local previous=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    local before=${COMP_WORDS[COMP_CWORD - 2]:-}
    if [[ $COMP_CWORD -gt 1 && ($previous == --print || $previous == --agenda ||
          ($previous == [0-9]* && ($before == --print || $before == --agenda))) ]]; then
        local dates
        dates="$(date -d yesterday +%-d.%-m.%Y) $(date +%-d.%-m.%Y) $(date -d tomorrow +%-d.%-m.%Y)"
        mapfile -t COMPREPLY < <(compgen -W "$dates" -- "$current")
        return
    fi
    case $current in
        /*) mapfile -t COMPREPLY < <(compgen -W '/? /A /B /CK /CL /CW /CI /C8 /CM /CS /CA /D /F /V' -- "$current") ;;
        *) mapfile -t COMPREPLY < <(compgen -W '--help --version --print --agenda -h' -- "$current") ;;
    esac
}
complete -F _tavra tavra
