// Text files for the text box, decoded at the boundary.
#include "app/text_file.h"

#include <QFile>

namespace {

// Windows-1252 characters of the bytes 0x80..0x9F (0 where the code page has none).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Length of the UTF-8 sequence that a lead byte starts, 0 for a byte that cannot lead one.
int SequenceLength(uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Whether the second byte of a sequence is allowed after its lead: no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool SecondByteFits(uint8_t lead, uint8_t second) {
    if ((second & 0xC0) != 0x80) return false;
    if (lead == 0xE0) return second >= 0xA0;
    if (lead == 0xED) return second <= 0x9F;
    if (lead == 0xF0) return second >= 0x90;
    if (lead == 0xF4) return second <= 0x8F;
    return true;
}

// Bytes of the valid UTF-8 text, without an incomplete sequence at its end when the text was cut
// short; -1 when invalid.
qsizetype ValidUtf8Length(const QByteArray& bytes, bool cut) {
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        const int length = SequenceLength(uint8_t(bytes[i]));
        if (length == 0) return -1;
        if (length > 1 && i + 1 < n && !SecondByteFits(uint8_t(bytes[i]), uint8_t(bytes[i + 1]))) return -1;
        if (i + length > n) {
            if (!cut) return -1;
            for (qsizetype k = i + 2; k < n; ++k)
                if ((uint8_t(bytes[k]) & 0xC0) != 0x80) return -1;
            return i;
        }
        for (int k = 2; k < length; ++k)
            if ((uint8_t(bytes[i + k]) & 0xC0) != 0x80) return -1;
        i += length;
    }
    return n;
}

}  // namespace

QString DecodeTextBytes(const QByteArray& bytes, bool cut) {
    const qsizetype valid = ValidUtf8Length(bytes, cut);
    if (valid >= 0) return QString::fromUtf8(bytes.constData(), valid);
    QString text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const uint8_t b = uint8_t(c);
        const char16_t high = b >= 0x80 && b <= 0x9F ? kCp1252High[b - 0x80] : 0;
        text.append(b >= 0x80 && b <= 0x9F ? QChar(high != 0 ? high : u' ') : QChar(char16_t(b)));
    }
    return text;
}

LoadedText ReadTextFile(const QString& path) {
    LoadedText loaded;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return loaded;
    QByteArray bytes = file.read(kTextFileLimit);
    loaded.opened = true;
    loaded.atLimit = bytes.size() == kTextFileLimit;
    // The text ends at a NUL, as it would for the engine: what the box shows is what is spoken.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0) bytes.truncate(nul);
    loaded.text = DecodeTextBytes(bytes, loaded.atLimit && nul < 0);
    return loaded;
}
