#pragma once

// The bytes of a fuzz input, taken in order, as the targets that read a sequence of steps use them.

#include <QString>

#include <cstdint>
#include <cstring>

namespace vorlan::fuzz {

// Past the end everything reads as zero.
class InputReader {
public:
    InputReader(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_at >= m_size; }
    std::uint8_t byte() { return atEnd() ? 0 : m_data[m_at++]; }
    template <typename T> T number() {
        unsigned char bytes[sizeof(T)] = {};
        for (unsigned char &b : bytes)
            b = byte();
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    // Up to the next NUL or the end.
    QString text() {
        const std::size_t from = m_at;
        while (!atEnd() && m_data[m_at] != 0)
            ++m_at;
        const QString read =
            QString::fromUtf8(reinterpret_cast<const char *>(m_data + from), qsizetype(m_at - from));
        byte();
        return read;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

} // namespace vorlan::fuzz
