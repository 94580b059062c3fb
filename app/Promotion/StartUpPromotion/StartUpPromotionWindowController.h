#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class QWidget;
namespace Ui {
class StartUpPromotionWindow;
}

/// The start-up promotion's window: icon, title, description and a download button that
/// opens the promotion's web page. The fields are set before the window is shown; each
/// showing puts them into the window.
class StartUpPromotionWindowController : public QObject {
    Q_OBJECT
public:
    explicit StartUpPromotionWindowController(QObject* parent = nullptr);
    ~StartUpPromotionWindowController() override;

    /// The window, made from its form on first use.
    QWidget* window();
    static QString windowNibName() { return QStringLiteral("StartUpPromotionWindow"); }

    void setPromotionTitleString(const std::optional<QString>& text) { m_promotionTitleString = text; }
    void setPromotionDescString(const std::optional<QString>& text) { m_promotionDescString = text; }
    void setBtnTextString(const std::optional<QString>& text) { m_btnTextString = text; }
    void setPromotionIcon(const QImage& icon) { m_promotionIcon = icon; }
    void setDownloadUrl(const std::optional<QUrl>& url) { m_downloadUrl = url; }
    std::optional<QUrl> downloadUrl() const { return m_downloadUrl; }

    /// Fills the window from the fields and brings it to the front.
    void showWindow();

private:
    void setUpUI();
    void clickDownload();

    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<Ui::StartUpPromotionWindow> m_ui;
    std::optional<QString> m_promotionTitleString;
    std::optional<QString> m_promotionDescString;
    std::optional<QString> m_btnTextString;
    QImage m_promotionIcon;
    std::optional<QUrl> m_downloadUrl;
};
