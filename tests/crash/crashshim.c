/* Preloaded into a writer under test: counts the file calls that touch CRASH_DIR (open, write,
 * sync, truncate, rename, unlink) and kills the process with SIGKILL just before call number
 * CRASH_AT, as a power cut or a killed program would stop it. With CRASH_AT unset or 0 nothing is
 * killed; the number of counted calls is written to CRASH_COUNT_FILE at exit. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

/* One flag per descriptor number below MAX_FD, set when that descriptor was opened on a path under
   CRASH_DIR; descriptors numbered 4096 or higher are never marked, so calls on them are not
   counted. */
#define MAX_FD 4096
static char watched_fd[MAX_FD];
static const char *dir;
static size_t dir_len;
/* Zero or less means never kill, because count_call checks crash_at > 0; counted is the running
   total across all wrappers. */
static long crash_at;
static long counted;

/* Runs when the library is loaded, before the program's main, so the environment is read once and
   later changes to it have no effect. */
__attribute__((constructor)) static void init(void)
{
    dir = getenv("CRASH_DIR");
    dir_len = dir ? strlen(dir) : 0;
    const char *at = getenv("CRASH_AT");
    crash_at = at ? atol(at) : 0;
}

/* Runs only at a normal exit; a SIGKILL skips destructors, so a killed run writes no count, and
   the total comes from a run with CRASH_AT unset. */
__attribute__((destructor)) static void report(void)
{
    const char *out = getenv("CRASH_COUNT_FILE");
    if (!out)
        return;
    FILE *f = fopen(out, "w");
    if (f) {
        fprintf(f, "%ld\n", counted);
        fclose(f);
    }
}

/* Plain text prefix test on the path as passed, not resolved: a relative path, or one given
   relative to an openat dirfd, counts only if its text starts with CRASH_DIR. An empty CRASH_DIR
   matches nothing. */
static int under_dir(const char *path)
{
    return dir && path && dir_len > 0 && strncmp(path, dir, dir_len) == 0;
}

static int fd_watched(int fd) { return fd >= 0 && fd < MAX_FD && watched_fd[fd]; }

/* The kill comes before the real call, so with CRASH_AT=3 the third counted call never reaches the
   system and the files hold only the effects of calls 1 and 2. */
static void count_call(void)
{
    ++counted;
    if (crash_at > 0 && counted == crash_at)
        kill(getpid(), SIGKILL);
}

/* Declares a function-local static pointer and, on first use, fills it with the next definition of
   the symbol after this library. The cast through void ** is how dlsym's object pointer is stored
   in a function pointer. */
#define REAL(name, ret, ...)                                                                       \
    static ret (*real_##name)(__VA_ARGS__);                                                        \
    if (!real_##name)                                                                              \
    *(void **)(&real_##name) = dlsym(RTLD_NEXT, #name)

/* A failed open (-1) leaves the table alone; a reused descriptor number has its flag overwritten,
   so an old file's flag never carries over to a new one. */
static int after_open(int fd, const char *path)
{
    if (fd >= 0 && fd < MAX_FD)
        watched_fd[fd] = (char)under_dir(path);
    return fd;
}

/* The mode argument is present only with O_CREAT or O_TMPFILE, so it is read from the varargs only
   then; otherwise 0 is forwarded. Only opens that can change a file are counted, but after_open
   still marks the descriptor for any open under the directory. */
int open(const char *path, int flags, ...)
{
    REAL(open, int, const char *, int, ...);
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    if (under_dir(path) && (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)))
        count_call();
    return after_open(real_open(path, flags, mode), path);
}
/* The 64-bit name runs the same code, so large-file builds are caught as well. */
int open64(const char *path, int flags, ...) __attribute__((alias("open")));

int openat(int dirfd, const char *path, int flags, ...)
{
    REAL(openat, int, int, const char *, int, ...);
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    if (under_dir(path) && (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)))
        count_call();
    return after_open(real_openat(dirfd, path, flags, mode), path);
}
int openat64(int dirfd, const char *path, int flags, ...) __attribute__((alias("openat")));

/* The flag is cleared before the number can be handed out again by a later open. */
int close(int fd)
{
    REAL(close, int, int);
    if (fd >= 0 && fd < MAX_FD)
        watched_fd[fd] = 0;
    return real_close(fd);
}

/* Each call counts once, whatever its size, so a kill can fall between two writes but never inside
   one. */
ssize_t write(int fd, const void *buf, size_t n)
{
    REAL(write, ssize_t, int, const void *, size_t);
    if (fd_watched(fd))
        count_call();
    return real_write(fd, buf, n);
}

ssize_t pwrite(int fd, const void *buf, size_t n, off_t off)
{
    REAL(pwrite, ssize_t, int, const void *, size_t, off_t);
    if (fd_watched(fd))
        count_call();
    return real_pwrite(fd, buf, n, off);
}
ssize_t pwrite64(int fd, const void *buf, size_t n, off_t off) __attribute__((alias("pwrite")));

/* Syncs count as well, so a trial can stop after data was written but before it was forced to
   disk. */
int fsync(int fd)
{
    REAL(fsync, int, int);
    if (fd_watched(fd))
        count_call();
    return real_fsync(fd);
}

int fdatasync(int fd)
{
    REAL(fdatasync, int, int);
    if (fd_watched(fd))
        count_call();
    return real_fdatasync(fd);
}

int ftruncate(int fd, off_t len)
{
    REAL(ftruncate, int, int, off_t);
    if (fd_watched(fd))
        count_call();
    return real_ftruncate(fd, len);
}
int ftruncate64(int fd, off_t len) __attribute__((alias("ftruncate")));

/* Counted when either end is under the directory, so moving a finished file into place and moving
   one out both count. */
int rename(const char *from, const char *to)
{
    REAL(rename, int, const char *, const char *);
    if (under_dir(from) || under_dir(to))
        count_call();
    return real_rename(from, to);
}

int renameat(int fromfd, const char *from, int tofd, const char *to)
{
    REAL(renameat, int, int, const char *, int, const char *);
    if (under_dir(from) || under_dir(to))
        count_call();
    return real_renameat(fromfd, from, tofd, to);
}

int renameat2(int fromfd, const char *from, int tofd, const char *to, unsigned flags)
{
    REAL(renameat2, int, int, const char *, int, const char *, unsigned);
    if (under_dir(from) || under_dir(to))
        count_call();
    return real_renameat2(fromfd, from, tofd, to, flags);
}

int link(const char *from, const char *to)
{
    REAL(link, int, const char *, const char *);
    if (under_dir(from) || under_dir(to))
        count_call();
    return real_link(from, to);
}

int linkat(int fromfd, const char *from, int tofd, const char *to, int flags)
{
    REAL(linkat, int, int, const char *, int, const char *, int);
    if (under_dir(from) || under_dir(to))
        count_call();
    return real_linkat(fromfd, from, tofd, to, flags);
}

/* Like the rename wrappers, this checks only the path text. */
int unlink(const char *path)
{
    REAL(unlink, int, const char *);
    if (under_dir(path))
        count_call();
    return real_unlink(path);
}

int unlinkat(int dirfd, const char *path, int flags)
{
    REAL(unlinkat, int, int, const char *, int);
    if (under_dir(path))
        count_call();
    return real_unlinkat(dirfd, path, flags);
}
