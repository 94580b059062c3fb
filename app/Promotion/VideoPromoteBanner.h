#pragma once

#include "app/Promotion/PlayerPromotion.h"

#include <memory>

namespace Ui {
class VideoPromoteBanner;
}

/// A second media-player banner, of the same look, for a view of its own (the Quick Look
/// panel): each click takes it away. One at most per view: showIn() replaces the one there.
class VideoPromoteBanner : public promotion::PlayerPromotion {
    Q_OBJECT
public:
    explicit VideoPromoteBanner(QWidget* parent = nullptr);
    ~VideoPromoteBanner() override;

    static VideoPromoteBanner* showIn(QWidget* container, const QUrl& mediaFile);
    /// Takes any banner off the container, as the file list does when its panel closes.
    static void removeFrom(QWidget* container);

    void clickOpen();
    void clickClose();

protected:
    void refreshAppearance() override;

private:
    void setUpUI();

    std::unique_ptr<Ui::VideoPromoteBanner> m_ui;
};
