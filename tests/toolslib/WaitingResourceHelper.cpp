// A second process for the waiting-resource tests.
//   hold NAME SECONDS MARKER   owns NAME (waiting up to 10 s), creates MARKER, holds NAME for
//                              SECONDS, gives it up; exit 0, or 2 when NAME was not obtained
//   try NAME TIMEOUT           exit 0 when NAME was obtained within TIMEOUT seconds, else 1
//   churn NAME COUNT MARKER    COUNT times: owns NAME (waiting up to 20 s; exit 2 when not),
//                              creates MARKER exclusively (exit 4 when it is there: another owner
//                              is inside), removes it and gives NAME up; exit 0

#include <TAVRO/TOOLS/CWaitingResource.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 4) {
        return 3;
    }
    const std::string mode = argv[1];
    TAVRO::Tools::CWaitingResource resource(argv[2]);
    if (mode == "try") {
        return resource.WaitingUntilOwn("", std::atof(argv[3])) ? 0 : 1;
    }
    if (mode == "hold" && argc == 5) {
        if (!resource.WaitingUntilOwn("", 10.0)) {
            return 2;
        }
        std::ofstream(argv[4]) << "owned\n";
        std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(argv[3])));
        resource.Release();
        return 0;
    }
    if (mode == "churn" && argc == 5) {
        for (int i = 0, count = std::atoi(argv[3]); i < count; ++i) {
            if (!resource.WaitingUntilOwn("", 20.0)) {
                return 2;
            }
            const int fd = open(argv[4], O_CREAT | O_EXCL | O_WRONLY, 0600);
            if (fd < 0) {
                return 4;
            }
            close(fd);
            unlink(argv[4]);
            resource.Release();
        }
        return 0;
    }
    return 3;
}
