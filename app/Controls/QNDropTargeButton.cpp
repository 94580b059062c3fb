#include "app/Controls/QNDropTargeButton.h"

#include "app/Controls/NamedColor.h"
#include "app/Controls/QNPCComponents.h"

#include <QDragEnterEvent>
#include <QMimeData>

namespace {

bool carriesFiles(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return !urls.isEmpty() &&
           std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

} // namespace

QNDropTargeButton::QNDropTargeButton(QWidget* parent)
    : MouseHoverSensitiveButton(parent) {
    setAcceptDrops(true);
    setText(dropInstructionText());
    // Read aloud with plain letters; the drawing keeps its ligatures.
    setAccessibleName(QStringLiteral("Drag and drop files here or click to add files"));
}

QString QNDropTargeButton::dropInstructionText() {
    return QStringLiteral("Drag and drop \uFB01les here or click to add \uFB01les");
}

void QNDropTargeButton::drawButton(QPainter& painter, const QRectF& frame) {
    const bool highlighted = m_isReceivingDrag || isMoseHovering();
    QNPCComponents::drawDropAcceptView(
        painter, frame, QNPCComponents::ResizingBehavior::aspectFit,
        controls::NamedColor::resolve(QStringLiteral("dropTargetInstructionTextColor")), highlighted, text());
}

void QNDropTargeButton::dragEnterEvent(QDragEnterEvent* event) {
    if (!carriesFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    setIsReceivingDrag(true);
    event->acceptProposedAction();
}

void QNDropTargeButton::dragLeaveEvent(QDragLeaveEvent*) {
    setIsReceivingDrag(false);
}

void QNDropTargeButton::dropEvent(QDropEvent* event) {
    setIsReceivingDrag(false);
    // The drag was ours, so the drop is delivered here; the file list below is what adds
    // dropped files, so it gets the drop, at the same point in its own coordinates.
    QPointF position = event->position();
    for (QWidget* widget = this; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        position = widget->mapToParent(position);
        QWidget* parent = widget->parentWidget();
        if (!parent || !parent->acceptDrops() || !parent->isEnabled())
            continue;
        QDropEvent forwarded(position, event->possibleActions(), event->mimeData(), event->buttons(),
                             event->modifiers());
        // Straight to its handler: the application would route a new drop event back here.
        static_cast<QObject*>(parent)->event(&forwarded);
        if (forwarded.isAccepted()) {
            event->setDropAction(forwarded.dropAction());
            event->accept();
        } else {
            event->ignore();
        }
        return;
    }
    event->ignore();
}

void QNDropTargeButton::setIsReceivingDrag(bool receiving) {
    if (m_isReceivingDrag == receiving)
        return;
    m_isReceivingDrag = receiving;
    update();
}
