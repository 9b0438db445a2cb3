#pragma once
// Helpers of the print layer's tests.

#include "platform/print/document.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QVariantList>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// The pages a PDF file holds (its page tree's count), -1 when it is not one.
inline int pdfPageCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = f.readAll();
    if (!data.startsWith("%PDF"))
        return -1;
    const auto m = QRegularExpression(QStringLiteral("/Type\\s*/Pages\\b[^>]*/Count\\s+(\\d+)"))
                       .match(QString::fromLatin1(data));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A body of `rows` rows and the given columns, cell text "r<row>c<col>".
inline QList<QVariantList> numberedBody(int rows, int cols)
{
    QList<QVariantList> body(cols);
    for (int c = 0; c < cols; ++c) {
        for (int r = 1; r <= rows; ++r)
            body[c] << QStringLiteral("r%1c%2").arg(r).arg(c + 1);
    }
    return body;
}
