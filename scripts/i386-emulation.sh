# Wine's 32-bit half on a machine whose kernel runs no 32-bit code.
#
# Sourced by the commands that start 32-bit programs (scripts/test.sh,
# scripts/run.sh). Some kernels are built or booted without 32-bit emulation
# (dmesg: "IA-32 emulation off"; an i386 program gets "Exec format error").
# There qemu's user-mode emulator runs Wine's 32-bit loader and every 32-bit
# process it starts, through a binfmt_misc handler that a command registers
# for its own run and takes back at its end.
#
# qemu 8.1 or later, from bookworm-backports on Debian 12 (package qemu-user,
# scripts/packages.txt): Debian 12's own qemu 7.2 takes Wine's
# MAP_FIXED_NOREPLACE reservations as mere hints and maps them elsewhere. Wine
# keeps what lands above 2 GB and then tries to reserve the upper 2 GB again,
# halving every failed try down to 64 KB: some 130,000 mmap calls, a minute
# of CPU for each 32-bit process start, against under a second with a qemu
# that honours the flag.
#
#   i386_support          prints native, emulated NAME (the binfmt_misc entry
#                         that takes i386 programs) or none
#   i386_emulation_up WHO brings up the emulation where it is needed; where it
#                         cannot, says which step failed and returns 1. What
#                         it said stays in i386_note.
#   i386_emulation_down   takes back what i386_emulation_up added
#   i386_timeout_factor   prints the factor by which the time-outs of tests
#                         that run 32-bit programs grow: 1 where they run
#                         natively
#   i386_emulation_down_on_exit
#                         has the script take it back on every way out

i386_binfmt=/proc/sys/fs/binfmt_misc
# Wine's 32-bit loader: the i386 program that every 32-bit Windows program
# starts through, and the one that tells whether they can.
i386_loader=/usr/lib/wine/wine
i386_qemu=/usr/bin/qemu-i386
# An ELF header of a 32-bit little-endian i386 executable or shared object,
# with any OS ABI: the magic and mask of qemu's own i386 registration.
i386_magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
i386_mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

# Emulated, a 32-bit process starts in about a second and the checker's own
# work takes two to three times as long as natively (its first message box
# after some 5 s, against under 1 s).
i386_emulated_timeout_factor=2

i386_entry=""
i386_mounted=0
i386_note=""

# The enabled binfmt_misc entry, if any, that would take Wine's 32-bit
# loader. binfmt_misc is asked before the kernel's own ELF loader, so such an
# entry runs 32-bit programs even where the kernel could run them itself.
i386_handler() {
    [ -e "$i386_binfmt/status" ] && [ -r "$i386_loader" ] || return 0
    local header entry
    header=$(od -An -v -tx1 -N 128 "$i386_loader" | tr -d ' \n')
    for entry in "$i386_binfmt"/*; do
        case ${entry##*/} in register | status) continue ;; esac
        [ "$(head -n 1 "$entry" 2>/dev/null)" = enabled ] || continue
        if i386_entry_matches "$entry" "$header"; then
            echo "${entry##*/}"
            return 0
        fi
    done
}

# Whether the binfmt_misc entry $1 takes a file that starts with the bytes in
# hex $2: magic and mask lines are hex, each byte compared under its mask.
i386_entry_matches() {
    local offset magic mask i byte m
    offset=$(sed -n 's/^offset //p' "$1")
    magic=$(sed -n 's/^magic //p' "$1")
    mask=$(sed -n 's/^mask //p' "$1")
    [ -n "$magic" ] && [ -n "$offset" ] || return 1
    [ -n "$mask" ] || mask=$(printf '%*s' ${#magic} '' | tr ' ' f)
    for ((i = 0; i < ${#magic}; i += 2)); do
        byte=${2:$((offset * 2 + i)):2}
        [ -n "$byte" ] || return 1
        m=$((0x${mask:i:2}))
        [ $((0x$byte & m)) -eq $((0x${magic:i:2} & m)) ] || return 1
    done
}

i386_support() {
    if ! "$i386_loader" --version >/dev/null 2>&1; then
        echo none
        return 0
    fi
    local handler
    handler=$(i386_handler)
    if [ -n "$handler" ]; then
        echo "emulated $handler"
    else
        echo native
    fi
}

i386_timeout_factor() {
    case $(i386_support) in
    emulated*) echo "$i386_emulated_timeout_factor" ;;
    *) echo 1 ;;
    esac
}

# $1 names the command in its words. Nothing changes where the kernel runs
# 32-bit code itself or another handler already runs them.
i386_emulation_up() {
    local support
    i386_who=$1
    support=$(i386_support)
    case $support in
    native) return 0 ;;
    "emulated tarnix-i386-"*) ;; # another run's, taken back at its end: this run adds its own
    emulated*)
        i386_say "$i386_who: 32-bit programs run under the binfmt_misc handler ${support#emulated }, as it was"
        return 0
        ;;
    esac
    if [ ! -e "$i386_loader" ]; then
        i386_cannot "Wine's 32-bit half is not installed (wine32)"
        return 1
    fi
    if [ "$(id -u)" -ne 0 ]; then
        i386_cannot "the kernel runs no 32-bit code, and only root can register qemu's emulator for them through binfmt_misc"
        return 1
    fi
    if [ ! -x "$i386_qemu" ]; then
        i386_cannot "the kernel runs no 32-bit code, and qemu's user-mode emulator $i386_qemu is not installed (qemu-user)"
        return 1
    fi
    if [ ! -e "$i386_binfmt/register" ]; then
        if ! mount -t binfmt_misc binfmt_misc "$i386_binfmt" 2>/dev/null; then
            i386_cannot "the kernel runs no 32-bit code, and binfmt_misc cannot be mounted on $i386_binfmt"
            return 1
        fi
        i386_mounted=1
    fi
    # One entry per run, named for its process: two runs at once each take
    # back only their own.
    local name="tarnix-i386-$$"
    # F: the kernel opens the emulator now, so that it serves every later
    # start whatever that program's root or mounts.
    if ! printf '%s' ":$name:M::$i386_magic:$i386_mask:$i386_qemu:F" >"$i386_binfmt/register" 2>/dev/null; then
        i386_cannot "binfmt_misc refused the entry for qemu's emulator"
        i386_emulation_down
        return 1
    fi
    i386_entry=$name
    if ! "$i386_loader" --version >/dev/null 2>&1; then
        i386_cannot "Wine's 32-bit loader does not start under $i386_qemu"
        i386_emulation_down
        return 1
    fi
    i386_say "$i386_who: the kernel runs no 32-bit code: 32-bit programs run under $("$i386_qemu" --version | head -n 1), registered for this run as binfmt_misc entry $name"
}

i386_say() {
    i386_note=$1
    echo "$1"
}

i386_cannot() {
    i386_say "$i386_who: 32-bit programs cannot run here: $*"
}

i386_emulation_down() {
    if [ -n "$i386_entry" ] && [ -e "$i386_binfmt/$i386_entry" ]; then
        echo -1 >"$i386_binfmt/$i386_entry" || true
    fi
    i386_entry=""
    # Unmounting binfmt_misc drops every entry in it: only when this run
    # mounted it and no other entry has come since.
    if [ "$i386_mounted" = 1 ]; then
        if [ -z "$(find "$i386_binfmt" -mindepth 1 -maxdepth 1 ! -name register ! -name status -print -quit)" ]; then
            umount "$i386_binfmt" || true
        fi
        i386_mounted=0
    fi
}

# A signal ends the script through the same exit, with the shell's usual
# status for it.
i386_emulation_down_on_exit() {
    trap i386_emulation_down EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
}
