#!/usr/bin/env bash
# Two signed release builds of the same sources, from copies in different
# folders and one after the other, must give byte-identical zips, and no build
# folder may show in the exe. The second runs as a maintainer with another
# shell might: variables that zip, CMake and the compilers read, its own time
# zone, umask and locale, git set to convert line ends (by the environment and
# by a personal configuration with an attributes file), attributes in the
# repository's .git/info that would change the picture's bytes and leave app/
# out, an untracked header that the compiler would find before the committed
# one, and the signing inputs relative to the key's folder, the password
# through a pipe as a file saved on Windows gives it (a byte-order mark, CR LF).
# The two builds serve every other check of the release too, so that the test
# suite builds the release only twice:
#
# - the copies are git repositories with an uncommitted change, released with
#   TARNIX_RELEASE_DIRTY=1: the zip's name, the exe's version resource and
#   README.txt say -dirty;
# - the second build publishes into the first one's DIST_DIR, which has
#   gained an older release: the older zip stays as it was, and SHA256SUMS
#   lists both and verifies; neither run leaves its build folder behind;
# - signed with a throw-away key and self-signed code-signing certificate
#   made here: the signature verifies against that certificate as the trusted
#   root (and not without it), the signed exe passes the image check, is
#   the 32-bit exe, and is left in SIGNED_EXE for the test that plays it
#   under Wine (release_signed_plays); the password shows in no output;
# - the zip holds the exe, README.txt and THIRD-PARTY-NOTICES.txt, whose
#   notices name the threads library and the C runtime with their licences.
#
#   bash tests/build/check-reproducible.sh SOURCE_DIR SIGNED_EXE
# Runs on the build machine.
set -euo pipefail
src=$(realpath "$1")
signed_out=$(realpath -m "$2")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
flunk() {
    echo "FAIL: $*"
    fail=1
}

# The key lives in this temporary folder only, readable by its owner alone.
key=$tmp/key
(
    umask 077
    mkdir "$key"
    openssl rand -hex 24 >"$key/password"
    openssl req -x509 -newkey rsa:2048 -nodes -keyout "$key/key.pem" -out "$key/cert.pem" -days 7 \
        -subj "/CN=Tarnix Checker throw-away test signer" \
        -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" 2>/dev/null
    openssl pkcs12 -export -inkey "$key/key.pem" -in "$key/cert.pem" -out "$key/signer.p12" \
        -passout "file:$key/password"
)
export TARNIX_SIGN_PKCS12=$key/signer.p12 TARNIX_SIGN_PASSWORD_FILE=$key/password TARNIX_RELEASE_DIRTY=1
unset SOURCE_DATE_EPOCH TARNIX_SIGN_TIMESTAMP_URL

# Both copies carry one commit of the same files and date, and the same edit.
date=$(git -C "$src" log -1 --format=%ct)
copies=(a "second-copy-with-a-longer-path")
for copy in "${copies[@]}"; do
    tree=$tmp/$copy/src
    mkdir -p "$tree"
    tar -C "$src" --exclude=./.git --exclude='./build*' --exclude=./dist --exclude=./out -cf - . | tar -C "$tree" -xf -
    git -C "$tree" init -q
    git -C "$tree" add -A
    GIT_AUTHOR_DATE="@$date" GIT_COMMITTER_DATE="@$date" \
        git -C "$tree" -c user.name=test -c user.email=test@invalid commit -q -m "sources under test"
    echo "A trial edit." >>"$tree/README.md"
done
# Quoted includes look in the including file's folder first.
echo '#error "an untracked header reached the release build"' >"$tmp/${copies[1]}/src/ui/resource.h"

