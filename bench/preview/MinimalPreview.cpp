// The baseline of the preview benchmark: the least a Qt program does to show a page in the
// web engine at a click, a button that opens a QWebEngineView on the address in
// $PREVIEW_ADDRESS. It draws
// as the program's preview does (Qt Quick's software renderer, Chromium without its GPU
// process, no GL context made, no sandbox for root), so that it pays nothing the program does
// not; the benchmark's preloaded probe clicks and times it as it does the program.
#include <unistd.h>

#include <QApplication>
#include <QOpenGLContext>
#include <QPushButton>
#include <QQuickWindow>
#include <QWebEngineView>

// Qt Gui exports this for the web engine; its declaration is in a private header.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

int main(int argc, char** argv) {
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --disable-gpu");
    QApplication app(argc, argv);
    qt_gl_set_global_share_context(new QOpenGLContext(&app));
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    const QUrl address(qEnvironmentVariable("PREVIEW_ADDRESS"));
    QWidget window;
    auto* button = new QPushButton("Preview", &window);
    button->setObjectName("btnPreview");
    QObject::connect(button, &QPushButton::clicked, [&] {
        auto* view = new QWebEngineView;
        view->resize(687, 364);
        view->load(address);
        view->show();
    });
    window.show();
    return app.exec();
}
