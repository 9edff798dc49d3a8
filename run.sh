#!/usr/bin/env bash
# Builds Quindar and starts it on an embedded database, created from schema/ when missing.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh

DATA_DIR=${XDG_DATA_HOME:-$HOME/.local/share}/quindar
DB=${QUINDAR_DB:-$DATA_DIR/quindar.fdb}
if [ ! -f "$DB" ]; then
    mkdir -p "$(dirname "$DB")"
    echo "Criando o banco de dados $DB a partir de schema/..."
    if ! "$BUILD_DIR/qdschema" "$DB" schema/*.sql; then
        # A half-made database would be taken as ready at the next start.
        rm -f "$DB"
        exit 1
    fi
fi
INI="$BUILD_DIR/sistema.ini"
if [ ! -f "$INI" ]; then
    echo "Gravando $INI"
    printf '[Dados]\nDir=%s\n' "$DB" > "$INI"
fi
echo "Iniciando o Quindar (primeiro acesso: usuário ADMIN, senha TROCAR)..."
exec "$BUILD_DIR/quindar" "$@"
