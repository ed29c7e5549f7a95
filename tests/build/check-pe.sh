#!/bin/sh
# Checks the product's PE image, 32-bit or 64-bit: GUI, hardened for its
# machine, importing only libraries that Windows always loads from its own
# directory and nothing that Windows 7 SP1 lacks, with a version resource and
# a manifest of its own.
#   check-pe.sh EXE
#   check-pe.sh --manifest FILE ARCH    only the manifest checks, on a manifest
#                                       file for an x86 or amd64 image
set -u
fail=0

# The manifest as Windows' loader reads it. One that is not well-formed keeps
# the program from starting at all ("side-by-side configuration is
# incorrect"), and an element in a namespace the loader does not know, the
# https one included, is ignored without a word. It declares system DPI
# awareness, so that Windows hands the dialog the screen's DPI instead of
# stretching its finished window, and no per-monitor mode: the dialog lays
# itself out once, and Windows stretches it on a screen of another scale. It
# asks to run as the caller, without UI access, and for nothing else: no newer common controls,
# no list of supported systems. Its identity is one Windows accepts: a
# manifest without manifestVersion="1.0", with a version that is not four
# numbers of 16 bits, or for another machine than the image's keeps the
# program from starting.
asm_v1=urn:schemas-microsoft-com:asm.v1
asm_v3=urn:schemas-microsoft-com:asm.v3
settings=http://schemas.microsoft.com/SMI/2005/WindowsSettings
# An XPath step: element $1 in namespace $2.
el() { echo "*[local-name()='$1' and namespace-uri()='$2']"; }
# Whether $1 is four decimal numbers of at most 65535, dot-separated.
four_numbers() {
    echo "$1" | grep -Eqx '[0-9]{1,5}(\.[0-9]{1,5}){3}' || return 1
    for number in $(echo "$1" | tr . ' '); do
        [ "$number" -le 65535 ] || return 1
    done
}
# check_manifest FILE ARCH
check_manifest() {
    errors=$(xmllint --noout "$1" 2>&1) || {
        echo "FAIL: the manifest is not well-formed XML:"
        echo "$errors"
        fail=1
        return
    }
    # Whether XPath expression $2 gives $3 in manifest $1; else says $4.
    expect() {
        got=$(xmllint --xpath "$2" "$1" 2>/dev/null)
        [ "$got" = "$3" ] || { echo "FAIL: $4 (found: '$got')"; fail=1; }
    }
    identity="/$(el assembly $asm_v1)/$(el assemblyIdentity $asm_v1)"
    expect "$1" "string(/$(el assembly $asm_v1)/@manifestVersion)" 1.0 'the manifest does not say manifestVersion="1.0"'
    expect "$1" "count($identity)" 1 "the manifest holds not exactly one assemblyIdentity"
    version=$(xmllint --xpath "string($identity/@version)" "$1" 2>/dev/null)
    four_numbers "$version" || { echo "FAIL: the identity version '$version' is not four numbers of at most 65535"; fail=1; }
    expect "$1" "string($identity/@processorArchitecture)" "$2" "the identity's processorArchitecture is not $2, the image's"
    dpi="//*[local-name()='dpiAware']"
    expect "$1" "count($dpi)" 1 "the manifest holds not exactly one dpiAware"
    expect "$1" "namespace-uri($dpi)" "$settings" "dpiAware is not in the namespace $settings"
    expect "$1" "string($dpi)" true "dpiAware does not say true"
    expect "$1" "count(/$(el assembly $asm_v1)/$(el application $asm_v3)/$(el windowsSettings $asm_v3)/$(el dpiAware $settings))" 1 \
        "dpiAware does not sit in asmv3:application/asmv3:windowsSettings"
    expect "$1" "count(//*[local-name()='windowsSettings']/*)" 1 "the window settings hold more than dpiAware"
    # Both of requestedExecutionLevel's attributes, and no other: Windows
    # refuses to start a program asking for UI access (uiAccess="true") from
    # any folder outside Program Files and System32.
    level="/$(el assembly $asm_v1)/$(el trustInfo $asm_v3)/$(el security $asm_v3)/$(el requestedPrivileges $asm_v3)/$(el requestedExecutionLevel $asm_v3)"
    expect "$1" "count($level[@level='asInvoker'])" 1 "the manifest does not ask to run as the caller"
    expect "$1" "string($level/@uiAccess)" false 'the manifest does not say uiAccess="false"'
    expect "$1" "count(//*[local-name()='requestedExecutionLevel']/@*)" 2 \
        "requestedExecutionLevel holds not exactly its two attributes, level and uiAccess"
    for word in dependency supportedOS dpiAwareness; do
        expect "$1" "count(//*[local-name()='$word'])" 0 "the manifest holds $word"
    done
}

