// Loading a text file into the text box: at most 10000 bytes, ending at the first NUL among them,
// UTF-8 when the bytes are UTF-8 (a sequence cut by the limit is dropped), else Windows-1252.
#pragma once

#include <QByteArray>
#include <QString>

inline constexpr qsizetype kTextFileLimit = 10000;

struct LoadedText {
    bool opened = false;
    QString text;
    // True when the limit was reached: the file may hold more than was loaded.
    bool atLimit = false;
};

LoadedText ReadTextFile(const QString& path);

// The bytes as text: UTF-8 when valid, else Windows-1252. cut: the bytes were cut short by the
// limit, so an incomplete UTF-8 sequence at their end is dropped.
QString DecodeTextBytes(const QByteArray& bytes, bool cut);
