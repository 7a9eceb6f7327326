// Two helpers of the end-to-end run, on the X display in DISPLAY:
//   e2e_helper grab FILE.png [X Y W H]   the whole screen as a PNG; prints "colours=<n> size=<w>x<h>",
//                                        the colours counted inside the given rectangle when there is one
//   e2e_helper grab FILE.png X Y W H #RRGGBB   also prints "box=x,y,w,h", the pixels near that colour
//                                        inside the rectangle (or "box=none")
//   e2e_helper inspect FILE.png X Y W H [#RRGGBB]   the same counts of a picture file (the application's
//                                        saved pictures), with "size=" first
//   e2e_helper compare A.png B.png X Y W H   prints "differing=<n>": the pixels inside the rectangle
//                                        that differ between two pictures by more than antialiasing
//                                        does, the second picture allowed a shift of one pixel up or down
//                                        (a list may settle on a whole pixel of its own)
//   e2e_helper pixel FILE X Y    prints "pixel=#rrggbb", the colour at (X, Y) of a picture file (a
//                                screenshot, or a frame the receiver dumped)
//   e2e_helper compositing       prints "compositing=yes" when somebody owns the display's selection
//                                _NET_WM_CM_S<n> (a compositing manager runs), else "compositing=no"
//   e2e_helper held              prints "buttons=<n,...> keys=<keysym,...>" ("none" for none): the
//                                pointer buttons and the keys held down on the X server
//   e2e_helper pattern           a window of colour bars and a frame counter redrawn 30 times a
//                                second, the moving picture the sender shares; prints "pattern up"
//                                once it is on screen, runs until it is terminated
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QRasterWindow>
#include <QScreen>
#include <QSet>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/desktop_session.h"

// After every C++ header: Xlib's macros clash with the names above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

class PatternWindow : public QRasterWindow {
public:
    PatternWindow() {
        setTitle("e2e pattern");
        setGeometry(560, 140, 800, 600);
        connect(&mTimer, &QTimer::timeout, this, [this] {
            ++mFrame;
            update();
        });
        mTimer.start(33);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        static const QColor bars[] = {Qt::white, Qt::yellow, Qt::cyan, Qt::green, Qt::magenta, Qt::red, Qt::blue};
        const int count = int(sizeof bars / sizeof bars[0]);
        for (int i = 0; i < count; ++i) painter.fillRect(i * width() / count, 0, width() / count + 1, height(), bars[i]);
        // A block that walks across the bars, so every frame differs from the one before.
        painter.fillRect(int(mFrame * 7 % width()), height() / 2 - 40, 80, 80, Qt::black);
        painter.fillRect(0, height() - 120, width(), 120, Qt::black);
        QFont font = painter.font();
        font.setPixelSize(90);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, height() - 120, width(), 120), Qt::AlignCenter, QString("frame %1").arg(mFrame));
        if (!mAnnounced) {
            mAnnounced = true;
            std::printf("pattern up\n");
            std::fflush(stdout);
        }
    }

private:
    QTimer mTimer;
    long mFrame = 0;
    bool mAnnounced = false;
};

// The bounding box of the pixels inside area within a small distance of colour (antialiased edges
// keep only some pixels exact): "box=x,y,w,h", or "box=none".
void printColourBox(const QImage& image, QRect area, QColor colour) {
    constexpr int kTolerance = 24;
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if (std::abs(qRed(row[x]) - colour.red()) <= kTolerance && std::abs(qGreen(row[x]) - colour.green()) <= kTolerance &&
                std::abs(qBlue(row[x]) - colour.blue()) <= kTolerance)
                box = box.united(QRect(x, y, 1, 1));
        }
    }
    if (box.isNull()) std::printf("box=none\n");
    else std::printf("box=%d,%d,%d,%d\n", box.x(), box.y(), box.width(), box.height());
}

// "colours=<n> size=<w>x<h>" for the colours inside area (the whole image when null), then the box of
// colour when it is valid.
void report(const QImage& image, QRect area, QColor colour) {
    area = area.isNull() ? image.rect() : area.intersected(image.rect());
    QSet<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); y += 2) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); x += 2) colours.insert(row[x]);
    }
    std::printf("colours=%d size=%dx%d\n", int(colours.size()), image.width(), image.height());
    if (colour.isValid()) printColourBox(image, area, colour);
}

int grab(const char* file, QRect area, QColor colour = QColor()) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "e2e_helper: no screen\n");
        return 1;
    }
    const QImage image = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    if (image.isNull() || !image.save(file, "PNG")) {
        std::fprintf(stderr, "e2e_helper: cannot write %s\n", file);
        return 1;
    }
    report(image, area, colour);
    return 0;
}