if [ "$1" = --manifest ]; then
    case ${3:-} in
    x86 | amd64) ;;
    *) echo "usage: check-pe.sh --manifest FILE x86|amd64" >&2; exit 2 ;;
    esac
    check_manifest "$2" "$3"
    exit $fail
fi

exe=$1
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
headers=$($objdump -p "$exe") || { echo "cannot read $exe"; exit 1; }
check() { echo "$headers" | grep -Eq "$1" || { echo "FAIL: $2"; fail=1; }; }
# The machine, in the manifest's word for it.
format=$(echo "$headers" | sed -n 's/.*file format //p' | head -n 1)
case $format in
pei-i386) arch=x86 ;;
pei-x86-64) arch=amd64 ;;
*) echo "FAIL: an image for no machine the manifest can name: $format"; fail=1; arch=unknown ;;
esac
# Whether the word $1 is among the words of $2.
listed() { case " $(echo $2) " in *" $1 "*) return 0 ;; esac; return 1; }

# The number of handlers in the image's SafeSEH table (the load
# configuration's SEHandlerCount, at 0x44 of the 32-bit structure), 0 without
# one.
safe_seh_handlers() {
    set -- $(echo "$headers" | awk '/^Entry a / {print $3, $4}')
    rva=$((0x$1))
    [ $((0x$2)) -ge 72 ] || { echo 0; return; }
    base=$((0x$(echo "$headers" | awk '/^ImageBase/ {print $2}')))
    # The file offset of the RVA, through the section that holds it.
    offset=$($objdump -h "$exe" | while read -r index name size vma lma position rest; do
        case $index in '' | *[!0-9]*) continue ;; esac
        start=$((0x$vma - base))
        if [ $rva -ge $start ] && [ $rva -lt $((start + 0x$size)) ]; then
            echo $((0x$position + rva - start))
            break
        fi
    done)
    [ -n "$offset" ] || { echo 0; return; }
    od -An -tu4 -j$((offset + 0x44)) -N4 "$exe" | tr -d ' '
}

check '^Subsystem[[:space:]]+00000002' "not the GUI subsystem"
chars=$(echo "$headers" | awk '/^DllCharacteristics/ {print $2}')
# Both images move as a whole (DYNAMIC_BASE, with their relocations kept) and
# run no code from their data (NX_COMPAT); the 64-bit one also takes
# addresses from the whole 64-bit range (HIGH_ENTROPY_VA).
case $arch in
amd64)
    check '^Magic[[:space:]]+020b' "not PE32+"
    flags="0x20:HIGH_ENTROPY_VA 0x40:DYNAMIC_BASE 0x100:NX_COMPAT"
    ;;
*)
    check '^Magic[[:space:]]+010b' "not PE32"
    flags="0x40:DYNAMIC_BASE 0x100:NX_COMPAT"
    ;;
esac
for bit in $flags; do
    mask=${bit%%:*}
    if [ $(( 0x$chars & mask )) -eq 0 ]; then
        echo "FAIL: DllCharacteristics 0x$chars lacks ${bit#*:}"
        fail=1
    fi
