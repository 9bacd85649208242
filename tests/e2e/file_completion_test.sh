#!/usr/bin/env bash
# Completion of remote paths in real bash (with and without bash-completion), zsh and fish:
# "box:/wo" lists the root of the plovet box in the stand-in.
source "$(dirname "$0")/lib.sh"
e2e_setup
start_fake
use_token
ln -s "$PLOVET" "$WORK/stubs/plovet"
api() { curl -sS -H "Authorization: Bearer $PLOVET_TOKEN" "$@"; }
put() {
  api -X PUT --data-binary x \
    "$PLOVET_URL/v1/plovets/box/fs/write?mkdirParents=true&mode=0644&path=$1&workingDir=/home/plovet" \
    >/dev/null
}
api -d '{"name":"box"}' "$PLOVET_URL/v1/plovets" >/dev/null
put /workspace/a.txt
put /wonder.txt

# The protocol itself: the plovet's prefix is kept, directories end with "/".
got=$("$PLOVET" __complete file pull box:/wo)
[ "$got" = "box:/wonder.txt
box:/workspace/
:4" ] || fail "__complete offered:
$got"

"$PLOVET" completion bash >"$WORK/plovet.bash"
for with in 0 1; do
  got=$(bash --norc --noprofile -c '
    if [ "$1" = 1 ] && [ -r /usr/share/bash-completion/bash_completion ]; then
      source /usr/share/bash-completion/bash_completion
    fi
    source "$2"
    COMP_TYPE=9
    # The words as bash splits them at its word breaks, ":" among them.
    COMP_WORDS=(plovet file pull box : /wo); COMP_CWORD=5
    COMP_LINE="plovet file pull box:/wo"; COMP_POINT=${#COMP_LINE}
    COMPREPLY=(); __plovet_complete; printf "%s\n" "${COMPREPLY[@]}"
  ' bash "$with" "$WORK/plovet.bash")
  [ "$got" = "/wonder.txt
/workspace/" ] || fail "bash (bash-completion: $with) offered:
$got"
done

"$PLOVET" completion zsh >"$WORK/_plovet"
got=$(zsh -f -c '
  source "$1"
  _describe() { local -a arr; arr=("${(@P)4}"); print -rl -- ${^arr}; }
  _files() { print -r -- files; }
  compadd() { print -rl -- "${@[-1]}"; }
  words=(plovet file pull box:/wo); CURRENT=4; _plovet
' zsh "$WORK/_plovet")
[[ "$got" == *"box\\:/wonder.txt"* || "$got" == *"box:/wonder.txt"* ]] &&
  [[ "$got" == *"/workspace/"* ]] || fail "zsh offered:
$got"

"$PLOVET" completion fish >"$WORK/plovet.fish"
got=$(fish --no-config -c "source '$WORK/plovet.fish'; complete -C 'plovet file pull box:/wo'")
[ "$got" = "box:/wonder.txt
box:/workspace/" ] || fail "fish offered:
$got"
echo "file completion: ok"
