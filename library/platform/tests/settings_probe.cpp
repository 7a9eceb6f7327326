// A second process for the settings tests: "write KEY VALUE" stores a value (exit 0, or 3 when the
// store could not be written), "read KEY" prints what is stored.
#include <cstdio>
#include <cstring>

#include "../linux/linux_system_controller.h"

int main(int argc, char** argv) {
    SenderSystem::LinuxSystemController controller(nullptr);
    if (argc == 4 && std::strcmp(argv[1], "write") == 0) {
        return controller.writeConfigString(argv[2], argv[3]) ? 0 : 3;
    }
    if (argc == 3 && std::strcmp(argv[1], "read") == 0) {
        std::fputs(controller.readConfig(argv[2]).c_str(), stdout);
        return 0;
    }
    return 2;
}
