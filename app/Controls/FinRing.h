#pragma once

#include <QColor>
#include <QObject>
#include <QPainter>
#include <QRectF>
#include <vector>

class QVariantAnimation;

namespace controls {

/// Where the fins of a spinner lie for a given size: each fin is a rounded bar whose anchor
/// point, 0.63 of its length beyond its inner end, sits on the centre; turned about it, the
/// fins form a ring from 0.189 to 0.489 of the smaller side out from the centre.
struct FinGeometry {
    QSizeF finSize;
    qreal cornerRadius = 0;
    QPointF anchorPoint; ///< in the fin's own unit square, y pointing outward
    QPointF position;    ///< the centre of the bounds
};
FinGeometry finGeometry(const QSizeF& bounds);

/// The fins of a spinner: advancing lights the next fin at once, and it fades down again
/// over a quarter of a second. Shared by the progress HUD's spinner and the spinning
/// indicator.
class FinRing : public QObject {
    Q_OBJECT
public:
    FinRing(int numFins, qreal fadeDownOpacity, QObject* parent = nullptr);
    ~FinRing() override;

    int numFins() const { return int(m_fins.size()); }
    qreal fadeDownOpacity() const { return m_fadeDownOpacity; }
    /// The fin lit last.
    int position() const { return m_position; }
    qreal opacity(int fin) const { return m_fins.at(size_t(fin)).opacity; }

    /// Lights the fin after the last one lit, wrapping after the last fin.
    void advance();
    /// Puts every fin back at its resting opacity.
    void reset();

    /// Paints the fins, clockwise from twelve o'clock, centred in `bounds`.
    void paint(QPainter& painter, const QRectF& bounds, const QColor& color) const;

Q_SIGNALS:
    void changed();

private:
    struct Fin {
        qreal opacity;
        QVariantAnimation* fade;
    };
    std::vector<Fin> m_fins;
    qreal m_fadeDownOpacity;
    int m_position;
};

} // namespace controls
