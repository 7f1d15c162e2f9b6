/*
 * Builds a complete WAV file in memory, a 44-byte header followed by 440 Hz samples, with sizes
 * worked out from the length asked for.
 */
#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <chrono>
#include <cmath>
#include <numbers>

namespace vorlan::test {

// A quiet mono sine as a 16-bit PCM WAV file.
inline QByteArray toneWav(std::chrono::milliseconds length) {
    constexpr int rate = 22050;
    const int samples = int(rate * length.count() / 1000);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const auto tag = [&](const char *text) { out.writeRawData(text, 4); };
    tag("RIFF");
    // Counts the bytes after this field: 36 of header plus two per sample, so one second gives 36
    // + 44100 = 44136.
    out << quint32(36 + samples * 2);
    tag("WAVE");
    tag("fmt ");
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2)
        << quint16(16);
    tag("data");
    out << quint32(samples * 2);
    for (int i = 0; i < samples; ++i)
        out << qint16(1500 * std::sin(2 * std::numbers::pi * 440 * i / rate));
    return bytes;
}

} // namespace vorlan::test
