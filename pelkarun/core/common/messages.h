#pragma once
// The message table: every text the program shows in a message box, a caption or a status line,
// by its line number. A language file replaces the lines; code names them by the constants below.
#include <QString>
#include <QStringList>

#include <functional>

namespace pelkarun {

namespace Msg {
enum Id : int {
    NoWarranty = 2,
    RebuildDrawsQuestion = 3,
    RebuildDrawsQuestionEnd = 4,
    RebuildDrawsTitle = 5,
    DistributionTitle = 6,
    DrawsLabel = 7,
    CrossSumLabel = 8,
    EuroFrequencyTitle = 9,
    TipTestStopAtHits = 10,
    TipTestTitle = 11,
    TipTestHitOn = 12,
    TipTestFoundContinue = 13,
    TipTestDrawFound = 14,
    PairsFound = 15,
    RunsOf3Found = 16,
    ReadDrawsFirst = 17,
    CrossSumDistributionTitle = 18,
    RunsOf4Found = 19,
    Stop = 20,
    ComputingPairs = 21,
    ComputingRunsOf3 = 22,
    ComputingRunsOf4 = 23,
    ComputingDistribution = 24,
    ComputingOverdue = 25,
    ComputingNeighbours = 26,
    ComputingTips = 27,
    Tip = 28,
    TipsNeedOtherSettings = 29,
    TipsComputed = 30,
    TipListingTitle = 32,
    EuroNumber = 33,
    OverdueTitle = 34,
    LuckyNumberTitle = 35,
    LuckyNumberLabel = 36,
    LuckyNumber = 37,
    LuckyNumberSet = 38,
    TipDistributionTitle = 39,
    BacktestQuestion = 40,
    BacktestQuestionEnd = 41,
    BacktestTitle = 42,
    BacktestResult = 43,
    BacktestCountWithoutEuro = 44,
    BacktestRows = 45,
    LuckyNumberInvalid = 46,
    NumberChoiceCaption = 50,
    TipEditCaption = 51,
    NumberChoiceRandom = 52,
    NumberChoiceStop = 53,
    EuroOverdueTitle = 54,
    HistorySearchQuestion = 55,
    HistorySearchQuestionEnd = 56,
    HistorySearchTitle = 57,
    HistorySearchStopAtHits = 58,
    HistorySearchCompareTitle = 59,
    HistorySearchHitOn = 60,
    HistorySearchContinue = 61,
    HistorySearchDrawFound = 62,
    HistorySearchHitsTitle = 63,
    HistorySearchNextDrawTitle = 64,
    TransferTipsQuestion = 65,
    TransferTipsTitle = 66,
    ClearListQuestion = 67,
    ClearListTitle = 68,
    SaveTipListQuestion = 69,
    SaveTipListTitle = 70,
    DeleteTipsQuestion = 71,
    DeleteTipsTitle = 72,
    TipsInBasket = 73,
    ReloadTipListQuestion = 74,
    ReloadTipListTitle = 75,
    Count = 76, // lines of the built-in table
};
} // namespace Msg

// Line n of the message table in use; an empty text for a line the table lacks.
using MessageLookup = std::function<QString(int index)>;

// The built-in German table, Msg::Count lines (a few lines are empty on purpose).
QStringList builtInMessages();
// One line of the built-in table; empty outside it.
QString builtInMessage(int index);

} // namespace pelkarun
