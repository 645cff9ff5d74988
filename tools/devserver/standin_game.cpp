// Stands in for a game on this computer: runs under the executable name it is given (a copy of
// itself in a folder of its own), so that the host's scan of the running processes sees that
// game, and waits there until it is stopped.
//
//     standin-game valheim.exe
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

bool isExecutableName(const std::string &name)
{
    if (name.size() < 5 || name.size() > 124 || !name.ends_with(".exe"))
        return false;
    for (const char c : name) {
        if ((c >= 'A' && c <= 'Z') || c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 || !isExecutableName(argv[1])) {
        std::fprintf(stderr, "usage: standin-game <name>.exe (lower case, as a catalog executable)\n");
        return 2;
    }
    const std::string name = argv[1];
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        std::fprintf(stderr, "standin-game: cannot find itself\n");
        return 1;
    }
    if (self.filename() == name) {
        std::printf("standin-game: %s runs as process %d; stop it with Ctrl+C\n", name.c_str(), int(getpid()));
        std::fflush(stdout);
        for (;;)
            pause();
    }
    const char *tmp = std::getenv("TMPDIR");
    const std::filesystem::path folder = std::filesystem::path(tmp && *tmp ? tmp : "/tmp")
                                         / ("tarvolin-standin-" + std::to_string(getuid()));
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path copy = folder / name;
    std::filesystem::copy_file(self, copy, std::filesystem::copy_options::overwrite_existing, error);
    if (error || chmod(copy.c_str(), 0755) != 0) {
        std::fprintf(stderr, "standin-game: cannot copy itself to %s\n", copy.c_str());
        return 1;
    }
    execl(copy.c_str(), copy.c_str(), name.c_str(), static_cast<char *>(nullptr));
    std::perror("standin-game");
    return 1;
}