done
# A 32-bit image names the exception handlers that may run for it: a SafeSEH
# table of them, or the NO_SEH flag for none. With neither, Windows runs any
# handler that an overwritten stack points into the image, a gift to an
# exploit. GNU ld writes no SafeSEH table; the product registers no handler
# of its own (its C++ exceptions unwind by tables), so it carries the flag.
if [ "$arch" = x86 ] && [ $(( 0x$chars & 0x400 )) -eq 0 ] && [ "$(safe_seh_handlers)" = 0 ]; then
    echo "FAIL: the 32-bit image has neither a SafeSEH table nor the NO_SEH flag"
    fail=1
fi
echo "$headers" | grep -q '^The Data Directory' || { echo "FAIL: no data directory"; fail=1; }
echo "$headers" | grep -Eq 'Entry 5 [0-9a-f]+ 0*[1-9a-f]' || { echo "FAIL: no relocations"; fail=1; }

allowed=" kernel32.dll user32.dll gdi32.dll msvcrt.dll ole32.dll oleaut32.dll advapi32.dll "
dlls=$(echo "$headers" | awk '/DLL Name:/ {print tolower($3)}')
[ -n "$dlls" ] || { echo "FAIL: no imports found"; fail=1; }
for dll in $dlls; do
    listed "$dll" "$allowed" || { echo "FAIL: imports $dll, which the loader may take from the program's folder"; fail=1; }
done

# A version resource, and one embedded manifest (type 24, the process's id 1),
# so that the loader never reads one planted beside the program; read out of
# the resources as the loader finds it.
has_type() { echo "$headers" | grep -Eq "^[0-9a-f]+   Entry: ID: 0x0000$1,"; }
has_type 10 || { echo "FAIL: no version resource"; fail=1; }
manifests=$(wrestool --list --type=24 "$exe" 2>&1)
if [ "$(echo "$manifests" | grep -c -e '--type=24')" != 1 ] || ! echo "$manifests" | grep -q -e '--name=1 '; then
    echo "FAIL: not one embedded manifest of id 1: $manifests"
    fail=1
else
    manifest=$(mktemp)
    trap 'rm -f "$manifest"' EXIT
    wrestool --extract --raw --type=24 --name=1 "$exe" >"$manifest"
    check_manifest "$manifest" "$arch"
fi

# Functions that Windows 7 SP1 does not export, or exports only with the 2011
# library-search update (KB2533623): an import of one of them keeps the program
# from starting there at all. Whatever of them the program uses, it looks up at
# run time. The list holds what a C/C++ runtime or a newer header is known to
# reach for.
too_new="
SetDefaultDllDirectories AddDllDirectory RemoveDllDirectory
GetSystemTimePreciseAsFileTime GetCurrentThreadStackLimits CreateFile2 CopyFile2
GetOverlappedResultEx CreateFileMappingFromApp MapViewOfFileFromApp VirtualAllocFromApp
WaitOnAddress WakeByAddressSingle WakeByAddressAll
InitializeSynchronizationBarrier EnterSynchronizationBarrier DeleteSynchronizationBarrier
SetThreadInformation GetThreadInformation SetProcessInformation GetProcessInformation
SetThreadDescription GetThreadDescription
SetProcessMitigationPolicy GetProcessMitigationPolicy PrefetchVirtualMemory DiscardVirtualMemory
OfferVirtualMemory ReclaimVirtualMemory VirtualAlloc2 MapViewOfFile3 GetPackageFamilyName GetCurrentPackageId
GetFirmwareType SetProcessDpiAwarenessContext SetThreadDpiAwarenessContext
GetDpiForWindow GetDpiForSystem AdjustWindowRectExForDpi GetSystemMetricsForDpi
"
# Member names of the import table: lines "vma hint name" after a DLL's header.
functions=$(echo "$headers" | awk '/DLL Name:/ {inside=1; next} inside && NF==0 {inside=0} inside && $1 ~ /^[0-9a-f]+$/ && NF>=3 {print $3}')
[ -n "$functions" ] || { echo "FAIL: no imported functions found"; fail=1; }
for fn in $functions; do
    listed "$fn" "$too_new" && { echo "FAIL: imports $fn, which Windows 7 SP1 lacks"; fail=1; }
done
echo "imports:" $dlls
echo "DllCharacteristics: 0x$chars"
exit $fail
