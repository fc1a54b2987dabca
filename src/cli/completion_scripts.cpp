#include "cli/completion_scripts.h"

namespace {

// Words go as typed (quotes and backslashes included) and are read back one per line; bash
// inserts what it is given, so a word the user did not open a quote for is escaped here.
const char bash[] = R"script(# bash completion for quillmere
_quillmere() {
    local current=${COMP_WORDS[COMP_CWORD]} line
    COMPREPLY=()
    while IFS= read -r line; do
        [[ $current == [\"\']* ]] || printf -v line '%q' "$line"
        COMPREPLY+=("$line")
    done < <(command quillmere __complete "${COMP_WORDS[@]:1:COMP_CWORD}" 2>/dev/null)
}
complete -F _quillmere quillmere
)script";

const char zsh[] = R"script(#compdef quillmere
# zsh completion for quillmere
_quillmere() {
    local -a candidates
    candidates=("${(@f)$(command quillmere __complete "${(@)words[2,CURRENT]}" 2>/dev/null)}")
    candidates=("${(@)candidates:#}")
    (( ${#candidates} )) && compadd -- "${(@)candidates}"
}
if [[ $zsh_eval_context[-1] == loadautofunc ]]; then
    _quillmere "$@"
else
    compdef _quillmere quillmere
fi
)script";

// fish hands the words before the cursor unquoted: they are quoted again, so that the program
// reads every word alike.
const char fish[] = R"script(# fish completion for quillmere
function __quillmere_complete
    set -l before (commandline -opc)
    set -e before[1]
    command quillmere __complete (string escape -- $before) (commandline -ct) 2>/dev/null
end
complete -c quillmere -f -a '(__quillmere_complete)'
)script";

} // namespace

QString completionScript(const QString &shell) {
    if (shell == u"bash")
        return QString::fromUtf8(bash);
    if (shell == u"zsh")
        return QString::fromUtf8(zsh);
    return QString::fromUtf8(fish);
}
