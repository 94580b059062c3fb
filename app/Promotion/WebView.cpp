/*
 * Displays bundled pages through QTextBrowser's own loading and web pages through bounded
 * downloads. Each load() raises m_generation, and callbacks compare the number they captured with
 * it, so results for a page already left are dropped. Images of a web page arrive later:
 * loadResource() answers with nothing at first, fetchImage() stores the picture, and a new layout
 * asks for it again.
 */
#include "app/Promotion/WebView.h"

#include "app/Common/Settings/Bundle.h"
#include "app/Promotion/StartUpPromotion/BoundedDownload.h"
#include "platform/core/Workspace.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QStringDecoder>
#include <QTextDocument>
#include <QTimer>

namespace promotion {
namespace {

constexpr DownloadLimits pageLimits{2 * 1024 * 1024, std::chrono::seconds(60)};
constexpr DownloadLimits imageLimits{4 * 1024 * 1024, std::chrono::seconds(30)};
constexpr int maxImages = 64;

bool isBundled(const QUrl& url) {
    return url.scheme() == QLatin1String("qrc");
}

QString decodedPage(const QByteArray& bytes) {
    // Qt looks for the encoding in the page itself. If the page names one that Qt cannot decode,
    // the decoder is invalid and UTF-8 is used instead.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

} // namespace

WebView::WebView(QWidget* parent)
    : QTextBrowser(parent)
    , m_network(new QNetworkAccessManager(this)) {
    // Keeps the browser from navigating by itself; a click then just emits anchorClicked, and
    // followLink() decides where it leads.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    document()->setDocumentMargin(18);
    connect(this, &QTextBrowser::anchorClicked, this, &WebView::followLink);
}

void WebView::load(const QUrl& address) {
    const quint64 generation = ++m_generation;
    QUrl url = address;
    // A resource path such as ":/pages/a.html" has no scheme and becomes "qrc:/pages/a.html", the
    // form isBundled() recognises.
    if (url.scheme().isEmpty() && url.path().startsWith(QLatin1String(":/")))
        url = QUrl(QStringLiteral("qrc") + url.path());
    m_url = url;
    m_images.clear();
    m_pending.clear();
    if (isBundled(url)) {
        braxen::Bundle::ensureLoaded();
        setSource(url, QTextDocument::HtmlResource);
        const bool ok = !document()->isEmpty();
        // Deferred to the event loop so that loadFinished comes after load() has returned. Another
        // load() started in between cancels it through the generation.
        QTimer::singleShot(0, this, [this, ok, generation] {
            if (generation == m_generation)
                Q_EMIT loadFinished(ok);
        });
        return;
    }
    clear();
    download(*m_network, url, pageLimits, this, [this, url, generation](std::optional<QByteArray> body) {
        if (generation != m_generation)
            return;
        if (!body) {
            Q_EMIT loadFinished(false);
            return;
        }
        document()->setMetaInformation(QTextDocument::DocumentUrl, url.toString());
        document()->setBaseUrl(url);
        setHtml(decodedPage(*body));
        Q_EMIT loadFinished(true);
    });
}

QVariant WebView::loadResource(int type, const QUrl& name) {
    if (isBundled(m_url))
        return QTextBrowser::loadResource(type, name);
    // Style sheets and other resources of a web page are not fetched.
    if (type != QTextDocument::ImageResource)
        return {};
    const QUrl url = m_url.resolved(name);
    if (auto found = m_images.constFind(url); found != m_images.constEnd())
        return *found;
    fetchImage(url);
    return {};
}

void WebView::fetchImage(const QUrl& url) {
    if (!platform::isWebAddress(url) || m_pending.contains(url) ||
        m_pending.size() + m_images.size() >= maxImages)
        return;
    // An address stays in this set until the next load(), so repeated layouts do not request the
    // same image twice.
    m_pending.insert(url);
    const quint64 generation = m_generation;
    download(*m_network, url, imageLimits, this, [this, url, generation](std::optional<QByteArray> body) {
        if (generation != m_generation)
            return;
        // A failed download is stored as a null image, so loadResource() finds an entry and does
        // not try again.
        m_images.insert(url, body ? QImage::fromData(*body) : QImage());
        if (!body)
            return;
        // Lay the page out again, so the picture takes its place.
        document()->markContentsDirty(0, document()->characterCount());
        viewport()->update();
    });
}

void WebView::followLink(const QUrl& link) {
    // Relative links are taken from the current page: "b.html" on "qrc:/help/a.html" loads
    // "qrc:/help/b.html" here. Schemes other than those tested below are ignored.
    const QUrl target = m_url.resolved(link);
    if (isBundled(target)) {
        load(target);
        return;
    }
    if (platform::isWebAddress(target) || target.scheme() == QLatin1String("mailto"))
        platform::Workspace::open(target);
}

} // namespace promotion
