# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Tavra developers

# Bash completion for tavra-data: its commands, each command's options, year files
# (*.TVD) and sources, directories after -o (new: a file), years, versions and dates; the
# diary command's actions, calendars (*.ics), diaries and encodings.

_tavra_data_words() {
    mapfile -t COMPREPLY < <(compgen -W "$1" -- "${COMP_WORDS[COMP_CWORD]}")
}

# Files whose names end as the pattern says (any case), and directories to go into.
_tavra_data_files() {
    local current=${COMP_WORDS[COMP_CWORD]}
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <({ compgen -d -- "$current"; compgen -f -X "!$1" -- "$current"; } | sort -u)
}

# diary export [--diary FILE] [-o FILE.ics | --vdir DIR], diary import FILE.ics [...],
# diary convert FILE --to ENCODING [--replace], diary show FILE.
_tavra_data_diary() {
    local current=${COMP_WORDS[COMP_CWORD]}
    local previous=${COMP_WORDS[COMP_CWORD - 1]}
    local action=${COMP_WORDS[2]:-}
    if [[ $COMP_CWORD -eq 2 ]]; then
        _tavra_data_words 'export import convert show --help'
        return
    fi
    if [[ $action == convert || $action == show ]]; then
        if [[ $previous == --to ]]; then
            _tavra_data_words 'UTF-8 K L W I 8 M S A'
        elif [[ $current == -* && $action == convert ]]; then
            _tavra_data_words '--to --replace --help'
        elif [[ $current == -* ]]; then
            _tavra_data_words '--help'
        else
            _tavra_data_files '*'
        fi
        return
    fi
    case $previous in
        --diary) _tavra_data_files '*.[Tt][Xx][Tt]'; return ;;
        -o | --output) _tavra_data_files '*.[Ii][Cc][Ss]'; return ;;
        --vdir)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$current")
            return ;;
        --from | --to) _tavra_data_words "$(date +%-d.%-m.%Y)"; return ;;
    esac
    if [[ $action == export ]]; then
        _tavra_data_words '--diary -o --vdir --help'
    elif [[ $current == -* ]]; then
        _tavra_data_words '--diary --from --to --replace --dry-run --help'
    else
        _tavra_data_files '*.[Ii][Cc][Ss]'
    fi
}

_tavra_data() {
    local current=${COMP_WORDS[COMP_CWORD]}
    local previous=${COMP_WORDS[COMP_CWORD - 1]}
    local command=${COMP_WORDS[1]}
    COMPREPLY=()
    if [[ $COMP_CWORD -eq 1 ]]; then
        _tavra_data_words 'check new build sample show dump diary help --help --version'
        return
    fi
    if [[ $command == diary ]]; then
        _tavra_data_diary
        return
    fi
    case $previous in
        -o | --output)
            # new writes a source file; build and sample write into a directory.
            if [[ $command == new ]]; then
                _tavra_data_files '*'
            else
                compopt -o filenames 2>/dev/null
                mapfile -t COMPREPLY < <(compgen -d -- "$current")
            fi
            return ;;
        --from)
            _tavra_data_files '*'
            return ;;
        --year)
            local year
            year=$(date +%Y)
            _tavra_data_words "$year $((year + 1))"
            return ;;
        --version)
            if [[ $command == sample ]]; then _tavra_data_words '0 A'; else _tavra_data_words '0 A B C D E F G H I J K L M N O P Q R S T U V W X Y Z'; fi
            return ;;
    esac
    case $command in
        help) [[ $COMP_CWORD -eq 2 ]] && _tavra_data_words 'check new build sample show dump diary markup' ;;
        check)
            if [[ $current == -* ]]; then _tavra_data_words '--quiet-empty --help'; else _tavra_data_files '*.[Tt][Vv][Dd]'; fi ;;
        dump)
            if [[ $current == -* ]]; then _tavra_data_words '--help'; else _tavra_data_files '*.[Tt][Vv][Dd]'; fi ;;
        show)
            if [[ $current == -* ]]; then
                _tavra_data_words '--help'
            elif [[ $COMP_CWORD -eq 3 ]]; then
                _tavra_data_words "$(date +%-d.%-m.%Y)"
            else
                _tavra_data_files '*.[Tt][Vv][Dd]'
            fi ;;
        build)
            if [[ $current == -* ]]; then
                _tavra_data_words '-o --year --version --strict --quiet-empty --help'
            else
                _tavra_data_files '*'
            fi ;;
        sample) _tavra_data_words '--year --version -o --help' ;;
        new) _tavra_data_words '--year --from -o --force --help' ;;
    esac
}
complete -F _tavra_data tavra-data
