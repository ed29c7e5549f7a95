/*
 * refuse-unrandomised COMMAND [ARGS...]: runs COMMAND as the default seccomp
 * profiles of the common container engines run it: personality(2) refuses
 * every setting but the plain one, the 32-bit one and a query, with
 * "Operation not permitted", so that `setarch -R`, which asks for
 * ADDR_NO_RANDOMIZE, fails. The filter holds for COMMAND and everything it
 * starts. Built for the build machine, not for Windows.
 */
#include <errno.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <unistd.h>

#define ALLOW BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW)
#define JUMP_IF(value, yes, no) BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (value), (yes), (no))
#define LOAD(field) BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, field))

int main(int argc, char **argv)
{
    if (argc < 2) {
        fputs("usage: refuse-unrandomised COMMAND [ARGS...]\n", stderr);
        return 2;
    }
    struct sock_filter filter[] = {
        /* personality is 135 for x86-64 programs and 136 for i386 ones. */
        LOAD(arch),
        JUMP_IF(AUDIT_ARCH_X86_64, 0, 3),
        LOAD(nr),
        JUMP_IF(135, 5, 0),
        ALLOW,
        JUMP_IF(AUDIT_ARCH_I386, 0, 2),
        LOAD(nr),
        JUMP_IF(136, 1, 0),
        ALLOW,
        /* The settings that those profiles let through: PER_LINUX,
           PER_LINUX32, UNAME26, both together, and a query (0xffffffff). */
        LOAD(args[0]),
        JUMP_IF(0x0, 5, 0),
        JUMP_IF(0x8, 4, 0),
        JUMP_IF(0x20000, 3, 0),
        JUMP_IF(0x20008, 2, 0),
        JUMP_IF(0xffffffff, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        ALLOW,
    };
    struct sock_fprog program = {sizeof filter / sizeof filter[0], filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
        fprintf(stderr, "refuse-unrandomised: cannot install the filter: %s\n", strerror(errno));
        return 2;
    }
    execvp(argv[1], argv + 1);
    fprintf(stderr, "refuse-unrandomised: cannot run %s: %s\n", argv[1], strerror(errno));
    return 127;
}
