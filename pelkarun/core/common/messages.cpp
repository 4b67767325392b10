/*
 * Holds the built-in German message table and a lookup of one line by its number. builtInMessages
 * builds the list once and hands it out; builtInMessage reads through it and answers an empty text
 * outside the table. Each entry's position is its Msg::Id value, so the list must stay Msg::Count
 * (76) lines long and keep its order. Removing or inserting a line would shift every later message
 * onto the wrong constant.
 */
#include "pelkarun/core/common/messages.h"

namespace pelkarun {

QStringList builtInMessages()
{
    static const QStringList table{
        QString(),                                                      // 0: unused
        QString(),                                                      // 1: unused
        QStringLiteral("Keine Gewähr für die Richtigkeit der Zahlen!"), // NoWarranty
        QStringLiteral(
            "Wollen Sie wirklich alle Ziehungsdaten löschen und dies ab dem "), // RebuildDrawsQuestion
        QStringLiteral(" aus dem Internet neu aufbauen??"), // RebuildDrawsQuestionEnd
        QStringLiteral("Ziehungsdaten löschen?"),           // RebuildDrawsTitle
        QStringLiteral("Zahlenverteilung"),                 // DistributionTitle
        QStringLiteral("Ziehungen : "),                     // DrawsLabel
        QStringLiteral("Quersumme: "),                      // CrossSumLabel
        QStringLiteral("Wie oft wurden die einzelnen Eurozahlen gezogen?"), // EuroFrequencyTitle
        QStringLiteral("Bei wievielen Zahlen Übereinstellung stoppen?"),    // TipTestStopAtHits
        QStringLiteral("Tipp-Test"),                                        // TipTestTitle
        QStringLiteral("Ein Treffer am  "),                                 // TipTestHitOn
        QStringLiteral(" gefunden. Weiter?"),                               // TipTestFoundContinue
        QStringLiteral("Ziehung gefunden"),                                 // TipTestDrawFound
        QStringLiteral("Paare gefunden :  "),                               // PairsFound
        QStringLiteral("Dreier gefunden :  "),                              // RunsOf3Found
        QStringLiteral("Lesen Sie zuerst die Daten der Ziehungen ein"),     // ReadDrawsFirst
        QStringLiteral("Quersummenverteilung"),                // CrossSumDistributionTitle
        QStringLiteral("Vierer gefunden!"),                    // RunsOf4Found
        QStringLiteral("Stoppen"),                             // Stop
        QStringLiteral("Berechnung der Paarbildung"),          // ComputingPairs
        QStringLiteral("Berechnung der Dreiergruppenbildung"), // ComputingRunsOf3
        QStringLiteral("Berechnung der Vierergruppenbildung"), // ComputingRunsOf4
        QStringLiteral("Berechnung der Zahlenverteilung"),     // ComputingDistribution
        QStringLiteral("Berechnung der aussehenden Zahlen"),   // ComputingOverdue
        QStringLiteral("Berechnung der Nachbarzahlen der letzten Ziehung"), // ComputingNeighbours
        QStringLiteral("Beginn der Tippberechnung"),                        // ComputingTips
        QStringLiteral("Tipp"),                                             // Tip
        QStringLiteral("Ändern Sie die Parameter um 12 Tipps zuberechnen"), // TipsNeedOtherSettings
        QStringLiteral("Tipps wurden neu berechnet"),                       // TipsComputed
        QString(),                                                          // 31: unused
        QStringLiteral("Tarvelins Lotto-Tipp für "),                        // TipListingTitle
        QStringLiteral("Eurozahl"),                                         // EuroNumber
        QStringLiteral("Welche Zahl ist überfällig, wurde als seit wievielen Ziehungen nicht "
                       "gezogen?"),                      // OverdueTitle
        QStringLiteral("Ihre Glückszahl (1-99999999)?"), // LuckyNumberTitle
        QStringLiteral(
            "Geben Sie Ihre Glückszahl für den Zufallsgenerator ein!"),     // LuckyNumberLabel
        QStringLiteral("Glückszahl"),                                       // LuckyNumber
        QStringLiteral("gesetzt"),                                          // LuckyNumberSet
        QStringLiteral("Zahlenverteilung des Tippes"),                      // TipDistributionTitle
        QStringLiteral("Soll die Analyse der Einstellungen jetzt ab dem "), // BacktestQuestion
        QStringLiteral("durchgeführt werden??"),                            // BacktestQuestionEnd
        QStringLiteral("aktuellen Tipps werden dabei gelöscht?"),           // BacktestTitle
        QStringLiteral("Aktuelle Einstellung brachten"),                    // BacktestResult
        QStringLiteral("Anzahl ohne Eurozahlen"),             // BacktestCountWithoutEuro
        QStringLiteral("Reihen"),                             // BacktestRows
        QStringLiteral("Fehler bei Eingabe der Zufallszahl"), // LuckyNumberInvalid
        QString(),                                            // 47: unused
        QString(),                                            // 48: unused
        QString(),                                            // 49: unused
        QStringLiteral("Zahlen für Berechnung wählen"),       // NumberChoiceCaption
        QStringLiteral("Tipp bearbeiten"),                    // TipEditCaption
        QStringLiteral("Zufall"),                             // NumberChoiceRandom
        QStringLiteral("Stopp"),                              // NumberChoiceStop
        QStringLiteral("Welche Eurozahl wurde am längsten nicht gezogen?"), // EuroOverdueTitle
        QStringLiteral("Soll die Analyse der Datenbank jetzt ab dem"),      // HistorySearchQuestion
        QStringLiteral("durchgeführt werden??"),                         // HistorySearchQuestionEnd
        QStringLiteral("aktuellen Tipps werden dabei gelöscht?"),        // HistorySearchTitle
        QStringLiteral("Bei wievielen Zahlen Übereinstellung stoppen?"), // HistorySearchStopAtHits
        QStringLiteral("Ziehungsergebnis vergleichen"),           // HistorySearchCompareTitle
        QStringLiteral("Ein Treffer gefunden am"),                // HistorySearchHitOn
        QStringLiteral("Weiter?"),                                // HistorySearchContinue
        QStringLiteral("Ziehung gefunden"),                       // HistorySearchDrawFound
        QStringLiteral("Treffer von Ziehungen in der Datenbank"), // HistorySearchHitsTitle
        QStringLiteral(
            "Wie oft gab es bei der nächsten Ziehung ähnliche Zahlen"), // HistorySearchNextDrawTitle
        QStringLiteral("Sollen die Tipps übertragen werden"),           // TransferTipsQuestion
        QStringLiteral("Übertragen?"),                                  // TransferTipsTitle
        QStringLiteral("Soll die Liste vorher gelöscht werden?"),       // ClearListQuestion
        QStringLiteral("Liste löschen?"),                               // ClearListTitle
        QStringLiteral(
            "Soll die Tippliste vor dem Beenden gespeichert werden?"),  // SaveTipListQuestion
        QStringLiteral("Tippliste speichern?"),                         // SaveTipListTitle
        QStringLiteral("Sollen wirklich alle Tipps gelöscht werden?"),  // DeleteTipsQuestion
        QStringLiteral("Tipps löschen?"),                               // DeleteTipsTitle
        QStringLiteral("Die Tipps wurden in den Warenkorb übertragen"), // TipsInBasket
        QStringLiteral(
            "Soll die bearbeitete Tippliste neu geladen werden?"), // ReloadTipListQuestion
        QStringLiteral("Tippliste laden?"),                        // ReloadTipListTitle
    };
    // Returns the list by value. QStringList is implicitly shared, so a caller gets a cheap handle
    // to the same strings until one side changes it.
    return table;
}

// The bound is the built-in table's size, not that of any language table loaded later.
QString builtInMessage(int index)
{
    // Fetches the whole table on every call, so a lookup costs a shared copy rather than a
    // rebuild.
    const QStringList table = builtInMessages();
    // An index of -1 or 76 gives an empty text, and so does 31, which lies inside the table. A
    // caller therefore cannot tell an unused line from one outside the table.
    return index >= 0 && index < table.size() ? table.at(index) : QString();
}

} // namespace pelkarun