# Attributes and git settings that the copy of the commit must not follow:
# the repository's own, which would convert line ends in the picture (as a
# careless "* text eol=crlf" does) and leave app/ out, and a personal
# configuration and attributes file that would give every file CR LF.
printf '%s\n' '*.bmp text eol=crlf' 'app/* export-ignore' >"$tmp/${copies[1]}/src/.git/info/attributes"
mkdir "$tmp/home"
printf '[core]\n\tautocrlf = true\n\tattributesFile = %s\n' "$tmp/home/attributes" >"$tmp/home/.gitconfig"
printf '%s\n' '* text eol=crlf' >"$tmp/home/attributes"

first=$tmp/${copies[0]}
second=$tmp/${copies[1]}
# Each run's private build folder goes into a TMPDIR of its own, to be seen gone.
mkdir "$first/tmp" "$second/tmp"
TMPDIR=$first/tmp bash "$first/src/scripts/release.sh" "$first/dist" >"$first.log" 2>&1 ||
    { cat "$first.log"; echo "FAIL: the release build in ${copies[0]} failed"; exit 1; }
mkdir "$first/result"
cp -p "$first/dist/"* "$first/result/"
echo "an older release" >"$first/dist/TarnixChecker-0.9.0-windows-32bit-64bit.zip"
(cd "$first/dist" && sha256sum TarnixChecker-0.9.0-windows-32bit-64bit.zip >>SHA256SUMS)
cp -p "$first/dist/TarnixChecker-0.9.0-windows-32bit-64bit.zip" "$first/older.zip"
(
    cd "$key"
    umask 077
    export ZIPOPT=-0 ZIP=-0 CFLAGS=-fno-inline CXXFLAGS=-fno-inline LDFLAGS=-Wl,--image-base=0x150000000 RCFLAGS=-DTARNIX_HOSTILE
    export TZ=Pacific/Kiritimati LANG=ja_JP.UTF-8 LC_ALL=POSIX HOME=$tmp/home TMPDIR=$second/tmp
    export GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=core.autocrlf GIT_CONFIG_VALUE_0=true
    TARNIX_SIGN_PKCS12=signer.p12 TARNIX_SIGN_PASSWORD_FILE=<(printf '\xef\xbb\xbf%s\r\n' "$(cat password)") \
        bash "$second/src/scripts/release.sh" "$first/dist"
) >"$second.log" 2>&1 ||
    { cat "$second.log"; echo "FAIL: the release build in ${copies[1]}, into the first one's dist folder, failed"; exit 1; }

zip=$(cd "$first/result" && ls TarnixChecker-*-windows-32bit-64bit.zip)
cmp "$first/result/$zip" "$first/dist/$zip" || flunk "the zips differ"
cmp "$first/older.zip" "$first/dist/TarnixChecker-0.9.0-windows-32bit-64bit.zip" || flunk "the older release changed"
grep -x -F -q -f "$first/result/SHA256SUMS" "$first/dist/SHA256SUMS" || flunk "SHA256SUMS lost the first build's line"
(cd "$first/dist" && sha256sum -c SHA256SUMS) >"$tmp/sums.txt" 2>&1 && [ "$(grep -c ': OK$' "$tmp/sums.txt")" = 2 ] ||
    { cat "$tmp/sums.txt"; flunk "SHA256SUMS does not verify both releases"; }
unzip -q "$first/result/$zip" -d "$tmp/unzipped"
unzip -q "$first/dist/$zip" -d "$tmp/unzipped-second"
for copy in "${copies[@]}"; do
    [ -z "$(ls -A "$tmp/$copy/tmp")" ] || flunk "the run in $copy left $(ls -A "$tmp/$copy/tmp")"
    grep -F -q -f "$key/password" "$tmp/$copy.log" && flunk "the password shows in the output"
done
for exe in "$tmp/unzipped/TarnixChecker.exe" "$tmp/unzipped-second/TarnixChecker.exe"; do
    grep -a -F -q -e "$tmp" -e "$src" "$exe" && flunk "a build or source folder shows in $exe"
done

