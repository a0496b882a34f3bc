// Drawing the speaker picture: a cone and two sound waves.
#include "app/speaker_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Builds the window and button icon at run time from vector shapes, so no image file has to be
// loaded.
constexpr int kSide = 64;

QPixmap DrawSpeaker(int side, const QColor& colour) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shapes are laid out on a 32 by 32 grid; side 64 gives a factor of 2.
    painter.scale(side / 32.0, side / 32.0);
    QPainterPath cone;
    cone.moveTo(4, 12);
    cone.lineTo(10, 12);
    cone.lineTo(18, 5);
    cone.lineTo(18, 27);
    cone.lineTo(10, 20);
    cone.lineTo(4, 20);
    cone.closeSubpath();
    painter.fillPath(cone, colour);
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, so each wave runs from -60 to +60 degrees.
    painter.drawArc(QRectF(14, 10, 10, 12), -60 * 16, 120 * 16);
    painter.drawArc(QRectF(13, 5, 16, 22), -60 * 16, 120 * 16);
    return pixmap;
}

}  // namespace

QIcon SpeakerIcon() { return QIcon(DrawSpeaker(kSide, QColor(0x2f, 0x5d, 0x8a))); }
