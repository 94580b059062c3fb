/*
 * Floats a small panel over a view and keeps it centred on an anchor inside that view.
 * showCentred() installs the panel as an event filter on both widgets, recentre() runs when either
 * moves or changes size, and close() removes the filters and hides the panel so that it can be
 * shown again. An answer goes to onClickAction before the panel closes.
 */
#include "app/Promotion/RatingViewController.h"

#include "app/Common/Settings/LocalizedString.h"
#include "ui_RatingViewController.h"

#include <QEvent>

RatingViewController::RatingViewController(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::RatingViewController>()) {
    m_ui->setupUi(this);
    // A QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // The panel floats over the list, so it carries its own rounded window-coloured card.
    setStyleSheet(QStringLiteral("#RatingViewController { background: palette(window); border-radius: 4px;"
                                 " border: 1px solid palette(mid); }"));
    m_ui->lblTitle->setText(localizedString(QStringLiteral("RatingViewController.lblTitle")));
    m_ui->btnFeedback->setText(localizedString(QStringLiteral("RatingViewController.btnFeedback")));
    m_ui->btnRating->setText(localizedString(QStringLiteral("RatingViewController.btnRating")));
    m_ui->btnClose->setToolTip(localizedString(QStringLiteral("RatingViewController.btnClose")));
    connect(m_ui->btnRating, &QPushButton::clicked, this, &RatingViewController::rating);
    connect(m_ui->btnFeedback, &QPushButton::clicked, this, &RatingViewController::feedback);
    connect(m_ui->btnClose, &QToolButton::clicked, this, &RatingViewController::close);
    hide();
}

RatingViewController::~RatingViewController() = default;

void RatingViewController::showCentred(QWidget* view, QWidget* anchor) {
    if (parentWidget() != view)
        setParent(view);
    // The previous anchor is let go first, or its resizes would still move the panel.
    if (m_anchor)
        m_anchor->removeEventFilter(this);
    view->removeEventFilter(this);
    // Without an anchor the panel is centred on the view itself; Qt keeps a filter installed twice
    // on one object only once.
    m_anchor = anchor ? anchor : view;
    m_anchor->installEventFilter(this);
    view->installEventFilter(this);
    adjustSize();
    recentre();
    show();
    raise();
}

void RatingViewController::recentre() {
    QWidget* view = parentWidget();
    if (!view || !m_anchor)
        return;
    // mapTo() needs the view to be an ancestor of the anchor, or the anchor itself.
    const QPoint centre = m_anchor->mapTo(view, m_anchor->rect().center());
    QRect frame(QPoint(), sizeHint().expandedTo(minimumSize()));
    frame.moveCenter(centre);
    setGeometry(frame);
}

bool RatingViewController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        recentre();
    return QWidget::eventFilter(watched, event);
}

void RatingViewController::rating() {
    if (onClickAction)
        onClickAction(RatingResponse::like);
    close();
}

void RatingViewController::feedback() {
    if (onClickAction)
        onClickAction(RatingResponse::dislike);
    close();
}

// Hides QWidget::close() for calls made through this type. onClickAction is not called here, so
// the close button gives no answer.
void RatingViewController::close() {
    // The anchor is a QPointer, so it reads as null once that widget has been deleted.
    if (m_anchor)
        m_anchor->removeEventFilter(this);
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    // Hidden, not reparented: whoever made the prompt keeps owning it for the next turn.
    hide();
}
