#pragma once
// Splits a fuzzer's bytes into the values a target needs, the same way on every run.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace fuzz {

class Input {
public:
    Input(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t byte()
    {
        if (m_pos >= m_size)
            return 0;
        return m_data[m_pos++];
    }
    int number(int lo, int hi) // inclusive
    {
        const unsigned v = unsigned(byte()) << 8 | byte();
        return lo + int(v % unsigned(hi - lo + 1));
    }
    QByteArray rest()
    {
        const QByteArray r(reinterpret_cast<const char *>(m_data + m_pos),
                           qsizetype(m_size - m_pos));
        m_pos = m_size;
        return r;
    }
    QString restAsText() { return QString::fromUtf8(rest()); }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// A finding: libFuzzer reports the abort with the input that caused it.
[[noreturn]] inline void fail(const char *what)
{
    fprintf(stderr, "oracle failed: %s\n", what);
    std::abort();
}
inline void check(bool ok, const char *what)
{
    if (!ok)
        fail(what);
}

} // namespace fuzz
