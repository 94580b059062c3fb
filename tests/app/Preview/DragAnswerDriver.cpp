// Not a test: a program on an X display that has just dragged the files named on its command line
// out of a preview. It holds the drag's selection, as Qt's drag source does, and prints "ready";
// the test then asks for the data as a GTK 4 drop target does.
#include "app/Preview/DragSelectionAnswer.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QList<QUrl> urls;
    for (const QString& path : QCoreApplication::arguments().mid(1))
        urls << QUrl::fromLocalFile(path);
    DragSelectionAnswer::offer(urls);

    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return 2;
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const char* name = "XdndSelection";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, std::uint16_t(std::strlen(name)), name), nullptr);
    if (!atom)
        return 2;
    xcb_set_selection_owner(connection, window, atom->atom, XCB_CURRENT_TIME);
    std::free(atom);
    xcb_flush(connection);
    std::puts("ready");
    std::fflush(stdout);
    return application.exec();
}
