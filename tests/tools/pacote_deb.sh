#!/usr/bin/env bash
# The Debian package made by CPack: its name, its contents (the program's files only, all under
# /usr) and its declared dependencies. As root in a throwaway machine (CI=true) it is also installed
# with apt-get, started (instalado.sh) and removed, leaving the user's data.
# pacote_deb.sh <pasta da compilação>
set -euo pipefail
AQUI=$(cd "$(dirname "$0")" && pwd)
PASTA=$(mktemp -d)
trap 'rm -rf "$PASTA"' EXIT
chmod 755 "$PASTA"
falha() {
    echo "FALHA: $*" >&2
    exit 1
}
(cd "$PASTA" && cpack --config "$1/CPackConfig.cmake" -B "$PASTA" >/dev/null)
VERSAO=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$1/CPackConfig.cmake")
DEB=$PASTA/quindar_${VERSAO}_$(dpkg --print-architecture).deb
[ -f "$DEB" ] || falha "pacote $DEB não gerado: $(ls "$PASTA")"

CONTEUDO=$(dpkg-deb -c "$DEB" | awk '{print $6}')
for f in ./usr/bin/quindar ./usr/share/applications/br.com.tarvilon.Quindar.desktop \
    ./usr/share/icons/hicolor/scalable/apps/br.com.tarvilon.Quindar.svg \
    ./usr/share/metainfo/br.com.tarvilon.Quindar.metainfo.xml; do
    grep -qxF "$f" <<<"$CONTEUDO" || falha "o pacote não traz $f"
done
ESQUEMA=$(grep -c '^\./usr/share/quindar/schema/.*\.sql$' <<<"$CONTEUDO" || true)
[ "$ESQUEMA" -eq "$(find "$AQUI/../../schema" -name '*.sql' | wc -l)" ] || falha "o pacote traz $ESQUEMA scripts do esquema"
FORA=$(grep -v '^\./usr/' <<<"$CONTEUDO" | grep -vx '\./' || true)
[ -z "$FORA" ] || falha "o pacote instala fora de /usr: $FORA"

DEPENDE=$(dpkg-deb -f "$DEB" Depends)
NOMES=$(tr ',' '\n' <<<"$DEPENDE" | awk '{print $1}')
for p in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6printsupport6 \
    libfbclient2 libsodium23 firebird3.0-server-core qt6-translations-l10n; do
    grep -qxF "$p" <<<"$NOMES" || falha "o pacote não declara $p: $DEPENDE"
done
echo "Pacote $(basename "$DEB"): conteúdo e dependências conferidos"

[ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ] || exit 0
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq --no-install-recommends "$DEB" >/dev/null
"$AQUI/instalado.sh" /usr/bin/quindar "$PASTA/inicio"
apt-get remove -y -qq quindar >/dev/null
[ ! -e /usr/bin/quindar ] || falha "/usr/bin/quindar ficou depois da remoção"
[ ! -e /usr/share/quindar ] || falha "/usr/share/quindar ficou depois da remoção"
[ -f "$PASTA/inicio/casa/.local/share/quindar/quindar.fdb" ] || falha "a remoção levou o banco do usuário"
echo "Pacote instalado, iniciado e removido"
