#!/usr/bin/env bash
# Completion scripts from the binary loaded in real bash, zsh and fish: a command word, help
# topics, and the -o organisations of a temporary home.
source "$(dirname "$0")/lib.sh"
e2e_setup
ln -s "$PLOVET" "$WORK/stubs/plovet"
write_orgs "https://api.example.test" acme beta

# The command that carries -o/-s, once one exists.
org_cmd=""
for c in exec list info; do
  if "$PLOVET" __complete "$c" -o "" 2>/dev/null | grep -qx acme; then
    org_cmd=$c
    break
  fi
done

# bash, with and without bash-completion.
"$PLOVET" completion bash >"$WORK/plovet.bash"
for with in 0 1; do
  got=$(bash --norc --noprofile -c '
    if [ "$1" = 1 ] && [ -r /usr/share/bash-completion/bash_completion ]; then
      source /usr/share/bash-completion/bash_completion
    fi
    source "$2"
    COMP_TYPE=9
    comp() { COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
             COMPREPLY=(); __plovet_complete; printf "%s\n" "${COMPREPLY[@]}"; echo ==; }
    comp plovet he
    comp plovet help com
    comp plovet completion ""
    if [ -n "$3" ]; then comp plovet "$3" -o ""; fi
  ' bash "$with" "$WORK/plovet.bash" "$org_cmd")
  want="help
==
completion
==
bash
zsh
fish
powershell
=="
  [ -n "$org_cmd" ] && want+="
acme
beta
=="
  [ "$got" = "$want" ] || fail "bash (bash-completion: $with) offered:
$got"
done

# zsh: the script's helpers print what they would offer.
"$PLOVET" completion zsh >"$WORK/_plovet"
got=$(zsh -f -c '
  source "$1"
  _describe() { local -a arr; arr=("${(@P)4}"); print -rl -- ${^arr}; }
  _files() { print -r -- files; }
  words=(plovet he); CURRENT=2; _plovet; print -r -- "=="
  words=(plovet help "com"); CURRENT=3; _plovet; print -r -- "=="
  if [ -n "$2" ]; then words=(plovet "$2" -o ""); CURRENT=4; _plovet; print -r -- "=="; fi
' zsh "$WORK/_plovet" "$org_cmd")
want="help:Show help for a command
==
completion:Generate shell completion scripts
=="
[ -n "$org_cmd" ] && want+="
acme
beta
=="
[ "$got" = "$want" ] || fail "zsh offered:
$got"

# zsh, installed as the help page says: the script autoloaded from $fpath by compinit in an
# interactive zsh (tmux); the first Tab completes the command word.
mkdir -p "$WORK/zfunc" "$WORK/zdot"
"$PLOVET" completion zsh >"$WORK/zfunc/_plovet"
cat >"$WORK/zdot/.zshrc" <<ZSHRC
fpath=("$WORK/zfunc" \$fpath)
autoload -U compinit; compinit -u -D
PS1='READY%% '
ZSHRC
zsock="$WORK/tmux-zsh.sock"
trap 'tmux -S "$zsock" kill-server 2>/dev/null || true; e2e_cleanup' EXIT
tmux -S "$zsock" -f /dev/null new-session -d -s z -x 120 -y 20 \
  "env HOME='$HOME' PATH='$PATH' ZDOTDIR='$WORK/zdot' TERM=xterm-256color zsh -i"
zpane() { tmux -S "$zsock" capture-pane -p -t z; }
wait_until sh -c "tmux -S '$zsock' capture-pane -p -t z | grep -q '^READY%'"
tmux -S "$zsock" send-keys -t z "plovet compl" Tab
deadline=$((SECONDS + 20))
until zpane | grep -q '^READY% plovet completion'; do
  [ $SECONDS -lt $deadline ] || fail "zsh's first Tab completed nothing:
$(zpane)"
  sleep 0.05
done
tmux -S "$zsock" kill-server 2>/dev/null || true

# fish: its own completion machinery.
"$PLOVET" completion fish >"$WORK/plovet.fish"
got=$(fish --no-config -c "source '$WORK/plovet.fish'; complete -C 'plovet he'; echo ==;
  complete -C 'plovet completion b'; echo ==" )
want="help	Show help for a command
==
bash
=="
[ "$got" = "$want" ] || fail "fish offered:
$got"
if [ -n "$org_cmd" ]; then
  got=$(fish --no-config -c "source '$WORK/plovet.fish'; complete -C 'plovet $org_cmd -o '")
  [ "$got" = "acme
beta" ] || fail "fish -o offered: $got"
else
  echo "note: no command carries -o yet; the organisation completion is checked in-process"
fi

# The PowerShell script is generated for the same program.
"$PLOVET" completion powershell | grep -q "Register-ArgumentCompleter" ||
  fail "no PowerShell registration"
echo ok
