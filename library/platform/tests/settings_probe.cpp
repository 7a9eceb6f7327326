// A second process for the system controller's tests: "write KEY VALUE" stores a value (exit 0, or
// 3 when the store could not be written), "read KEY" prints what is stored; "awake" is a program
// that keeps the machine awake for a moment, as the application does from its start to its end.
#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "../linux/linux_system_controller.h"

int main(int argc, char** argv) {
    SenderSystem::LinuxSystemController controller(nullptr);
    if (argc == 2 && std::strcmp(argv[1], "awake") == 0) {
        QCoreApplication application(argc, argv);
        controller.init();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        controller.deinit();
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "write") == 0) {
        return controller.writeConfigString(argv[2], argv[3]) ? 0 : 3;
    }
    if (argc == 3 && std::strcmp(argv[1], "read") == 0) {
        std::fputs(controller.readConfig(argv[2]).c_str(), stdout);
        return 0;
    }
    return 2;
}
