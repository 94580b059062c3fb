#pragma once

#include <QHash>
#include <QSet>
#include <QTextBrowser>
#include <QUrl>

class QNetworkAccessManager;

namespace promotion {

/// A page viewer for the maker's pages and our bundled ones: HTML and images, no scripts.
/// Web pages and their images are fetched bounded in size and time, and only over http or
/// https; links open in the user's browser, links between bundled pages stay here.
class WebView : public QTextBrowser {
    Q_OBJECT
public:
    explicit WebView(QWidget* parent = nullptr);

    /// Starts loading a web page or a bundled page (":/..." or "qrc:/..."); any other address
    /// fails at once. Ends with loadFinished.
    void load(const QUrl& url);
    QUrl url() const { return m_url; }

    QVariant loadResource(int type, const QUrl& name) override;

Q_SIGNALS:
    void loadFinished(bool ok);

private:
    void followLink(const QUrl& link);
    void fetchImage(const QUrl& url);

    QNetworkAccessManager* m_network;
    QUrl m_url;
    quint64 m_generation = 0;
    QHash<QUrl, QImage> m_images;
    QSet<QUrl> m_pending;
};

} // namespace promotion
