#pragma once

#include <QColor>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;

namespace promotion {

/// What the two media-player banners share: the pill-shaped open button, opening a file with
/// the maker's player or its store page, following light and dark, and keeping at most one
/// banner of a kind on a view, since a stale one would open the previous entry's file.
class PlayerPromotion : public QWidget {
    Q_OBJECT
public:
    std::optional<QUrl> mediaFileURL;
    std::function<void()> closeHandler;

    /// Opens the file with the player whose desktop entry is at `player`; a failure is told
    /// to the user on this banner's window.
    void openMedia(const QUrl& file, const QUrl& player);

    /// The banner's background now.
    QColor backgroundColor() const { return m_background; }

protected:
    explicit PlayerPromotion(QWidget* parent);

    /// Styles the open button and titles it for an installed or a missing player.
    void setUpOpenButton(QPushButton* button);
    /// Starts the player, with the media file when one is set. Returns false when the player
    /// is not installed.
    bool openWithPlayer();
    void setBackground(const QColor& color, const QColor& text);
    virtual void refreshAppearance() = 0;

    /// Lays the banner along the bottom of the container and keeps it there, as wide as the
    /// container allows and as tall as its text then needs.
    void attach(QWidget* container);
    /// Arranges the banner's parts for the width it is about to get.
    virtual void arrangeFor(int width) { (void)width; }
    /// Takes the banner away now; it is deleted by the event loop.
    void removeFromSuperview();

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    template <class Banner>
    static void removeAll(QWidget* container) {
        for (Banner* banner : container->findChildren<Banner*>(Qt::FindDirectChildrenOnly))
            banner->removeFromSuperview();
    }

private:
    void place();

    QColor m_background;
    bool m_refreshing = false;
};

} // namespace promotion
