/*
 * Previews one file as a picture, a PDF, plain text or, failing those, a summary with icon, name,
 * type and size. showFile() first clears the last preview, then resolves the path to its real
 * location and checks it against the allowed root, and only then picks a page by the file's type.
 * The picture and PDF pages report whether they could show the file, so a damaged one falls
 * through to the next kind that fits. All pages live in one stack, and each show method fills its
 * page before making it current.
 */
#include "platform/widgets/QuickLookView.h"

#include "platform/core/Types.h"
#include "platform/gui/FileIcons.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QMimeType>
#include <QPdfDocument>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace platform {

namespace {

// A picture whose whole decode would pass this is refused: a crafted header must not make us
// allocate gigabytes. Decoders that scale while reading allocate only the scaled result.
constexpr qint64 maxPixels = 64LL * 1000 * 1000;
// The cap for decoders that scale while reading. A picture of 12000 by 10000 has 120 million
// pixels: refused when it must be decoded whole, accepted when it is scaled on the way in.
constexpr qint64 maxPixelsScaledRead = 1000LL * 1000 * 1000;
// Checked on each side as well as on the area, so a long, thin picture can be refused although its
// pixel count is small.
constexpr int maxSide = 65535;
// Bounds for a view that has not been laid out yet.
constexpr QSize defaultBounds(1600, 1200);

QLabel* plainLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // File names and type descriptions go into these labels, and a name that looks like markup
    // must appear as it is written.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

QuickLookView::QuickLookView(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("quickLookView"));
    m_pages = new QStackedWidget(this);
    m_empty = plainLabel(QStringLiteral("quickLookEmpty"), m_pages);

    m_picture = new QLabel(m_pages);
    m_picture->setObjectName(QStringLiteral("quickLookPicture"));
    m_picture->setAlignment(Qt::AlignCenter);

    m_text = new QPlainTextEdit(m_pages);
    m_text->setObjectName(QStringLiteral("quickLookText"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);

    // One document serves every PDF: showPdf() loads into it and clear() closes it, while the view
    // is attached only in between.
    m_pdf = new QPdfDocument(this);
    m_pdfView = new QPdfView(m_pages);
    m_pdfView->setObjectName(QStringLiteral("quickLookPdf"));
    m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);

    m_summary = new QWidget(m_pages);
    m_summary->setObjectName(QStringLiteral("quickLookSummary"));
    m_icon = new QLabel(m_summary);
    m_icon->setObjectName(QStringLiteral("quickLookIcon"));
    m_icon->setAlignment(Qt::AlignCenter);
    m_name = plainLabel(QStringLiteral("quickLookName"), m_summary);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    m_type = plainLabel(QStringLiteral("quickLookType"), m_summary);
    m_size = plainLabel(QStringLiteral("quickLookSize"), m_summary);
    auto* summaryLayout = new QVBoxLayout(m_summary);
    summaryLayout->addStretch();
    for (QWidget* widget : {static_cast<QWidget*>(m_icon), static_cast<QWidget*>(m_name),
                            static_cast<QWidget*>(m_type), static_cast<QWidget*>(m_size)})
        summaryLayout->addWidget(widget);
    summaryLayout->addStretch();

    for (QWidget* page : {static_cast<QWidget*>(m_empty), static_cast<QWidget*>(m_picture),
                          static_cast<QWidget*>(m_text), static_cast<QWidget*>(m_pdfView), m_summary})
        m_pages->addWidget(page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
}

QuickLookView::~QuickLookView() = default;

void QuickLookView::setAllowedRoot(const QString& root) {
    m_root = root;
}

// Both paths are made canonical, with links and ".." resolved, so a link inside the root that
// leads out of it is refused. A path that does not exist gives nothing, and a root that does not
// exist refuses every path rather than lifting the restriction.
std::optional<QString> QuickLookView::resolveInside(const QString& path, const QString& root) {
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty())
        return std::nullopt;
    if (root.isEmpty())
        return real;
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    if (realRoot.isEmpty())
        return std::nullopt;
    // The slash keeps a sibling with the same beginning out: with the root /data/box, /data/box/a
    // passes and /data/boxes/a does not. A root of "/" already ends in one.
    if (real == realRoot ||
        real.startsWith(realRoot.endsWith(QLatin1Char('/')) ? realRoot : realRoot + QLatin1Char('/')))
        return real;
    return std::nullopt;
}

