/*
 * Paints the product picture at the requested size: a rounded plate with the name above a smaller
 * line of text, on a transparent ground. Sizes derive from the plate's height, so the parts scale
 * together.
 */
#include "app/product_picture.h"

#include <QColor>
#include <algorithm>
#include <QFont>
#include <QPainter>
#include <QPainterPath>

QPixmap productPicture(const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A navy plate with the product's name, leaving a margin round it.
    const QRectF plate = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(4, 4, -4, -size.height() * 0.12);
    QPainterPath path;
    path.addRoundedRect(plate, plate.height() * 0.18, plate.height() * 0.18);
    p.fillPath(path, QColor(0x10, 0x2A, 0x6B));
    QFont name(QStringLiteral("Arial"));
    name.setBold(true);
    name.setItalic(true);
    // For a picture 100 pixels high the plate is 100 - 4 - 12 = 84 high, giving a name of 38
    // pixels and a lower line of 10.
    name.setPixelSize(int(plate.height() * 0.46));
    p.setFont(name);
    p.setPen(Qt::white);
    p.drawText(plate.adjusted(0, 0, 0, -plate.height() * 0.25), Qt::AlignCenter, QStringLiteral("VeltraLink"));
    QFont line(QStringLiteral("Arial"));
    // Small pictures keep at least 8 pixels here.
    line.setPixelSize(std::max(8, int(plate.height() * 0.13)));
    p.setFont(line);
    p.setPen(QColor(0x9F, 0xE8, 0xFF));
    p.drawText(plate.adjusted(0, plate.height() * 0.62, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("Cash register programming and read-out"));
    p.end();
    return pixmap;
}
