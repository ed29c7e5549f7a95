#!/bin/sh
# Checks the product's PE image: 64-bit, GUI, hardened, importing only
# libraries that Windows always loads from its own directory and nothing that
# Windows 7 SP1 lacks, with a version resource and a manifest of its own.
set -u
exe=$1
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
headers=$($objdump -p "$exe") || { echo "cannot read $exe"; exit 1; }
fail=0
check() { echo "$headers" | grep -Eq "$1" || { echo "FAIL: $2"; fail=1; }; }
# Whether the word $1 is among the words of $2.
listed() { case " $(echo $2) " in *" $1 "*) return 0 ;; esac; return 1; }

check '^Magic[[:space:]]+020b' "not PE32+"
check '^Subsystem[[:space:]]+00000002' "not the GUI subsystem"
chars=$(echo "$headers" | awk '/^DllCharacteristics/ {print $2}')
for bit in 0x20:HIGH_ENTROPY_VA 0x40:DYNAMIC_BASE 0x100:NX_COMPAT; do
    mask=${bit%%:*}
    if [ $(( 0x$chars & mask )) -eq 0 ]; then
        echo "FAIL: DllCharacteristics 0x$chars lacks ${bit#*:}"
        fail=1
    fi
done
echo "$headers" | grep -q '^The Data Directory' || { echo "FAIL: no data directory"; fail=1; }
echo "$headers" | grep -Eq 'Entry 5 [0-9a-f]+ 0*[1-9a-f]' || { echo "FAIL: no relocations"; fail=1; }

allowed=" kernel32.dll user32.dll gdi32.dll msvcrt.dll ole32.dll oleaut32.dll advapi32.dll "
dlls=$(echo "$headers" | awk '/DLL Name:/ {print tolower($3)}')
[ -n "$dlls" ] || { echo "FAIL: no imports found"; fail=1; }
for dll in $dlls; do
    listed "$dll" "$allowed" || { echo "FAIL: imports $dll, which the loader may take from the program's folder"; fail=1; }
done

# A version resource, and an embedded manifest (type 24), so that the loader
# never reads one planted beside the program; it asks to run as the caller and
# for nothing that would change the look or the compatibility behaviour.
has_type() { echo "$headers" | grep -Eq "^[0-9a-f]+   Entry: ID: 0x0000$1,"; }
has_type 10 || { echo "FAIL: no version resource"; fail=1; }
if has_type 18; then
    manifest=$(tr -c '[:print:]\n' '\n' <"$exe" | sed -n '/<assembly/,/<\/assembly>/p')
    echo "$manifest" | grep -q 'requestedExecutionLevel level="asInvoker"' ||
        { echo "FAIL: the manifest does not ask to run as the caller"; fail=1; }
    for word in dependency dpiAware supportedOS; do
        echo "$manifest" | grep -q "$word" && { echo "FAIL: the manifest holds $word"; fail=1; }
    done
else
    echo "FAIL: no embedded manifest"
    fail=1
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
