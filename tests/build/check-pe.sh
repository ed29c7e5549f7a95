#!/bin/sh
# Checks the product's PE image: 64-bit, GUI, hardened, and importing only
# libraries that Windows always loads from its own directory.
set -u
exe=$1
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
headers=$($objdump -p "$exe") || { echo "cannot read $exe"; exit 1; }
fail=0
check() { echo "$headers" | grep -Eq "$1" || { echo "FAIL: $2"; fail=1; }; }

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
    case "$allowed" in
        *" $dll "*) ;;
        *) echo "FAIL: imports $dll, which the loader may take from the program's folder"; fail=1 ;;
    esac
done
echo "imports:" $dlls
echo "DllCharacteristics: 0x$chars"
exit $fail
