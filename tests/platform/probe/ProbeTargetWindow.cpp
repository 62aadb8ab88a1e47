// A small accessible Qt window for the probe's tests: a push button on an empty window.
// Prints "ready X Y WIDTH HEIGHT" (the button in global coordinates) once the window is shown.
#include <QApplication>
#include <QPoint>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("probe-target");
    QWidget window;
    window.setWindowTitle("Probe target");
    window.setGeometry(100, 100, 400, 300);
    QPushButton button("Press me", &window);
    button.setGeometry(20, 20, 120, 40);
    window.show();
    QTimer::singleShot(0, &window, [&button] {
        const QPoint origin = button.mapToGlobal(QPoint(0, 0));
        std::printf("ready %d %d %d %d\n", origin.x(), origin.y(), button.width(), button.height());
        std::fflush(stdout);
    });
    // A test that dies without stopping it must not leave it running for long.
    QTimer::singleShot(120000, &app, &QApplication::quit);
    return QApplication::exec();
}
