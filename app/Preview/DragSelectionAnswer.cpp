/*
 * Keeps the URI list of the latest drag and answers matching X11 selection requests with it, ahead
 * of Qt. Each offer replaces the stored list, and the first one that finds an X11 connection and
 * both atoms installs the event filter. From then on, each native event is checked, and a matching
 * request gets the list written to a property on its window, followed by a notification.
 */
#include "app/Preview/DragSelectionAnswer.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstring>
#include <xcb/xcb.h>

namespace {

// Null without an application object or on any platform plugin but xcb, which is how callers learn
// that there is nothing to do.
xcb_connection_t* x11Connection() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Waits for the server's reply. A failed request yields XCB_ATOM_NONE, which is zero, so callers
// can test the atom as a truth value. The reply is allocated by xcb and must be freed here.
std::uint32_t internAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, false, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const std::uint32_t atom = reply ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

DragSelectionAnswer* DragSelectionAnswer::instance() {
    // Lives as long as the program; the event dispatcher drops it when either goes.
    static DragSelectionAnswer answer;
    return &answer;
}

void DragSelectionAnswer::offer(const QList<QUrl>& urls) {
    DragSelectionAnswer* answer = instance();
    // Stored before the installed check, so later drags replace the list as well.
    answer->m_offer = uriList(urls);
    if (answer->m_installed)
        return;
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    answer->m_atoms = {internAtom(connection, "XdndSelection"), internAtom(connection, "text/uri-list")};
    // Leaves the filter uninstalled, so the next offer looks the atoms up again.
    if (!answer->m_atoms.dragSelection || !answer->m_atoms.uriList)
        return;
    qGuiApp->installNativeEventFilter(answer);
    answer->m_installed = true;
}

// The test for a non-zero selection atom keeps atoms that were never looked up from matching a
// request whose selection is zero.
bool DragSelectionAnswer::takes(const Request& request, const Atoms& atoms, bool offered) {
    // A request with a time is one Qt can match to its drop; those stay Qt's.
    return offered && atoms.dragSelection && request.time == XCB_CURRENT_TIME &&
           request.selection == atoms.dragSelection && request.target == atoms.uriList;
}

QByteArray DragSelectionAnswer::uriList(const QList<QUrl>& urls) {
    QByteArray list;
    for (const QUrl& url : urls)
        list += url.toEncoded() + "\r\n";
    return list;
}

bool DragSelectionAnswer::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client; masking it lets 158 count as 30, a
    // selection request.
    if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST)
        return false;
    const auto* request = static_cast<const xcb_selection_request_event_t*>(message);
    if (!takes({request->time, request->selection, request->target}, m_atoms, !m_offer.isEmpty()))
        return false;
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return false;
    // A requester that names no property asks for the answer in the target's own name.
    const xcb_atom_t property =
        request->property != xcb_atom_t(XCB_ATOM_NONE) ? request->property : request->target;
    // The data must be in place before the notification, since the requester reads the property
    // once notified. Format 8 makes the length a count of bytes.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property, m_atoms.uriList, 8,
                        std::uint32_t(m_offer.size()), m_offer.constData());
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request->time;
    notify.requestor = request->requestor;
    notify.selection = request->selection;
    notify.target = request->target;
    notify.property = property;
    // Sent events are always 32 bytes long; the notification is shorter.
    char buffer[32] = {};
    static_assert(sizeof notify <= sizeof buffer);
    std::memcpy(buffer, &notify, sizeof notify);
    xcb_send_event(connection, false, request->requestor, XCB_EVENT_MASK_NO_EVENT, buffer);
    // xcb buffers its requests; without the flush the requester could be left waiting.
    xcb_flush(connection);
    // True ends the handling here, so Qt does not answer the same request a second time.
    return true;
}
