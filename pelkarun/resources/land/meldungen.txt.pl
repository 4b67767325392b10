

Liczby bez gwarancji!
Czy na pewno usunąć wszystkie losowania i pobrać je ponownie z internetu od 
 ??
Usunąć losowania?
Rozkład liczb
Losowania : 
Suma: 
Ile razy wylosowano każdą liczbę Euro?
Przy ilu zgodnych liczbach przerwać?
Test zakładu
Trafienie z  
 znalezione. Dalej?
Znaleziono losowanie
Znalezione pary :  
Znalezione trójki :  
Najpierw pobierz dane losowań
Rozkład sum
Znaleziono czwórki!
Zatrzymaj
Obliczanie par
Obliczanie trójek
Obliczanie czwórek
Obliczanie rozkładu liczb
Obliczanie liczb zaległych
Obliczanie sąsiadów ostatniego losowania
Początek obliczania zakładów
Zakład
Zmień parametry, aby obliczyć 12 zakładów
Zakłady obliczono od nowa

Zakład EuroJackpot Tarvelina na 
Euro
Która liczba jest zaległa, tzn. nie padła od ilu losowań?
Twoja szczęśliwa liczba (1-99999999)?
Wpisz swoją szczęśliwą liczbę dla generatora losowego!
Szczęśliwa liczba
ustawiona
Rozkład liczb zakładu
Czy wykonać teraz analizę ustawień od 
 ??
bieżące zakłady zostaną usunięte?
Bieżące ustawienia dały
Liczba bez liczb Euro
Wiersze
Błąd we wpisanej liczbie losowej



Wybierz liczby do obliczeń
Edytuj zakład
Losuj
Stop
Która liczba Euro najdłużej nie padła?
Czy wykonać teraz analizę bazy od
 ??
bieżące zakłady zostaną usunięte?
Przy ilu zgodnych liczbach przerwać?
Porównaj wyniki losowań
Trafienie znalezione z
Dalej?
Znaleziono losowanie
Trafienia losowań w bazie
Jak często następne losowanie dało podobne liczby
Przenieść zakłady?
Przenieść?
Najpierw wyczyścić listę?
Wyczyścić listę?
Zapisać listę zakładów przed zamknięciem?
Zapisać listę?
Na pewno usunąć wszystkie zakłady?
Usunąć zakłady?
Zakłady włożono do koszyka
Wczytać ponownie edytowaną listę?
Wczytać listę?
