#pragma once

#include "app/Common/Shared/WormMessageAction.h"
#include "app/Common/Support/QNError.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>
#include <variant>

class QNViewController;
class QUrl;

/// Where requests from outside the main window enter it: the file manager's menu (a message on
/// the channel, or a request it parked in the shared settings before it started us), files the
/// desktop asked us to open, and the auto-extract offer. Each ends in the file list and then in
/// extraction, compression or the archive preview of the page.
class QNIncomingRequests : public QObject {
    Q_OBJECT
public:
    explicit QNIncomingRequests(QNViewController* page);

    /// "ServerConfigLoaded", "kNotificationGlobalOpenAndExtract", "kNotificationGlobalOpen".
    void registerNotificationObservers();
    /// Takes requests of the file manager's menu from the message channel.
    void listenForMessages();

    /// A parked request of the file manager is taken now and performed half a second later.
    void handlePendingExtensionTasks();
    void didReceiveWormMessage(const QVariant& message);
    /// Checks that every item can be read, asking for access to their folder when not.
    void handleFinderExtensionRequest(const QList<QUrl>& urls, WormMessageAction action);
    using Outcome = std::variant<QList<QUrl>, QNError>;
    void performFinderExtensionAction(const Outcome& outcome, WormMessageAction action);

    /// Files the desktop opened with us: listed, and extracted when all are archives.
    void openFiles();
    /// The auto-extract offer: the first path is listed and extracted.
    void openFilesAndExtract(const QVariantMap& userInfo);

    /// Asks for a folder in a sheet of the page's window; the completion gets the chosen
    /// folder, or none when the user cancelled. Without a window nothing happens.
    void beginChooseFolderSheet(const QString& message, const QString& prompt,
                                const std::optional<QUrl>& directory,
                                std::function<void(std::optional<QUrl>)> completion);

    /// How long parked requests and opened files wait for the window to settle.
    static constexpr int settleDelayMs = 500;

private:
    QNViewController* m_page;
};
