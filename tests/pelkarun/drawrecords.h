#pragma once
// Draw records for Pelkarun's tests: one record from its date and numbers, the bytes of a draw
// file, and the small hand-made histories several tests share.
#include "pelkarun/core/draws/drawrecord.h"
#include "platform/regional.h"

#include <QByteArray>
#include <QDate>
#include <QVector>
#include <array>
#include <initializer_list>

namespace testsupport {

inline pelkarun::TZiehung draw(const QDate &date, std::initializer_list<int> main, int e1, int e2,
                               int sixth = 0)
{
    pelkarun::TZiehung z;
    z.Ziehungsdatum = platform::dateToDayNumber(date);
    int i = 0;
    for (int n : main)
        z.Ziehungszahlen[i++] = std::uint8_t(n);
    z.Ziehungszahlen[5] = std::uint8_t(sixth);
    z.Ziehungszahlen[6] = std::uint8_t(e1);
    z.Ziehungszahlen[7] = std::uint8_t(e2);
    return z;
}

inline QByteArray recordsBytes(const QVector<pelkarun::TZiehung> &records)
{
    return pelkarun::drawRecordsToBytes(records);
}

// Three draws on Fridays, oldest first.
inline QVector<pelkarun::TZiehung> threeFridayDraws()
{
    return {draw(QDate(2024, 1, 5), {3, 9, 12, 33, 41}, 5, 7),
            draw(QDate(2024, 1, 12), {1, 2, 3, 4, 5}, 1, 2),
            draw(QDate(2024, 1, 19), {10, 20, 30, 40, 50}, 9, 10)};
}

// Fourteen weekly draws from 5 January 2024.
inline QVector<pelkarun::TZiehung> fourteenWeeklyDraws()
{
    const std::array<std::array<int, 7>, 14> rows{{
        {5, 12, 23, 34, 45, 1, 2},
        {3, 14, 15, 27, 41, 3, 4},
        {7, 8, 19, 30, 44, 5, 6},
        {2, 11, 26, 33, 48, 7, 8},
        {9, 17, 21, 38, 50, 9, 10},
        {1, 6, 25, 36, 47, 1, 3},
        {4, 13, 22, 31, 40, 2, 5},
        {10, 16, 28, 39, 42, 4, 7},
        {18, 20, 29, 35, 46, 6, 9},
        {5, 14, 24, 32, 49, 8, 10},
        {3, 12, 27, 37, 43, 1, 4},
        {8, 15, 21, 33, 45, 2, 6},
        {6, 11, 19, 30, 41, 3, 8},
        {2, 17, 23, 36, 44, 5, 9},
    }};
    QVector<pelkarun::TZiehung> out;
    QDate d(2024, 1, 5);
    for (const auto &r : rows) {
        out.append(draw(d, {r[0], r[1], r[2], r[3], r[4]}, r[5], r[6]));
        d = d.addDays(7);
    }
    return out;
}

} // namespace testsupport
