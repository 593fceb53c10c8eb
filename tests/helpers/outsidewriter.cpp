// Another program writing a category file while the program's store works on it, the way two kinds of tools do:
//
//     outsidewriter swap <file> <times> <gap ms> <pause ms> <conflict name>
//         a sync tool resolving a conflict: renames the file away to its conflict name, makes the winning version
//         (the file as it was, plus one line of its own), and after the gap renames it in; the conflict copy goes.
//     outsidewriter inplace <file> <times> <gap ms> <pause ms> [<conflict name>]
//         a program that rewrites the file in place: reads it, truncates it, and after the gap writes it anew with
//         one line of its own.
//
// Line k (from 1) is "!Outside k!,!http://outside.example/k!,!...". It prints "ready" before the first change and
// "done" after the last, and pauses between changes.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string outsideLine(int k) {
    return "!Outside " + std::to_string(k) + "!,!http://outside.example/" + std::to_string(k) +
           "!,!2026-12-14 03:35:11!,!2026-12-14 03:35:11!,!!\r\n";
}

bool readAll(int fd, std::string& content) {
    content.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        content.append(buffer, size_t(got));
    }
}

bool writeAll(int fd, const std::string& content) {
    for (size_t at = 0; at < content.size();) {
        const ssize_t put = ::write(fd, content.data() + at, content.size() - at);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        at += size_t(put);
    }
    return true;
}

// The winning version ends with a line end, as every file of the program does.
void addLine(std::string& content, int k) {
    if (!content.empty() && content.back() != '\n')
        content += "\r\n";
    content += outsideLine(k);
}

bool swap(const std::string& file, const std::string& conflictName, int k, int gapMs) {
    const std::string folder = file.substr(0, file.rfind('/') + 1);
    const std::string name = file.substr(folder.size(), file.size() - folder.size() - 4);
    const std::string away = folder + conflictName;
    const std::string temporary = folder + "." + name + ".vtl.syncthing.tmp";
    if (::rename(file.c_str(), away.c_str()) != 0)
        return false;
    const int in = ::open(away.c_str(), O_RDONLY | O_CLOEXEC);
    std::string content;
    if (in < 0 || !readAll(in, content))
        return false;
    ::close(in);
    addLine(content, k);
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || !writeAll(out, content))
        return false;
    ::close(out);
    ::usleep(useconds_t(gapMs) * 1000);
    if (::rename(temporary.c_str(), file.c_str()) != 0)
        return false;
    return ::unlink(away.c_str()) == 0;
}

bool rewriteInPlace(const std::string& file, int k, int gapMs) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    std::string content;
    if (fd < 0 || !readAll(fd, content))
        return false;
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)
        return false;
    ::usleep(useconds_t(gapMs) * 1000);
    addLine(content, k);
    const bool written = writeAll(fd, content);
    return ::close(fd) == 0 && written;
}
} // namespace

int main(int argc, char* argv[]) {
    if (argc != 6 && argc != 7) {
        std::fputs("usage: outsidewriter <swap|inplace> <file> <times> <gap ms> <pause ms> [<conflict name>]\n",
                   stderr);
        return 2;
    }
    const std::string mode = argv[1];
    const std::string file = argv[2];
    const int times = std::atoi(argv[3]);
    const int gapMs = std::atoi(argv[4]);
    const int pauseMs = std::atoi(argv[5]);
    const std::string conflictName = argc == 7 ? argv[6] : std::string();
    if (mode == "swap" && conflictName.empty()) {
        std::fputs("swap needs the conflict name\n", stderr);
        return 2;
    }
    std::puts("ready");
    std::fflush(stdout);
    for (int k = 1; k <= times; ++k) {
        const bool done = mode == "swap" ? swap(file, conflictName, k, gapMs) : rewriteInPlace(file, k, gapMs);
        if (!done) {
            std::fprintf(stderr, "change %d failed: %s\n", k, std::strerror(errno));
            return 1;
        }
        ::usleep(useconds_t(pauseMs) * 1000);
    }
    std::puts("done");
    std::fflush(stdout);
    return 0;
}
