#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: installs what is missing on a Debian machine and builds.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build pkg-config git
    qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev qt6-translations-l10n
    firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
    libgtest-dev libgmock-dev libbenchmark-dev libsodium-dev
    poppler-utils fonts-liberation fonts-dejavu-core xdg-utils
    dpkg-dev desktop-file-utils appstream nftables
)

echo "Verificando os pacotes necessários..."
missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Instalando: ${missing[*]}"
    if [ "$(id -u)" -eq 0 ]; then SUDO=(); elif command -v sudo >/dev/null; then SUDO=(sudo); else
        echo "Faltam pacotes (${missing[*]}) e não há sudo: instale-os como root." >&2; exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${SUDO[@]}" apt-get update -qq
    "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    # The server package starts a system service; the program and tests use their own engines.
    if command -v systemctl >/dev/null && systemctl is-active --quiet firebird3.0 2>/dev/null; then
        "${SUDO[@]}" systemctl stop firebird3.0 || true
    fi
fi

BUILD_DIR=${BUILD_DIR:-build}
# A compiler cache, where the machine has one, lets a fresh clone build from what an earlier build
# of the same sources compiled; paths are taken relative to the clone so any folder shares it.
LAUNCHER=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
    LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
echo "Configurando a compilação em $BUILD_DIR/..."
# shellcheck disable=SC2086 # CMAKE_EXTRA_ARGS holds several arguments
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${LAUNCHER[@]}" ${CMAKE_EXTRA_ARGS:-} >/dev/null
if [ -x "$BUILD_DIR/quindar" ]; then
    echo "Compilando o que mudou..."
else
    echo "Compilando o Quindar pela primeira vez (alguns minutos; o progresso aparece como [n/total])..."
fi
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
echo "Compilação concluída."
