#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Tavra developers

# The bash completion of tavra and tavra-data: what Tab offers after each kind of word.
# Run as: completion_test.sh SOURCE_DIR
set -uo pipefail
source "$1/tools/completion/tavra.bash"
source "$1/tools/completion/tavra-data.bash"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
touch TAVRA26.TVD tavra27a.tvd ukazka.txt
mkdir texty

# The words offered for the command line, the last word being the one completed.
offered() {
    local function=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    "$function"
    printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' '
}

failures=0
expect() {
    local expected=$1
    shift
    local actual
    actual=$(offered "$@")
    if [[ $actual != "$expected" ]]; then
        echo "FAIL: ${*:2} offers '$actual', expected '$expected'"
        failures=$((failures + 1))
    fi
}

today=$(date +%-d.%-m.%Y)
year=$(date +%Y)
expect '--agenda --help --print --version -h' _tavra tavra ''
expect '--print' _tavra tavra --p
expect "$(printf '%s\n' "$(date -d yesterday +%-d.%-m.%Y)" "$today" "$(date -d tomorrow +%-d.%-m.%Y)" | sort | paste -sd ' ')" \
    _tavra tavra --print ''
days="$(printf '%s\n' "$(date -d yesterday +%-d.%-m.%Y)" "$today" "$(date -d tomorrow +%-d.%-m.%Y)" | sort | paste -sd ' ')"
expect "$days" _tavra tavra --agenda ''
expect "$days" _tavra tavra /VA --agenda 24.12. ''
expect '/C8 /CA /CI /CK /CL /CM /CS /CW' _tavra tavra /B /C
expect '/? /A /B /C8 /CA /CI /CK /CL /CM /CS /CW /D /F /V' _tavra tavra /

expect '--help --version build check diary dump help new sample show' _tavra_data tavra-data ''
expect 'sample show' _tavra_data tavra-data s
expect 'build check diary dump markup new sample show' _tavra_data tavra-data help ''
expect '--help --replace --to' _tavra_data tavra-data diary convert DIAR.TXT -
expect '8 A I K L M S UTF-8 W' _tavra_data tavra-data diary convert DIAR.TXT --to ''
expect 'ukazka.txt' _tavra_data tavra-data diary show u
expect 'TAVRA26.TVD tavra27a.tvd texty' _tavra_data tavra-data check ''
expect 'TAVRA26.TVD' _tavra_data tavra-data dump T
expect '--help --quiet-empty' _tavra_data tavra-data check --
expect 'TAVRA26.TVD tavra27a.tvd texty' _tavra_data tavra-data show ''
expect "$today" _tavra_data tavra-data show TAVRA26.TVD ''
expect 'TAVRA26.TVD tavra27a.tvd texty ukazka.txt' _tavra_data tavra-data build ''
expect '--help --quiet-empty --strict --version --year -o' _tavra_data tavra-data build ukazka.txt -
expect 'texty' _tavra_data tavra-data build ukazka.txt -o ''
expect "$year $((year + 1))" _tavra_data tavra-data sample --year ''
expect '0 A' _tavra_data tavra-data sample --year 2026 --version ''
expect 'texty' _tavra_data tavra-data sample -o t
expect '--help --version --year -o' _tavra_data tavra-data sample ''
expect '0 A B C D E F G H I J K L M N O P Q R S T U V W X Y Z' _tavra_data tavra-data build x --version ''
expect '--force --from --help --year -o' _tavra_data tavra-data new ''
expect "$year $((year + 1))" _tavra_data tavra-data new --year ''
expect 'TAVRA26.TVD tavra27a.tvd texty ukazka.txt' _tavra_data tavra-data new --year 2027 --from ''
expect 'ukazka.txt' _tavra_data tavra-data new --year 2027 -o u

touch kalendar.ics DIAR.TXT
expect '--help convert export import show' _tavra_data tavra-data diary ''
expect '--diary --help --vdir -o' _tavra_data tavra-data diary export -
expect 'kalendar.ics texty' _tavra_data tavra-data diary import ''
expect '--diary --dry-run --from --help --replace --to' _tavra_data tavra-data diary import kalendar.ics -
expect 'DIAR.TXT texty ukazka.txt' _tavra_data tavra-data diary import kalendar.ics --diary ''
expect 'texty' _tavra_data tavra-data diary export --vdir t
expect "$today" _tavra_data tavra-data diary import kalendar.ics --from ''

[[ $failures -eq 0 ]] && echo "completion: all cases offer what they should"
exit $((failures > 0))
