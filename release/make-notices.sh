#!/usr/bin/env bash
# Writes THIRD-PARTY-NOTICES.txt for the exe from the linker's map: which files
# of the toolchain went into it, the Debian package each came from and its
# version, and that package's copyright file on this machine word for word, so
# that the notices follow the toolchain the exe was really built with. UTF-8
# with a byte-order mark and CR LF line ends, as Notepad on Windows 7 wants.
#
#   bash release/make-notices.sh LINK_MAP LIBRARY_TABLE OUTPUT
#
# The same map on the same toolchain gives the same bytes: nothing of the
# build folder, the time or the machine's name goes in.
set -euo pipefail
map=$1
table=$2
out=$3
export LC_ALL=C

# Archives whose members the linker took in (the map's first section lists
# them, one "archive(member)" per line), and the objects it loaded whole.
# Relative paths are the project's own objects and archives.
mapfile -t named < <(
    {
        sed -n '1,/^Memory Configuration/p' "$map" | sed -n 's|^\(/[^ (]*\.a\)(.*|\1|p'
        sed -n 's|^LOAD \(/.*\.o\)$|\1|p' "$map"
    } | sort -u
)
[ ${#named[@]} -gt 0 ] || { echo "make-notices: no toolchain file in $map" >&2; exit 1; }
# A file that cannot be found stops the notices: leaving it out would drop a
# library's terms without a word.
linked=()
for path in "${named[@]}"; do
    linked+=("$(realpath -e -- "$path")") || {
        echo "make-notices: cannot find $path, which the linker took in, so its notices are unknown" >&2
        exit 1
    }
done
mapfile -t linked < <(printf '%s\n' "${linked[@]}" | sort -u)

# dpkg -S prints "package[:arch]: path" for every file a package owns.
declare -A package_of=()
while IFS= read -r line; do
    case $line in "diversion by"*) continue ;; esac
    package=${line%%: *}
    package_of[${line#*: }]=${package%%:*}
done < <(dpkg -S "${linked[@]}" 2>/dev/null || true)

declare -A library_of=() licence_of=()
while IFS=$'\t' read -r file library licence; do
    case $file in '#'* | '') continue ;; esac
    library_of[$file]=$library
    licence_of[$file]=$licence
done <"$table"

text=$(mktemp)
trap 'rm -f "$text"' EXIT
{
    echo "Third-party notices for Tarnix Checker"
    echo "======================================"
    echo
    echo "TarnixChecker.exe holds code of the libraries below, linked into it"
    echo "from the toolchain it was built with: the mingw-w64 runtime and GCC's"
    echo "support libraries, as Debian packages them. Each package's copyright"
    echo "notices and licence texts follow the list, word for word."
    echo
} >"$text"

declare -A files_of_package=() packages_of_text=()
texts=()
for path in "${linked[@]}"; do
    package=${package_of[$path]:-}
    [ -n "$package" ] || {
        echo "make-notices: no Debian package owns $path, so its notices are unknown" >&2
        exit 1
    }
    files_of_package[$package]+=" $(basename "$path")"
done

# One entry per library: its name, licence in short, the files and the package.
for package in $(printf '%s\n' "${!files_of_package[@]}" | sort); do
    version=$(dpkg-query -W -f='${Version}' "$package")
    copyright=/usr/share/doc/$package/copyright
    [ -f "$copyright" ] || { echo "make-notices: $package has no $copyright" >&2; exit 1; }
    sum=$(sha256sum <"$copyright" | cut -c1-64)
    [ -n "${packages_of_text[$sum]:-}" ] || texts+=("$sum")
    packages_of_text[$sum]+="$package $version, "
    declare -A by_library=()
    others=""
    for file in ${files_of_package[$package]}; do
        if [ -n "${library_of[$file]:-}" ]; then
            by_library[${library_of[$file]}]+=" $file"
        else
            others+=" $file"
        fi
    done
    mapfile -t libraries < <(printf '%s\n' "${!by_library[@]}" | sort)
    for library in "${libraries[@]}"; do
        first=${by_library[$library]# }
        echo "* $library"
        echo "  Licence: ${licence_of[${first%% *}]}"
        echo "  Files:${by_library[$library]}"
        echo "  From: Debian package $package $version"
        echo
    done >>"$text"
    if [ -n "$others" ]; then
        {
            echo "* other files of $package $version (the licence of its copyright file below)"
            echo "  Files:$others"
            echo
        } >>"$text"
    fi
    unset by_library
done

# The copyright files, each once, however many packages share it.
for sum in "${texts[@]}"; do
    packages=${packages_of_text[$sum]%, }
    first=${packages%% *}
    {
        echo
        echo "================================================================================"
        echo "Copyright and licences of $packages"
        echo "(/usr/share/doc/$first/copyright)"
        echo "================================================================================"
        echo
        cat "/usr/share/doc/$first/copyright"
    } >>"$text"
done

{
    printf '\357\273\277'
    sed 's/\r$//; s/$/\r/' "$text"
} >"$out.tmp"
mv "$out.tmp" "$out"
