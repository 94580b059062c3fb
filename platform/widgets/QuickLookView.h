#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QPdfDocument;
class QPdfView;
class QPlainTextEdit;
class QStackedWidget;

namespace platform {

/// Our own viewer of one file: a picture scaled to fit, the start of a text, the pages of a PDF,
/// or else the file's icon, name, type and size. Given an allowed folder, it shows nothing whose
/// real path lies outside it, so a symbolic link cannot lead it out of the cache.
class QuickLookView : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Empty, Picture, Text, Pdf, Summary, Refused };

    /// The start of a text that is shown; more is never read.
    static constexpr qint64 textLimit = 1024 * 1024;

    explicit QuickLookView(QWidget* parent = nullptr);
    ~QuickLookView() override;

    /// The folder that every shown file must really lie in; empty allows any file.
    void setAllowedRoot(const QString& root);
    QString allowedRoot() const { return m_root; }

    /// Shows the file; returns what it is shown as.
    Kind showFile(const QString& path);
    void clear();
    Kind kind() const { return m_kind; }
    QString shownPath() const { return m_path; }

    /// The real path of a file when it lies in the root (or the root is empty); nothing otherwise.
    static std::optional<QString> resolveInside(const QString& path, const QString& root);
    /// The size to decode a picture of the given size at to fit the bounds, never enlarged;
    /// nothing for dimensions no picture should have. Decoders that scale while reading may
    /// take larger pictures.
    static std::optional<QSize> decodeSize(QSize original, QSize bounds, bool scalesWhileReading);
    /// The start of a file as text: by its byte-order mark, else UTF-8 when it is valid, else a
    /// single-byte Western encoding that every byte decodes in.
    static QString readTextStart(const QString& path, qint64 limit = textLimit);

private:
    bool showPicture(const QString& path);
    bool showPdf(const QString& path);
    void showText(const QString& path);
    void showSummary(const QString& path);

    QString m_root;
    QString m_path;
    Kind m_kind = Kind::Empty;
    QStackedWidget* m_pages;
    QLabel* m_empty;
    QLabel* m_picture;
    QPlainTextEdit* m_text;
    QPdfView* m_pdfView;
    QPdfDocument* m_pdf;
    QWidget* m_summary;
    QLabel* m_icon;
    QLabel* m_name;
    QLabel* m_type;
    QLabel* m_size;
};

} // namespace platform
