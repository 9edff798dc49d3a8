#!/usr/bin/env bash
# The ordinary user the tests start the program as: "criar" before those tests, "remover" after.
# Runs of the suite may overlap (two build folders on one machine): under one lock they count
# themselves in and out, and the last one out removes the user, only if a run created it.
# Without root there is nothing to do: those tests skip.
set -euo pipefail
USUARIO=qdcomum
ESTADO=/run/quindar-testes
[ "$(id -u)" -eq 0 ] || exit 0
install -d -m 0700 "$ESTADO"
exec 9>"$ESTADO/lock"
flock 9
EM_USO=$(cat "$ESTADO/execucoes" 2>/dev/null || echo 0)
case "${1:-}" in
criar)
    if ! getent passwd "$USUARIO" >/dev/null; then
        useradd --system --no-create-home --shell /usr/sbin/nologin "$USUARIO"
        touch "$ESTADO/criado"
    fi
    echo $((EM_USO + 1)) >"$ESTADO/execucoes"
    ;;
remover)
    EM_USO=$((EM_USO > 0 ? EM_USO - 1 : 0))
    echo "$EM_USO" >"$ESTADO/execucoes"
    if [ "$EM_USO" -eq 0 ] && [ -e "$ESTADO/criado" ]; then
        userdel "$USUARIO"
        rm -f "$ESTADO/criado"
    fi
    ;;
*)
    echo "uso: $0 criar|remover" >&2
    exit 2
    ;;
esac
