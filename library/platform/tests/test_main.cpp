// Pixmaps need a GUI application; the offscreen platform gives one without touching any display.
#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    static char name[] = "platform_tests";
    static char platformFlag[] = "-platform";
    static char platform[] = "offscreen";
    static char* qtArgv[] = {name, platformFlag, platform, nullptr};
    static int qtArgc = 3;
    QGuiApplication app(qtArgc, qtArgv);
    return RUN_ALL_TESTS();
}
