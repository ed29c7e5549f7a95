/* A program without GoogleTest, as the checker and the driver are, for the
 * test runner's own test: prints a line, then ends with the exit code that
 * its argument names, or by an access violation for "crash". */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv)
{
    puts("a plain program's own line");
    fflush(stdout);
    if (argc > 1 && strcmp(argv[1], "crash") == 0) {
        int* volatile nowhere = (int*)16;
        *nowhere = 1;
    }
    return argc > 1 ? atoi(argv[1]) : 0;
}