int inspect(const char* file, QRect area, QColor colour) {
    const QImage image = QImage(file).convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
        std::fprintf(stderr, "e2e_helper: cannot read %s\n", file);
        return 1;
    }
    report(image, area, colour);
    return 0;
}

bool near(QRgb a, QRgb b) {
    constexpr int kTolerance = 48;
    return std::abs(qRed(a) - qRed(b)) <= kTolerance && std::abs(qGreen(a) - qGreen(b)) <= kTolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= kTolerance;
}

int compare(const char* first, const char* second, QRect area) {
    const QImage a = QImage(first).convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage(second).convertToFormat(QImage::Format_RGB32);
    if (a.isNull() || b.isNull() || a.size() != b.size()) {
        std::fprintf(stderr, "e2e_helper: cannot compare %s with %s\n", first, second);
        return 1;
    }
    area = area.intersected(a.rect().adjusted(0, 1, 0, -1));
    long fewest = -1;
    for (int shift = -1; shift <= 1; ++shift) {
        long differing = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QRgb* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const QRgb* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y + shift));
            for (int x = area.left(); x <= area.right(); ++x)
                if (!near(rowA[x], rowB[x])) ++differing;
        }
        if (fewest < 0 || differing < fewest) fewest = differing;
    }
    std::printf("differing=%ld\n", fewest);
    return 0;
}

int pixel(const char* file, int x, int y) {
    const QImage image = QImage(file).convertToFormat(QImage::Format_RGB32);
    if (image.isNull() || !image.rect().contains(x, y)) {
        std::fprintf(stderr, "e2e_helper: no pixel (%d, %d) in %s\n", x, y, file);
        return 1;
    }
    std::printf("pixel=%s\n", QColor(image.pixel(x, y)).name().toLatin1().constData());
    return 0;
}

int held() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "e2e_helper: cannot open the display\n");
        return 1;
    }
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
    std::string buttons;
    const unsigned int buttonMasks[] = {Button1Mask, Button2Mask, Button3Mask, Button4Mask, Button5Mask};
    for (int i = 0; i < 5; ++i)
        if (mask & buttonMasks[i]) buttons += (buttons.empty() ? "" : ",") + std::to_string(i + 1);
    char keymap[32] = {};
    XQueryKeymap(display, keymap);
    std::string keys;
    for (int code = 8; code < 256; ++code) {
        if (!(keymap[code / 8] & (1 << (code % 8)))) continue;
        const char* name = XKeysymToString(XkbKeycodeToKeysym(display, KeyCode(code), 0, 0));
        keys += (keys.empty() ? "" : ",") + (name ? std::string(name) : std::to_string(code));
    }
    XCloseDisplay(display);
    std::printf("buttons=%s keys=%s\n", buttons.empty() ? "none" : buttons.c_str(), keys.empty() ? "none" : keys.c_str());
    return 0;
}

int compositing() {
    std::printf("compositing=%s\n", SenderPlatform::xCompositingManagerRuns() ? "yes" : "no");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Xlib alone: no Qt application is needed to read the X server's state.
    if (argc == 2 && std::strcmp(argv[1], "held") == 0) return held();
    QGuiApplication app(argc, argv);
    const bool grabbing = argc >= 3 && std::strcmp(argv[1], "grab") == 0;
    const bool inspecting = argc >= 3 && std::strcmp(argv[1], "inspect") == 0;
    if (argc == 3 && grabbing) return grab(argv[2], QRect());
    if ((argc == 7 || argc == 8) && (grabbing || inspecting)) {
        QColor colour;
        if (argc == 8 && !(colour = QColor(argv[7])).isValid()) {
            std::fprintf(stderr, "e2e_helper: not a colour: %s\n", argv[7]);
            return 2;
        }
        const QRect area(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
        return grabbing ? grab(argv[2], area, colour) : inspect(argv[2], area, colour);
    }
    if (argc == 8 && std::strcmp(argv[1], "compare") == 0)
        return compare(argv[2], argv[3], QRect(std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7])));
    if (argc == 5 && std::strcmp(argv[1], "pixel") == 0) return pixel(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc == 2 && std::strcmp(argv[1], "compositing") == 0) return compositing();
    if (argc == 2 && std::strcmp(argv[1], "pattern") == 0) {
        PatternWindow window;
        window.show();
        return app.exec();
    }
    std::fprintf(stderr, "usage: e2e_helper grab FILE.png [X Y W H [#RRGGBB]] | e2e_helper inspect FILE.png X Y W H "
                         "[#RRGGBB] | e2e_helper compare A.png B.png X Y W H | e2e_helper pixel FILE X Y | e2e_helper compositing | "
                         "e2e_helper held | e2e_helper pattern\n");
    return 2;
}
