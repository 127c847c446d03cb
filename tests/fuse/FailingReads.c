// A file system for tests: shows the files of one folder, read-only, and
// answers every read that touches a given byte range of a given file with an
// I/O error, as a disk with a bad sector or a share that dropped would. Reads
// go straight to it, past the page cache, so each read the program makes is
// one it answers.
//
//   failing-reads-fs FOLDER NAME:FROM:TO[,NAME:FROM:TO...] MOUNTPOINT [FUSE OPTIONS]
//
// FROM and TO are byte offsets, TO not included. It runs in the background
// once mounted, until it is unmounted.
#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kMaxRanges = 16 };

struct FailingRange {
    char name[NAME_MAX + 1];
    off_t from, to;
};

static const char* folder;
static struct FailingRange ranges[kMaxRanges];
static int rangeCount;

// The path in the shown folder; every file lies in its root.
static int InFolder(const char* path, char* result) {
    if (snprintf(result, PATH_MAX, "%s%s", folder, path) >= PATH_MAX) return -ENAMETOOLONG;
    return 0;
}

static int Fails(const char* path, off_t offset, size_t size) {
    for (int i = 0; i < rangeCount; ++i)
        if (strcmp(path + 1, ranges[i].name) == 0 && offset < ranges[i].to && offset + (off_t)size > ranges[i].from)
            return 1;
    return 0;
}

static int GetAttributes(const char* path, struct stat* status, struct fuse_file_info* file) {
    (void)file;
    char real[PATH_MAX];
    if (InFolder(path, real) != 0) return -ENAMETOOLONG;
    return lstat(real, status) == 0 ? 0 : -errno;
}

static int ReadFolder(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset,
                      struct fuse_file_info* file, enum fuse_readdir_flags flags) {
    (void)offset, (void)file, (void)flags;
    char real[PATH_MAX];
    if (InFolder(path, real) != 0) return -ENAMETOOLONG;
    DIR* entries = opendir(real);
    if (!entries) return -errno;
    for (struct dirent* entry; (entry = readdir(entries)) != NULL;)
        if (fill(buffer, entry->d_name, NULL, 0, 0)) break;
    closedir(entries);
    return 0;
}

static int Open(const char* path, struct fuse_file_info* file) {
    if ((file->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
    char real[PATH_MAX];
    if (InFolder(path, real) != 0) return -ENAMETOOLONG;
    const int descriptor = open(real, O_RDONLY);
    if (descriptor < 0) return -errno;
    file->fh = (uint64_t)descriptor;
    file->direct_io = 1;
    return 0;
}

static int Read(const char* path, char* buffer, size_t size, off_t offset, struct fuse_file_info* file) {
    if (Fails(path, offset, size)) return -EIO;
    const ssize_t got = pread((int)file->fh, buffer, size, offset);
    return got < 0 ? -errno : (int)got;
}

static int Release(const char* path, struct fuse_file_info* file) {
    (void)path;
    close((int)file->fh);
    return 0;
}

static int ParseRanges(char* text) {
    for (char* range = strtok(text, ","); range; range = strtok(NULL, ",")) {
        long long from, to;
        char name[NAME_MAX + 1];
        if (rangeCount == kMaxRanges || sscanf(range, "%255[^:]:%lld:%lld", name, &from, &to) != 3) return -1;
        strcpy(ranges[rangeCount].name, name);
        ranges[rangeCount].from = (off_t)from;
        ranges[rangeCount].to = (off_t)to;
        ++rangeCount;
    }
    return 0;
}

int main(int argc, char* argv[]) {
    if (argc < 4 || ParseRanges(argv[2]) != 0) {
        fprintf(stderr, "usage: %s FOLDER NAME:FROM:TO[,...] MOUNTPOINT [FUSE OPTIONS]\n", argv[0]);
        return 2;
    }
    folder = realpath(argv[1], NULL);
    if (!folder) {
        perror(argv[1]);
        return 2;
    }
    static const struct fuse_operations operations = {
        .getattr = GetAttributes,
        .open = Open,
        .read = Read,
        .release = Release,
        .readdir = ReadFolder,
    };
    // The program's name, then the mount point and the options for FUSE.
    argv[2] = argv[0];
    return fuse_main(argc - 2, argv + 2, &operations, NULL);
}
