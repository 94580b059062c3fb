#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QList>
#include <QUrl>
#include <cstdint>

/// Hands the files of the last drag out of a preview to an X11 drop target that asks for them in
/// a way Qt's drag source turns down. GTK 4 programs (GNOME Files among them) ask for dropped data
/// at the current time and from a window of their own, while Qt answers only requests it can match
/// to a drop by its time or its target window; so those file managers received nothing. Only the
/// URI list is answered here; every other request is left to Qt. Does nothing off X11.
class DragSelectionAnswer final : public QAbstractNativeEventFilter {
public:
    /// Offers these files until the next drag; installs the answer on first use.
    static void offer(const QList<QUrl>& urls);

    /// The atoms the answer looks for.
    struct Atoms {
        std::uint32_t dragSelection = 0; // XdndSelection
        std::uint32_t uriList = 0;       // text/uri-list
    };
    /// What a selection request asks for.
    struct Request {
        std::uint32_t time = 0;
        std::uint32_t selection = 0;
        std::uint32_t target = 0;
    };
    /// Whether a request is one Qt turns down and this answer takes: the drag's selection, as a
    /// URI list, at the current time, while files are offered.
    static bool takes(const Request& request, const Atoms& atoms, bool offered);
    /// A URI list as a drop target reads it: one encoded address per file, each ended by CR LF.
    static QByteArray uriList(const QList<QUrl>& urls);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    DragSelectionAnswer() = default;
    static DragSelectionAnswer* instance();

    bool m_installed = false;
    Atoms m_atoms;
    QByteArray m_offer;
};
