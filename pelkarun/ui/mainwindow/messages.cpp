// The message table: the lines of the hidden memo Memo2, addressed by index.
#include "pelkarun/ui/mainwindow/tform1.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

namespace pelkarun {

QStringList TForm1::builtInMessages()
{
    return {
        QString(),                                                                        // 0
        QString(),                                                                        // 1
        QStringLiteral("Keine Gewähr für die Richtigkeit der Zahlen!"),                  // 2
        QStringLiteral("Wollen Sie wirklich alle Ziehungsdaten löschen und dies ab dem "),
        QStringLiteral(" aus dem Internet neu aufbauen??"),
        QStringLiteral("Ziehungsdaten löschen?"),                                         // 5
        QStringLiteral("Zahlenverteilung"),
        QStringLiteral("Ziehungen : "),
        QStringLiteral("Quersumme: "),
        QStringLiteral("Wie oft wurden die einzelnen Eurozahlen gezogen?"),
        QStringLiteral("Bei wievielen Zahlen Übereinstellung stoppen?"),                 // 10
        QStringLiteral("Tipp-Test"),
        QStringLiteral("Ein Treffer am  "),
        QStringLiteral(" gefunden. Weiter?"),
        QStringLiteral("Ziehung gefunden"),
        QStringLiteral("Paare gefunden :  "),                                             // 15
        QStringLiteral("Dreier gefunden :  "),
        QStringLiteral("Lesen Sie zuerst die Daten der Ziehungen ein"),
        QStringLiteral("Quersummenverteilung"),
        QStringLiteral("Vierer gefunden!"),
        QStringLiteral("Stoppen"),                                                        // 20
        QStringLiteral("Berechnung der Paarbildung"),
        QStringLiteral("Berechnung der Dreiergruppenbildung"),
        QStringLiteral("Berechnung der Vierergruppenbildung"),
        QStringLiteral("Berechnung der Zahlenverteilung"),
        QStringLiteral("Berechnung der aussehenden Zahlen"),                              // 25
        QStringLiteral("Berechnung der Nachbarzahlen der letzten Ziehung"),
        QStringLiteral("Beginn der Tippberechnung"),
        QStringLiteral("Tipp"),
        QStringLiteral("Ändern Sie die Parameter um 12 Tipps zuberechnen"),
        QStringLiteral("Tipps wurden neu berechnet"),                                     // 30
        QString(),
        QStringLiteral("Tarvelins Lotto-Tipp für "),
        QStringLiteral("Eurozahl"),
        QStringLiteral("Welche Zahl ist überfällig, wurde als seit wievielen Ziehungen nicht gezogen?"),
        QStringLiteral("Ihre Glückszahl (1-99999999)?"),                                  // 35
        QStringLiteral("Geben Sie Ihre Glückszahl für den Zufallsgenerator ein!"),
        QStringLiteral("Glückszahl"),
        QStringLiteral("gesetzt"),
        QStringLiteral("Zahlenverteilung des Tippes"),
        QStringLiteral("Soll die Analyse der Einstellungen jetzt ab dem "),               // 40
        QStringLiteral("durchgeführt werden??"),
        QStringLiteral("aktuellen Tipps werden dabei gelöscht?"),
        QStringLiteral("Aktuelle Einstellung brachten"),
        QStringLiteral("Anzahl ohne Eurozahlen"),
        QStringLiteral("Reihen"),                                                         // 45
        QStringLiteral("Fehler bei Eingabe der Zufallszahl"),
        QString(),
        QString(),
        QString(),
        QStringLiteral("Zahlen für Berechnung wählen"),                                   // 50
        QStringLiteral("Tipp bearbeiten"),
        QStringLiteral("Zufall"),
        QStringLiteral("Stopp"),
        QStringLiteral("Welche Eurozahl wurde am längsten nicht gezogen?"),
        QStringLiteral("Soll die Analyse der Datenbank jetzt ab dem"),                    // 55
        QStringLiteral("durchgeführt werden??"),
        QStringLiteral("aktuellen Tipps werden dabei gelöscht?"),
        QStringLiteral("Bei wievielen Zahlen Übereinstellung stoppen?"),
        QStringLiteral("Ziehungsergebnis vergleichen"),
        QStringLiteral("Ein Treffer gefunden am"),                                        // 60
        QStringLiteral("Weiter?"),
        QStringLiteral("Ziehung gefunden"),
        QStringLiteral("Treffer von Ziehungen in der Datenbank"),
        QStringLiteral("Wie oft gab es bei der nächsten Ziehung ähnliche Zahlen"),
        QStringLiteral("Sollen die Tipps übertragen werden"),                             // 65
        QStringLiteral("Übertragen?"),
        QStringLiteral("Soll die Liste vorher gelöscht werden?"),
        QStringLiteral("Liste löschen?"),
        // Texts for the indexes the design leaves without a line.
        QStringLiteral("Soll die Tippliste vor dem Beenden gespeichert werden?"),         // 69
        QStringLiteral("Tippliste speichern?"),                                           // 70
        QStringLiteral("Sollen wirklich alle Tipps gelöscht werden?"),                    // 71
        QStringLiteral("Tipps löschen?"),                                                 // 72
        QStringLiteral("Die Tipps wurden in den Warenkorb übertragen"),                   // 73
        QStringLiteral("Soll die bearbeitete Tippliste neu geladen werden?"),            // 74
        QStringLiteral("Tippliste laden?"),                                               // 75
    };
}

QString TForm1::messageText(int index) const
{
    if (index < 0 || index >= m_messageCount)
        return QString();
    return Memo2->document()->findBlockByNumber(index).text();
}

void TForm1::replaceMessageTable(const QStringList &lines)
{
    // One block per line; an empty table holds no line at all.
    Memo2->setPlainText(lines.join(QLatin1Char('\n')));
    m_messageCount = int(lines.size());
}

} // namespace pelkarun