# The -dirty version everywhere a player could read one.
version=$(sed -n 's/^project(TarnixChecker VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")-dirty
[ "$zip" = "TarnixChecker-$version-windows-32bit-64bit.zip" ] || flunk "the zip is $zip, not marked $version"
# The version resource's strings are UTF-16: each character followed by a zero byte.
utf16=""
for ((i = 0; i < ${#version}; i++)); do
    c=${version:i:1}
    [ "$c" = . ] && c='\.'
    utf16+="$c\x00"
done
LC_ALL=C grep -a -q -P "$utf16" "$tmp/unzipped/TarnixChecker.exe" || flunk "the exe's version strings lack $version"
grep -q -F "Tarnix Checker $version" "$tmp/unzipped/README.txt" || flunk "README.txt lacks $version"

listing=$(unzip -Z1 "$first/result/$zip" | tr '\n' ' ')
[ "$listing" = "TarnixChecker.exe README.txt THIRD-PARTY-NOTICES.txt " ] || flunk "the zip holds: $listing"
notices=$tmp/unzipped/THIRD-PARTY-NOTICES.txt
[ "$(grep -c $'\r$' "$notices")" = "$(wc -l <"$notices")" ] || flunk "THIRD-PARTY-NOTICES.txt has lines without CR LF"
# The library, the file of it the linker took, and words of its licence text.
while IFS='|' read -r library file licence; do
    grep -q -F "$library" "$notices" || flunk "the notices do not name $library"
    grep -q -E "Files:.* $file[[:space:]]" "$notices" || flunk "the notices do not list $file"
    grep -q -F "$licence" "$notices" || flunk "the notices lack the licence text: $licence"
done <<'EOF'
winpthreads, the POSIX threads library|libpthread.a|Permission is hereby granted, free of charge, to any person obtaining
the mingw-w64 C runtime|libmingwex.a|Redistributions in binary form must reproduce the accompanying
libgcc, GCC's run-time support library|libgcc.a|GCC RUNTIME LIBRARY EXCEPTION
EOF

# One valid SHA-256 signature over the file as it is, trusted through the
# throw-away certificate alone.
signed=$tmp/unzipped/TarnixChecker.exe
osslsigncode verify -CAfile "$key/cert.pem" -in "$signed" >"$tmp/verify.txt" 2>&1 || true
grep -q '^Number of verified signatures: 1$' "$tmp/verify.txt" || flunk "no one verified signature"
grep -q '^Signature verification: ok$' "$tmp/verify.txt" || flunk "the signature does not verify"
grep -q '^Message digest algorithm *: SHA256$' "$tmp/verify.txt" || flunk "the digest is not SHA-256"
current=$(sed -n 's/^Current message digest *: *\([0-9A-F]*\).*/\1/p' "$tmp/verify.txt")
calculated=$(sed -n 's/^Calculated message digest *: *\([0-9A-F]*\).*/\1/p' "$tmp/verify.txt")
[ -n "$current" ] && [ "$current" = "$calculated" ] || flunk "the signed digest $current is not the file's $calculated"
[ $fail -eq 0 ] || cat "$tmp/verify.txt"
osslsigncode verify -CAfile /etc/ssl/certs/ca-certificates.crt -in "$signed" >/dev/null 2>&1 &&
    flunk "the signature verifies without the throw-away certificate as root"

sh "$src/tests/build/check-pe.sh" "$signed" >"$tmp/pe.txt" || { cat "$tmp/pe.txt"; flunk "the signed exe fails the image check"; }

[ "$("$src/scripts/pe-machine" "$signed")" = i386 ] || flunk "the released exe is not the 32-bit one"

# Left for release_signed_plays, which plays it as a player would.
rm -f "$signed_out"
if [ $fail -eq 0 ]; then
    mkdir -p "$(dirname "$signed_out")"
    cp "$signed" "$signed_out"
fi

[ $fail -eq 0 ] && echo "identical and signed: TarnixChecker.exe and $zip ($(stat -c %s "$first/result/$zip") bytes)"
cat "$first/result/SHA256SUMS"
exit $fail
