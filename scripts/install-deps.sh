#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.txt that are missing.
#
# A line is a package, "NAME/SUITE" for one from another suite of the same
# release (bookworm-backports), and may end in "?no-32bit" for a package that
# only a machine whose kernel runs no 32-bit code needs; those are looked at
# after the rest, once Wine's 32-bit loader is there to tell.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/i386-emulation.sh"

sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
updated=0

# What dpkg has installed, as NAME:ARCH, read once: a dpkg-query a package
# made this take seconds, and the release command's every run pays it.
declare -A installed=()
while read -r state package; do
    [ "$state" = ii ] && installed[$package]=1
done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}:${Architecture}\n')
native_arch=$(dpkg --print-architecture)

# NAME, NAME:ARCH or NAME/SUITE, missing when dpkg has no NAME installed of
# that architecture (of this machine's, or for all, without one).
missing_of() {
    local p name
    for p in "$@"; do
        name=${p%%/*}
        case $name in
        *:*) [ -n "${installed[$name]:-}" ] || echo "$p" ;;
        *) [ -n "${installed[$name:$native_arch]:-}" ] || [ -n "${installed[$name:all]:-}" ] || echo "$p" ;;
        esac
    done
}

# A package of another architecture (wine32:i386) needs that architecture
# known to dpkg, and one of another suite that suite known to apt, before apt
# can find it.
add_sources() {
    local p arch suite list=/etc/apt/sources.list.d
    for p in "$@"; do
        case $p in *:*)
            arch=${p#*:}
            [ "$arch" = "$(dpkg --print-architecture)" ] && continue
            dpkg --print-foreign-architectures | grep -qx "$arch" || $sudo dpkg --add-architecture "$arch"
            ;;
        esac
        case $p in */*)
            suite=${p#*/}
            grep -qsw -- "$suite" /etc/apt/sources.list $list/*.list $list/*.sources && continue
            printf '%s\n' "Types: deb" "URIs: http://deb.debian.org/debian" "Suites: $suite" "Components: main" \
                "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" | $sudo tee "$list/$suite.sources" >/dev/null
            updated=0
            ;;
        esac
    done
}

install() {
    [ $# -gt 0 ] || return 0
    echo "Installing: $*"
    add_sources "$@"
    if [ $updated = 0 ]; then
        $sudo apt-get update -qq
        updated=1
    fi
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}

mapfile -t lines < <(grep -v -e '^#' -e '^[[:space:]]*$' "$here/packages.txt")
everywhere=()
no_32bit=()
for line in "${lines[@]}"; do
    read -r name mark <<<"$line"
    case $mark in
    "") everywhere+=("$name") ;;
    "?no-32bit") no_32bit+=("$name") ;;
    *) echo "install-deps: unknown mark '$mark' in packages.txt: $line" >&2; exit 2 ;;
    esac
done

mapfile -t missing < <(missing_of "${everywhere[@]}")
install "${missing[@]}"
if [ "$(i386_support)" != native ]; then
    mapfile -t missing < <(missing_of "${no_32bit[@]}")
    install "${missing[@]}"
fi
