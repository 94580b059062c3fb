#pragma once

#include "app/Promotion/PlayerPromotion.h"

#include <memory>

namespace Ui {
class VideoPromoteView;
}

/// The banner that the archive preview lays over an audio or video entry: it offers to open
/// the entry with the maker's media player, or the player's store page when it is missing.
/// Clicking open leaves it in place; the close button takes it away.
class VideoPromoteView : public promotion::PlayerPromotion {
    Q_OBJECT
public:
    explicit VideoPromoteView(QWidget* parent = nullptr);
    ~VideoPromoteView() override;

    /// Lays a fresh banner for the media file over the container, in place of the one that
    /// was there.
    static VideoPromoteView* showIn(QWidget* container, const QUrl& mediaFile);
    /// Takes any banner off the container.
    static void removeFrom(QWidget* container);

    void clickOpen();
    void clickClose();

Q_SIGNALS:
    void usageEvent(const QString& name);

protected:
    void refreshAppearance() override;
    /// One row where the sentence has room beside the button; else the button goes beneath it,
    /// and in a narrow pane the icon goes too, so that every word and the close button show.
    void arrangeFor(int width) override;

private:
    void setUpUI();

    std::unique_ptr<Ui::VideoPromoteView> m_ui;
};
