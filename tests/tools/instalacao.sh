#!/usr/bin/env bash
# cmake --install into a scratch prefix, then the installed program's first starts
# (instalado.sh), and the menu entry and AppStream metadata it installs checked by their tools:
# instalacao.sh <pasta da compilação>
set -euo pipefail
AQUI=$(cd "$(dirname "$0")" && pwd)
PASTA=$(mktemp -d)
trap 'rm -rf "$PASTA"' EXIT
chmod 755 "$PASTA"
cmake --install "$1" --prefix "$PASTA/prefixo" >/dev/null
desktop-file-validate "$PASTA"/prefixo/share/applications/*.desktop
appstreamcli validate --no-net "$PASTA"/prefixo/share/metainfo/*.metainfo.xml
[ -f "$PASTA"/prefixo/share/icons/hicolor/scalable/apps/br.com.tarvilon.Quindar.svg ]
"$AQUI/instalado.sh" "$PASTA/prefixo/bin/quindar" "$PASTA/inicio"
