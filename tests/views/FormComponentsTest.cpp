// Qt Quick Test of the form components, in windows on a private Xvfb with the application's
// style and renderer. The QML cases are in qml/.
#include "XvfbServer.h"
#include "app/Views/Symbols/SymbolImageProvider.h"

#include <QByteArray>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

Q_IMPORT_QML_PLUGIN(Hovrin_ViewsPlugin)

namespace {

class Setup : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->addImageProvider(QString::fromLatin1(hovrin::SymbolImageProvider::providerId),
                                 new hovrin::SymbolImageProvider);
    }
};

} // namespace

int main(int argc, char** argv) {
    std::string error;
    std::unique_ptr<hovrin::test::XvfbServer> server;
    if (hovrin::test::onPath("Xvfb")) {
        server = hovrin::test::XvfbServer::start(error);
    } else {
        error = "Xvfb is not installed";
    }
    if (!server) {
        std::fprintf(stderr, "%s\n", error.c_str());
        // ctest reads 77 as skipped; in CI a missing server fails.
        return std::getenv("CI") ? 1 : 77;
    }
    QTemporaryDir home;
    const QByteArray path = home.path().toLocal8Bit();
    setenv("DISPLAY", server->displayName().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("QT_QPA_PLATFORMTHEME");
    unsetenv("QT_STYLE_OVERRIDE");
    setenv("XDG_CONFIG_HOME", path.constData(), 1);
    setenv("XDG_RUNTIME_DIR", path.constData(), 1);
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "hovrin_form_components", HOVRIN_QML_TESTS,
                                      &setup);
}

#include "FormComponentsTest.moc"