// The size to decode to, or nothing when the picture must not be decoded. An unknown size, which
// the reader gives as negative, is refused as well.
std::optional<QSize> QuickLookView::decodeSize(QSize original, QSize bounds, bool scalesWhileReading) {
    if (original.width() <= 0 || original.height() <= 0 || original.width() > maxSide ||
        original.height() > maxSide)
        return std::nullopt;
    // Widened before multiplying, since two sides of 65535 overflow an int.
    const qint64 pixels = qint64(original.width()) * original.height();
    if (pixels > (scalesWhileReading ? maxPixelsScaledRead : maxPixels))
        return std::nullopt;
    if (bounds.width() <= 0 || bounds.height() <= 0)
        bounds = defaultBounds;
    if (original.width() <= bounds.width() && original.height() <= bounds.height())
        return original;
    // 4000 by 3000 within 1000 by 1000 gives 1000 by 750. A strip of 60000 by 10 would come out 0
    // high, so each side is kept at 1 or more.
    return original.scaled(bounds, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QString QuickLookView::readTextStart(const QString& path, qint64 limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.read(limit);
    // A byte order mark settles the encoding. Without one, strict UTF-8 is tried first, because
    // text in an older 8-bit encoding seldom passes as valid UTF-8, then windows-1252, and last
    // Latin-1, which has a character for every byte and so cannot fail.
    if (const auto encoding = QStringConverter::encodingForData(data)) {
        QStringDecoder decoder(*encoding);
        return decoder(data);
    }
    // A character cut by the limit is left out rather than taken as an error; at the file's real
    // end an unfinished one is an error.
    const bool cut = !file.atEnd();
    QStringDecoder utf8(QStringDecoder::Utf8,
                        cut ? QStringDecoder::Flag::Default : QStringDecoder::Flag::Stateless);
    const QString text = utf8(data);
    if (!utf8.hasError())
        return text;
    QStringDecoder western("windows-1252");
    if (western.isValid()) {
        const QString decoded = western(data);
        if (!western.hasError())
            return decoded;
    }
    return QString::fromLatin1(data);
}

void QuickLookView::clear() {
    m_path.clear();
    m_kind = Kind::Empty;
    m_picture->clear();
    m_text->clear();
    // The view lets go of the document before it is closed.
    m_pdfView->setDocument(nullptr);
    m_pdf->close();
    m_empty->clear();
    m_pages->setCurrentWidget(m_empty);
}

// The order of the tests matters: a picture type that also counts as plain text is tried as a
// picture first and shown as text only if decoding fails. Folders skip the tests and get the
// summary.
QuickLookView::Kind QuickLookView::showFile(const QString& path) {
    clear();
    const auto real = resolveInside(path, m_root);
    if (!real) {
        m_kind = Kind::Refused;
        m_empty->setText(tr("This item cannot be previewed."));
        return m_kind;
    }
    // From here on only the real path is opened, so the link cannot be changed under us.
    m_path = *real;
    const QFileInfo info(*real);
    const QMimeType type = Types::mimeTypeForFile(*real);
    if (info.isFile()) {
        if (Types::conforms(type, QStringLiteral("image/*")) && showPicture(*real))
            return m_kind = Kind::Picture;
        if (Types::conforms(type, QStringLiteral("application/pdf")) && showPdf(*real))
            return m_kind = Kind::Pdf;
        if (Types::conforms(type, QStringLiteral("text/plain"))) {
            showText(*real);
            return m_kind = Kind::Text;
        }
    }
    showSummary(*real);
    return m_kind = Kind::Summary;
}

bool QuickLookView::showPicture(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // 64 million pixels at 4 bytes each are 256000000 bytes, or 244 whole mebibytes. The setting
    // is static in QImageReader, so it holds for other readers in the process too.
    reader.setAllocationLimit(int(maxPixels * 4 / (1024 * 1024)));
    // Bounds in device pixels: a page of 700 by 500 at a ratio of 2 allows 1400 by 1000. Setting
    // the same ratio on the pixmap below brings it back to 700 by 500 on screen, at full
    // sharpness.
    const QSize bounds = m_pages->size() * devicePixelRatioF();
    // JPEG decodes straight to the smaller size; other formats decode whole, then scale.
    const bool scalesWhileReading = reader.format() == "jpeg" || reader.format() == "jpg";
    const auto target = decodeSize(reader.size(), bounds, scalesWhileReading);
    if (!target)
        return false;
    reader.setScaledSize(*target);
    QImage image = reader.read();
    if (image.isNull())
        return false;
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(devicePixelRatioF());
    m_picture->setPixmap(pixmap);
    m_pages->setCurrentWidget(m_picture);
    return true;
}

bool QuickLookView::showPdf(const QString& path) {
    // A document without pages counts as a failure too, so the caller goes on to the summary
    // instead of showing a blank view.
    if (m_pdf->load(path) != QPdfDocument::Error::None || m_pdf->pageCount() <= 0) {
        m_pdf->close();
        return false;
    }
    m_pdfView->setDocument(m_pdf);
    m_pages->setCurrentWidget(m_pdfView);
    return true;
}

void QuickLookView::showText(const QString& path) {
    // Plain text only: whatever the file holds is shown as characters, never as markup.
    m_text->setPlainText(readTextStart(path));
    m_pages->setCurrentWidget(m_text);
}

void QuickLookView::showSummary(const QString& path) {
    const QFileInfo info(path);
    const QMimeType type = Types::mimeTypeForFile(path);
    const QIcon icon = info.isDir() ? FileIcons::folder() : FileIcons::forMimeType(type);
    m_icon->setPixmap(icon.pixmap(128, 128));
    m_name->setText(info.fileName());
    m_type->setText(Types::typeDescription(type));
    m_size->setText(info.isFile() ? Types::formatByteCount(info.size()) : QString());
    // A folder has no size line; the label is hidden so that it takes no room, and shown again for
    // the next file.
    m_size->setVisible(info.isFile());
    m_pages->setCurrentWidget(m_summary);
}

} // namespace platform
