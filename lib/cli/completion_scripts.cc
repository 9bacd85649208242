// Completion scripts for bash, zsh, fish and PowerShell. Each script asks the program itself for
// candidates through the hidden __complete command and applies the directive bits it answers.
#include "lib/cli/completion_scripts.h"

#include <ostream>

#include "lib/base/quote.h"

namespace plovet::cli {
namespace {

// @PROG@ is the program name, @FUNC@ the program name made into an identifier.
constexpr std::string_view kBash = R"script(# bash completion for @PROG@
# Load it with: source <(@PROG@ completion bash)

# Sets REPLY to $1 without its shell quoting: quotes and backslash escapes removed, nothing
# expanded.
__@FUNC@_unquote() {
    local s=$1 out= q= c i
    for (( i = 0; i < ${#s}; i++ )); do
        c=${s:i:1}
        if [[ -n $q ]]; then
            if [[ $c == "$q" ]]; then
                q=
            elif [[ $q == '"' && $c == '\' ]]; then
                i=$(( i + 1 ))
                out+=${s:i:1}
            else
                out+=$c
            fi
        elif [[ $c == "'" || $c == '"' ]]; then
            q=$c
        elif [[ $c == '\' ]]; then
            i=$(( i + 1 ))
            out+=${s:i:1}
        else
            out+=$c
        fi
    done
    REPLY=$out
}

__@FUNC@_complete() {
    local cur words cword i
    if declare -F _get_comp_words_by_ref >/dev/null 2>&1; then
        _get_comp_words_by_ref -n =: cur words cword
    else
        # Without bash-completion, bash splits words at "=" and ":" too ("web:/e" arrives as
        # "web" ":" "/e"). Join such pieces back into the words as typed: pieces that touch in
        # the line, where one of them is made of "=" and ":" only.
        local -a joined=()
        local tok prev= rest=${COMP_LINE:0:COMP_POINT} trimmed
        for (( i = 0; i <= COMP_CWORD; i++ )); do
            tok=${COMP_WORDS[i]}
            trimmed=${rest#"${rest%%[![:space:]]*}"}
            if (( i > 0 )) && [[ ${#trimmed} == "${#rest}" ]] &&
                [[ $tok =~ ^[=:]+$ || $prev =~ ^[=:]+$ ]]; then
                joined[-1]+=$tok
            else
                joined+=("$tok")
            fi
            rest=${trimmed:${#tok}}
            prev=$tok
        done
        words=("${joined[@]}")
        cword=$(( ${#joined[@]} - 1 ))
        cur=${words[cword]}
    fi
    # The words as the program sees them, quotes and backslashes removed ("my\ fi" is "my fi").
    local raw_cur=$cur REPLY
    local -a args=()
    for (( i = 1; i < cword; i++ )); do
        __@FUNC@_unquote "${words[i]}"
        args+=("$REPLY")
    done
    __@FUNC@_unquote "$cur"
    cur=$REPLY

    local request=__complete
    local out
    out=$("${words[0]}" "$request" "${args[@]}" "$cur" 2>/dev/null)
    local -a lines=()
    [[ -n $out ]] && mapfile -t lines <<<"$out"

    local directive=1 n=${#lines[@]}
    if (( n > 0 )) && [[ ${lines[n-1]} =~ ^:([0-9]+)$ ]]; then
        directive=${BASH_REMATCH[1]}
        unset 'lines[n-1]'
    fi
    (( directive & 1 )) && return 0
    (( directive & 2 )) && compopt -o nospace 2>/dev/null
    (( directive & 4 )) && compopt +o default 2>/dev/null

    local line
    if (( directive & 8 )); then
        local pattern=
        for line in "${lines[@]}"; do pattern+=${pattern:+|}${line%%$'\t'*}; done
        if declare -F _filedir >/dev/null 2>&1; then
            _filedir "@($pattern)"
        else
            local IFS=$'\n' extglob
            extglob=$(shopt -p extglob)
            shopt -s extglob
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -X "!*.@($pattern)" -o plusdirs -- "$cur"))
            eval "$extglob"
        fi
        return 0
    fi
    if (( directive & 16 )); then
        local IFS=$'\n'
        compopt -o filenames 2>/dev/null
        if (( ${#lines[@]} > 0 )); then
            COMPREPLY=($(cd -- "${lines[0]%%$'\t'*}" 2>/dev/null && compgen -d -- "$cur"))
        else
            COMPREPLY=($(compgen -d -- "$cur"))
        fi
        return 0
    fi

    # Bash replaces only the part of the word after its last break character ("=" or ":"), so
    # that part is what the candidates must hold.
    local lead= c i
    for (( i = ${#cur} - 1; i >= 0; i-- )); do
        c=${cur:i:1}
        if [[ ($c == = || $c == :) && $COMP_WORDBREAKS == *"$c"* ]]; then
            lead=${cur:0:i+1}
            break
        fi
    done

    local -a values=() descs=()
    local value width=0
    for line in "${lines[@]}"; do
        value=${line%%$'\t'*}
        [[ $value == "$cur"* ]] || continue
        values+=("${value#"$lead"}")
        if [[ $line == *$'\t'* ]]; then descs+=("${line#*$'\t'}"); else descs+=(""); fi
        (( ${#values[-1]} > width )) && width=${#values[-1]}
    done

    COMPREPLY=()
    local i
    if (( ${#values[@]} > 1 )) && [[ ${COMP_TYPE:-9} == 63 || ${COMP_TYPE:-9} == 33 ]]; then
        # Listing the choices: show each with its description.
        for i in "${!values[@]}"; do
            if [[ -n ${descs[i]} ]]; then
                printf -v line '%-*s  (%s)' "$width" "${values[i]}" "${descs[i]}"
                COMPREPLY+=("$line")
            else
                COMPREPLY+=("${values[i]}")
            fi
        done
    else
        # Inserted into the command line: quoted, so that "my file.txt" stays one word (inside
        # a quote the person opened, as they are).
        for value in "${values[@]}"; do
            [[ $raw_cur == [\'\"]* ]] || printf -v value '%q' "$value"
            COMPREPLY+=("$value")
        done
    fi
    return 0
}

complete -o default -F __@FUNC@_complete @PROG@
)script";

// Every word goes to the program with its quoting removed, and the word under the cursor goes
// separately as the last argument, even when empty. directive starts at 1, so output without a
// final ":N" line, such as that of a failed call, offers nothing. Bit 8 turns lines "md" and "txt"
// into the glob (*.md|*.txt); bit 16 completes directories, below the first line's path if there
// is one. Otherwise colons in a value are escaped, because _describe takes the first bare colon as
// the start of the description. File names follow only when _describe adds nothing and bit 4 is
// clear.
constexpr std::string_view kZsh = R"script(#compdef @PROG@
# zsh completion for @PROG@
# Install it as _@PROG@ in a folder of $fpath (before compinit), or load it in the current
# shell with: source <(@PROG@ completion zsh)   (after compinit)

_@FUNC@() {
    local out line value desc directive=1
    local -a lines candidates opts globs
    out=$(${(Q)words[1]} __complete "${(@Q)words[2,CURRENT-1]}" "${(Q)words[CURRENT]}" 2>/dev/null)
    lines=("${(@f)out}")
    if [[ ${lines[-1]} == :<-> ]]; then
        directive=${lines[-1]#:}
        lines[-1]=()
    fi
    (( directive & 1 )) && return 1

    if (( directive & 8 )); then
        for line in "${lines[@]}"; do [[ -n $line ]] && globs+=("*.${line%%$'\t'*}"); done
        _files -g "(${(j:|:)globs})"
        return
    fi
    if (( directive & 16 )); then
        if [[ -n ${lines[1]} ]]; then
            _files -W "${lines[1]%%$'\t'*}" -/
        else
            _files -/
        fi
        return
    fi

    for line in "${lines[@]}"; do
        [[ -z $line ]] && continue
        value=${line%%$'\t'*}
        desc=
        [[ $line == *$'\t'* ]] && desc=${line#*$'\t'}
        value=${value//:/\\:}
        candidates+=("$value${desc:+:$desc}")
    done
    (( directive & 2 )) && opts=(-S '')
    if (( ${#candidates} > 0 )); then
        _describe -t values 'completions' candidates "${opts[@]}" && return 0
    fi
    (( directive & 4 )) || _files
}

# Autoloaded from $fpath, this file is the body of _@FUNC@ on the first Tab: run the function
# just defined, so that the first Tab completes. Sourced, register it (compinit loaded first).
if [ "$funcstack[1]" = "_@FUNC@" ]; then
    _@FUNC@ "$@"
elif (( $+functions[compdef] )); then
    compdef _@FUNC@ @PROG@
fi
)script";

// Candidate lines are printed with their tab intact, since fish itself splits value from
// description there and matches against the typed token. The -f in the last line turns off fish's
// own file completion, so paths appear only where the function asks for them: by suffix for bit 8,
// directories for bit 16, or any path when no candidates came and bit 4 is clear. The bit tests
// must stay ahead of the plain printing, because under bit 8 the lines are extensions, not
// candidates. As in the zsh script, a reply without a ":N" trailer counts as directive 1 and
// yields nothing.
constexpr std::string_view kFish = R"script(# fish completion for @PROG@
# Load it with: @PROG@ completion fish | source

function __@FUNC@_complete
    set -l tokens (commandline -opc)
    set -l current (commandline -ct)
    set -l out (command $tokens[1] __complete $tokens[2..-1] $current 2>/dev/null)
    set -l directive 1
    if test (count $out) -gt 0; and string match -qr '^:[0-9]+$' -- $out[-1]
        set directive (string sub -s 2 -- $out[-1])
        set -e out[-1]
    end
    if test (math "bitand($directive, 1)") -ne 0
        return
    end
    if test (math "bitand($directive, 8)") -ne 0
        for ext in $out
            __fish_complete_suffix .(string split -f1 \t -- $ext)
        end
        return
    end
    if test (math "bitand($directive, 16)") -ne 0
        __fish_complete_directories $current
        return
    end
    if test (count $out) -gt 0
        printf '%s\n' $out
        return
    end
    if test (math "bitand($directive, 4)") -eq 0
        __fish_complete_path $current
    end
end

complete -c @PROG@ -f -a '(__@FUNC@_complete)'
)script";

// For "prog exec --t" the elements before the cursor are prog, exec and --t; the last is dropped
// from $typed because $partial carries it. With a blank before the cursor $WordToComplete is empty
// and nothing is dropped. Values are matched by prefix here, and one with a blank or special
// character is put in single quotes with inner quotes doubled: "it's" becomes 'it''s'. PowerShell
// adds no space after a completion, so the script appends one unless bit 2 is set. A missing
// description falls back to the value, as CompletionResult refuses an empty tooltip. A test
// compares this text with a golden file, so both change together.
constexpr std::string_view kPowerShell = R"script(# powershell completion for @PROG@
# Load it with: @PROG@ completion powershell | Out-String | Invoke-Expression

Register-ArgumentCompleter -CommandName '@PROG@' -Native -ScriptBlock {
    param($WordToComplete, $CommandAst, $CursorPosition)

    $words = @($CommandAst.CommandElements |
        Where-Object { $_.Extent.StartOffset -lt $CursorPosition } |
        ForEach-Object { $_.ToString() })
    $program = $words[0]
    $typed = @()
    if ($words.Count -gt 1) { $typed = @($words[1..($words.Count - 1)]) }
    # The word under the cursor is passed on its own, as the last argument.
    if ($WordToComplete -ne '' -and $typed.Count -gt 0) {
        $typed = @($typed | Select-Object -SkipLast 1)
    }
    $partial = $WordToComplete
    if ($partial -eq '' -and $PSVersionTable.PSVersion -lt [version]'7.3') {
        # Older versions drop empty arguments to native programs.
        $partial = '""'
    }

    $out = @(& $program __complete @typed $partial 2>$null)
    $directive = 1
    if ($out.Count -gt 0 -and $out[-1] -match '^:(\d+)$') {
        $directive = [int]$Matches[1]
        $out = @($out | Select-Object -SkipLast 1)
    }
    if ($directive -band 1) { return }
    if (($directive -band 8) -or ($directive -band 16)) {
        # Extension and directory filters are left to PowerShell's own path completion.
        return
    }

    $results = @(foreach ($line in $out) {
        $value, $desc = $line -split "`t", 2
        if (-not $value.StartsWith($WordToComplete)) { continue }
        if (-not $desc) { $desc = $value }
        $text = $value
        if ($text -match '[\s''"`$(){};,|&@#<>]') { $text = "'" + ($text -replace "'", "''") + "'" }
        if (-not ($directive -band 2)) { $text = $text + ' ' }
        [System.Management.Automation.CompletionResult]::new($text, $value, 'ParameterValue', $desc)
    })
    if ($results.Count -eq 0 -and ($directive -band 4)) {
        # An empty result keeps PowerShell from offering file names.
        return [System.Management.Automation.CompletionResult]::new(' ', ' ', 'ParameterValue', ' ')
    }
    $results
}
)script";

// Fills in a template in one pass from left to right, copying the stretches between '@' signs
// unchanged. Inserted text is not scanned again, so a program name that itself held a marker would
// stay as it is. Both markers are six characters long, which is why the comparisons and the skips
// below use 6; a marker of another length needs its own numbers.
std::string Substitute(std::string_view text, std::string_view program) {
  std::string func;
  for (char c : program) {
    // Only ASCII letters and digits survive, whatever the locale, so "my-prog.2" gives
    // "my_prog_2". A character of several UTF-8 bytes becomes one underscore per byte. A leading
    // digit does no harm, because the templates put an underscore before @FUNC@ wherever they use
    // it.
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    func += word ? c : '_';
  }
  std::string out;
  size_t pos = 0;
  // Each round consumes at least one character, so the loop ends; an empty template gives an empty
  // result.
  while (pos < text.size()) {
    const size_t at = text.find('@', pos);
    // No '@' is left, so the tail after the last marker is copied whole. Without this step the end
    // of the script would be lost.
    if (at == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, at - pos));
    // substr shortens its result near the end of the text, so a '@' among the last five characters
    // simply compares unequal instead of reading past the end.
    if (text.substr(at, 6) == "@PROG@") {
      out.append(program);
      pos = at + 6;
    } else if (text.substr(at, 6) == "@FUNC@") {
      out.append(func);
      pos = at + 6;
    } else {
      // The scripts use '@' in their own syntax, as in bash's "@($pattern)" or PowerShell's
      // @typed, so a sign that starts no marker is kept. Only that one character is skipped, which
      // lets a marker beginning right after it still be found: "@@PROG@" gives '@' and then the
      // program name.
      out += '@';
      pos = at + 1;
    }
  }
  return out;
}

}  // namespace

// Names match exactly and in lower case, so "Bash" and the empty string both fail. A new shell
// needs a branch here, an enumerator in Shell and a case in CompletionScript.
base::Result<Shell> ParseShell(std::string_view name) {
  if (name == "bash") return Shell::kBash;
  if (name == "zsh") return Shell::kZsh;
  if (name == "fish") return Shell::kFish;
  if (name == "powershell") return Shell::kPowerShell;
  return base::Errorf("unsupported shell {}", base::Quote(name));
}

// The program name is inserted as given wherever the script names the command, and in its
// identifier form only inside function names. Registration therefore still matches what is typed:
// "my-prog.2" is registered under that name with the bash function __my_prog_2_complete.
std::string CompletionScript(Shell shell, std::string_view program) {
  // There is no default label, so compilers that check switches over enums can report an
  // enumerator without a case.
  switch (shell) {
    case Shell::kBash:
      return Substitute(kBash, program);
    case Shell::kZsh:
      return Substitute(kZsh, program);
    case Shell::kFish:
      return Substitute(kFish, program);
    case Shell::kPowerShell:
      return Substitute(kPowerShell, program);
  }
  // Reached only with a value outside the four enumerators; the caller then gets an empty script.
  return {};
}

// Builds the whole script in memory before writing. The stream's state is the only source of
// failure, so a stream that had already failed on entry is reported as an error too.
base::Error WriteCompletionScript(const Command& root, Shell shell, std::ostream& out) {
  const std::string script = CompletionScript(shell, root.Name());
  // The size is passed explicitly and cast because ostream::write takes a signed count.
  out.write(script.data(), static_cast<std::streamsize>(script.size()));
  // Flushing has to come before the check: a short script can sit in the stream's buffer, and a
  // full disk or closed pipe would show up only when the buffer is written out.
  out.flush();
  if (!out) return base::New("write completion script: failed to write to output");
  return {};
}

}  // namespace plovet::cli
