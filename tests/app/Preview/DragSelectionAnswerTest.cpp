// The files of a drag, asked for over a real X display the way GTK 4 drop targets ask: at the
// current time, from a window of the requester's own. The program holding the drag is
// drag-answer-driver; this test is the drop target, speaking X directly.
#include "app/Preview/DragSelectionAnswer.h"

#include "tests/support/TestSession.h"
#include "tests/support/VirtualDisplay.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

namespace {

struct Free {
    void operator()(void* pointer) const { std::free(pointer); }
};

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, Free> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The answer to one request for the drag's selection: the bytes and their type, or none when
// the holder turned it down.
struct Answer {
    QByteArray bytes;
    xcb_atom_t type = XCB_ATOM_NONE;
};

std::optional<Answer> ask(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t target,
                          xcb_timestamp_t time) {
    const xcb_atom_t selection = atom(connection, "XdndSelection");
    const xcb_atom_t property = atom(connection, "BRAXEN_DROP");
    xcb_convert_selection(connection, window, selection, target, property, time);
    xcb_flush(connection);
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        std::unique_ptr<xcb_generic_event_t, Free> event(xcb_poll_for_event(connection));
        if (!event) {
            QThread::msleep(10);
            continue;
        }
        if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
            continue;
        const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
        if (notify->property == XCB_ATOM_NONE)
            return std::nullopt;
        EXPECT_EQ(notify->property, property);
        std::unique_ptr<xcb_get_property_reply_t, Free> reply(xcb_get_property_reply(
            connection,
            xcb_get_property(connection, true, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
            nullptr));
        if (!reply)
            return Answer{};
        EXPECT_EQ(reply->format, 8);
        return Answer{QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                 xcb_get_property_value_length(reply.get())),
                      reply->type};
    }
    ADD_FAILURE() << "no answer to the request";
    return std::nullopt;
}

TEST(DragSelectionAnswer, GivesTheDraggedFilesToARequestAtTheCurrentTimeAndLeavesOthersToQt) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("drag"));
    const QString file = folder + QStringLiteral("/a b 100%.txt");
    QFile(file).open(QIODevice::WriteOnly);
    const QString subfolder = folder + QStringLiteral("/sub folder");
    QDir().mkpath(subfolder);

    VirtualDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";
    QProcess holder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    holder.setProcessEnvironment(environment);
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start(TestSession::buildDir() + QStringLiteral("/tests/drag-answer-driver"), {file, subfolder});
    ASSERT_TRUE(holder.waitForReadyRead(20000));
    ASSERT_EQ(holder.readLine().trimmed(), "ready");

    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display.name().toLatin1().constData(), &screenNumber);
    ASSERT_FALSE(xcb_connection_has_error(connection));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t uriList = atom(connection, "text/uri-list");

    // The request GTK 4 makes: the files, encoded, one a line.
    const std::optional<Answer> answer = ask(connection, window, uriList, XCB_CURRENT_TIME);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->type, uriList);
    const QByteArray expected =
        QUrl::fromLocalFile(file).toEncoded() + "\r\n" + QUrl::fromLocalFile(subfolder).toEncoded() + "\r\n";
    EXPECT_EQ(answer->bytes.toStdString(), expected.toStdString());
    // A request with a time, or for another type, is Qt's; with no drop of its own to match it,
    // Qt turns it down.
    EXPECT_FALSE(ask(connection, window, uriList, 1));
    EXPECT_FALSE(ask(connection, window, atom(connection, "text/plain"), XCB_CURRENT_TIME));

    xcb_disconnect(connection);
    holder.kill();
    holder.waitForFinished(5000);
}

} // namespace
