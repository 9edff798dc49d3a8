#!/usr/bin/env bash
# Starts an installed Quindar as an ordinary user with an empty home under <pasta>, and checks where
# it keeps its things: instalado.sh <executável> <pasta>
#  - nothing configured: the user's database is made in ~/.local/share/quindar/ from the schema
#    scripts the installation carries, and the day's log is written beside it;
#  - a ~/.config/quindar/sistema.ini naming a database: that one is what the program opens.
# As root the user is qdcomum (made by usuario_comum.sh); otherwise the one running it.
set -euo pipefail
PROGRAMA=$1
PASTA=$2
CASA=$PASTA/casa
DADOS=$CASA/.local/share/quindar
mkdir -p "$CASA"
chmod 755 "$PASTA"
COMO=()
if [ "$(id -u)" -eq 0 ]; then
    chown qdcomum: "$CASA"
    COMO=(runuser -u qdcomum --)
fi

falha() {
    echo "FALHA: $*" >&2
    [ -d "$DADOS/log" ] && cat "$DADOS"/log/* >&2
    exit 1
}

SESSAO=
iniciar() {
    # A session of its own, so the program and all it starts end together.
    setsid "${COMO[@]}" env -i HOME="$CASA" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen \
        ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} ${UBSAN_OPTIONS:+UBSAN_OPTIONS=$UBSAN_OPTIONS} \
        "$PROGRAMA" >"$PASTA/saida.txt" 2>&1 &
    SESSAO=$!
}
parar() {
    [ -n "$SESSAO" ] || return 0
    kill -TERM -- "-$SESSAO" 2>/dev/null || true
    for _ in $(seq 1 20); do
        kill -0 "$SESSAO" 2>/dev/null || break
        sleep 0.5
    done
    kill -KILL -- "-$SESSAO" 2>/dev/null || true
    wait "$SESSAO" 2>/dev/null || true
    SESSAO=
}
trap parar EXIT

# Waits for the program to write a line to the day's log (it then waits for its user).
esperar_log() {
    for _ in $(seq 1 600); do
        grep -qsF -- "$1" "$DADOS"/log/log_*.txt && return 0
        kill -0 "$SESSAO" 2>/dev/null || { cat "$PASTA/saida.txt" >&2; falha "o programa terminou antes de gravar \"$1\""; }
        sleep 0.5
    done
    cat "$PASTA/saida.txt" >&2
    falha "o registro do dia não recebeu \"$1\""
}

echo "Primeiro início, nada configurado"
iniciar
esperar_log "Banco de dados criado: $DADOS/quindar.fdb"
parar
[ -f "$DADOS/quindar.fdb" ] || falha "sem banco em $DADOS"
[ "$(stat -c %a "$DADOS")" = 700 ] || falha "$DADOS não é privada: $(stat -c %a "$DADOS")"
[ "$(stat -c %U "$DADOS/quindar.fdb")" = "$(stat -c %U "$CASA")" ] || falha "o banco não é do usuário"
[ ! -e "$DADOS/quindar.fdb.novo" ] || falha "sobrou o banco em criação"
[ ! -e "$(dirname "$PROGRAMA")/log" ] || falha "registro gravado ao lado do executável"
[ ! -e "$(dirname "$PROGRAMA")/sistema.ini" ] || falha "sistema.ini gravado ao lado do executável"

echo "Segundo início, com ~/.config/quindar/sistema.ini"
"${COMO[@]}" mkdir -p "$CASA/.config/quindar"
OUTRO=$CASA/outro/banco.fdb
printf '[Dados]\nDir=%s\n' "$OUTRO" | "${COMO[@]}" tee "$CASA/.config/quindar/sistema.ini" >/dev/null
iniciar
esperar_log "Banco de dados: $OUTRO"
parar
echo "ok"
