#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class RatingViewController;
}

/// The user's answer to the rating prompt.
enum class RatingResponse { like = 0, dislike = 1 };

/// The rating prompt: a small panel laid over the centre of the file list that asks whether
/// the user likes the application, with a rate, a feedback and a close button. The main page
/// keeps one and sets `onClickAction`; each button takes the panel away.
class RatingViewController : public QWidget {
    Q_OBJECT
public:
    explicit RatingViewController(QWidget* parent = nullptr);
    ~RatingViewController() override;

    std::function<void(RatingResponse)> onClickAction;

    /// Lays the panel over `view`, centred on `anchor` (a view inside it), and keeps it
    /// centred while either changes size.
    void showCentred(QWidget* view, QWidget* anchor);

    void rating();
    void feedback();
    void close();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void recentre();

    std::unique_ptr<Ui::RatingViewController> m_ui;
    QPointer<QWidget> m_anchor;
};
