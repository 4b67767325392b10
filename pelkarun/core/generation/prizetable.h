#pragma once
// The prize classes of the game: which hits make each class (the table changed on 10 October
// 2014, and classes 6 and 7 again on 25 March 2022), their odds, the average quotas, and the
// quota server's reply.
#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace pelkarun {

constexpr int kPrizeClassCount = 12;

// One prize class as the prize dialog lists it, lowest prize first.
struct PrizeClass {
    const char *label; // e.g. "3 + E"
    int mainHits;
    int euroHits;
};

// The classes from 10 October 2014 and of the earlier table.
extern const std::array<PrizeClass, kPrizeClassCount> kPrizeClasses;
extern const std::array<PrizeClass, kPrizeClassCount> kPrizeClassesBefore2014;
// The classes a draw of that day was paid by.
std::array<PrizeClass, kPrizeClassCount> prizeClassesFor(const QDate &drawDate);

// The position of each listed class in the quota reply (prize class 1 is the highest).
constexpr std::array<int, kPrizeClassCount> kQuotaClass = {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
// The average quotas, as typed into the quota fields.
extern const std::array<const char *, kPrizeClassCount> kAverageQuota;

// The odds of a class in the game the dialog was designed for (5 of 50, 2 of 8): "1:n".
QString prizeOddsText(int mainHits, int euroHits);

// The quota reply, German number format whatever the user's locale.
struct QuotaReply {
    QString numbers;
    std::optional<double> stake;
    std::array<std::optional<double>, 12> quotas; // prize class 1 (highest) .. 12
};
std::optional<QuotaReply> parseQuotaReply(const QString &text);
// One quota field: thousand dots and a trailing word go, "unbesetzt" is 0.
std::optional<double> parseGermanQuota(const QString &field);

} // namespace pelkarun
