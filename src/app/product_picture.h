#pragma once
// The product picture of the splash and main windows, the same in every edition.

#include <QPixmap>
#include <QSize>

QPixmap productPicture(const QSize& size);
