#!/bin/sh
# The manifest checks of check-pe.sh against faults made in the manifest that
# the build embeds: it passes them, and each fault fails them with its own
# complaint.
#   check-manifest-faults.sh MANIFEST ARCH     (ARCH: x86 or amd64, the image's)
set -u
here=$(dirname "$0")
good=$1
arch=$2
other=x86
[ "$arch" = x86 ] && other=amd64
bad=$(mktemp)
trap 'rm -f "$bad"' EXIT
failed=0

out=$(sh "$here/check-pe.sh" --manifest "$good" "$arch") || { echo "FAIL: the manifest itself fails:"; echo "$out"; failed=1; }

# fault NAME SED-SCRIPT COMPLAINT: the manifest edited by SED-SCRIPT fails the
# check, which says COMPLAINT.
fault() {
    sed "$2" "$good" >"$bad"
    if cmp -s "$good" "$bad"; then
        echo "FAIL: $1: the edit changed nothing"
        failed=1
    elif out=$(sh "$here/check-pe.sh" --manifest "$bad" "$arch"); then
        echo "FAIL: $1: passes the check"
        failed=1
    elif ! echo "$out" | grep -qF "$3"; then
        echo "FAIL: $1: the check does not say '$3' but:"
        echo "$out"
        failed=1
    else
        echo "ok: $1"
    fi
}
settings=http://schemas.microsoft.com/SMI/2005/WindowsSettings
fault "not closed" 's|</assembly>||' "not well-formed XML"
fault "no manifestVersion" 's| manifestVersion="1.0"||' 'does not say manifestVersion="1.0"'
# The identity's version: the template's 1.0.0.0 as a trial's text, three
# numbers, a number above 16 bits.
identity_version='\( version="[0-9]*\.[0-9]*\.[0-9]*\)\.0"'
fault "a -dirty version" "s|$identity_version|\\1-dirty.0\"|" "is not four numbers of at most 65535"
fault "three numbers" "s|$identity_version|\\1\"|" "is not four numbers of at most 65535"
fault "a number above 65535" "s|$identity_version|\\1.65536\"|" "is not four numbers of at most 65535"
fault "another machine" "s|processorArchitecture=\"$arch\"|processorArchitecture=\"$other\"|" \
    "processorArchitecture is not $arch"
fault "https namespace" "s|$settings|https${settings#http}|" "dpiAware is not in the namespace $settings"
fault "no dpiAware" '/<dpiAware/d' "not exactly one dpiAware"
fault "per-monitor" 's|>true</dpiAware>|>true/pm</dpiAware>|' "dpiAware does not say true"
fault "outside asm.v3" 's|xmlns:asmv3="urn:schemas-microsoft-com:asm.v3"|xmlns:asmv3="urn:schemas-microsoft-com:asm.v1"|' \
    "dpiAware does not sit in asmv3:application/asmv3:windowsSettings"
fault "dpiAwareness beside it" \
    's|</dpiAware>|&<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>|' \
    "the manifest holds dpiAwareness"
fault "GDI scaling beside it" \
    's|</dpiAware>|&<gdiScaling xmlns="http://schemas.microsoft.com/SMI/2017/WindowsSettings">true</gdiScaling>|' \
    "the window settings hold more than dpiAware"
fault "not as the caller" 's|"asInvoker"|"highestAvailable"|' "the manifest does not ask to run as the caller"
fault "UI access" 's|uiAccess="false"|uiAccess="true"|' 'the manifest does not say uiAccess="false"'
fault "no word on UI access" 's| uiAccess="false"||' 'the manifest does not say uiAccess="false"'
fault "another attribute" 's|uiAccess="false"|& level2="x"|' \
    "requestedExecutionLevel holds not exactly its two attributes, level and uiAccess"
fault "a dependency" 's|</assembly>|<dependency/>&|' "the manifest holds dependency"
fault "supported systems" \
    's|</assembly>|<compatibility xmlns="urn:schemas-microsoft-com:compatibility.v1"><application><supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"/></application></compatibility>&|' \
    "the manifest holds supportedOS"
exit $failed
