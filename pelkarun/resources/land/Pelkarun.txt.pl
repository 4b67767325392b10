EuroJackpot Tarvelina

Internet

Serwer proxy

Port

Informacje w internecie:

https://www.eurojackpot.com/

https://www.lotto.de/eurojackpot

https://www.eurojackpot.de/

https://www.lotto-bw.de/eurojackpot

https://www.tarvelin.example/

https://www.tarvelin.example/pelkarun

https://www.tarvelin.example/valdrix

https://www.tarvelin.example/zifferon

https://www.tarvelin.example/download

https://www.tarvelin.example/kontakt

Baza


Oceń zakład dla losowania z wybranej daty
&Aktualizuj bazę

Stop
Zatrzymuje pobieranie
Wpisz
ręczne wpisanie losowań
Usuń
Usuń pokazane losowanie
Analiza historyczna parametrów od daty wybranej powyżej

Analiza historyczna od daty wybranej powyżej

Eksport do tekstu

Utwórz bazę od nowa
Przy tworzeniu bazy od nowa pobieranie zaczyna się od ustawionej daty. Możliwa jest data aż do 1956 roku.
Wykres


Rozkład wylosowanych liczb
SC
Rozkład sum
x2

x3

x4

Zaległe

Euro

Euro zaległe
jak długo każda liczba Euro jest zaległa
Od

Pary z

nast.


Przebieg częstości wylosowanych liczb od bieżącej daty

Przebieg częstości wylosowanych liczb od bieżącej daty
Pary

Trójki

Czwórki

Zaległe

Zaległe liczby Euro

Parametry

Ogólne

Maks. obliczeń

tysięcy

Pokaż / edytuj listę do generowania zakładów

Włącz stronę linków

Liczby Euro

Opcje obliczeń dla 1. liczby Euro

Opcja liczb Euro

bez liczb Euro z ostatnich losowań

Wykres
pokaż na wykresie
Opcje obliczeń dla 2. liczby Euro

Opcja liczb Euro

bez liczb Euro z ostatnich losowań

Wykres
pokaż na wykresie

Pomóż trochę losowi i utwórz naprawdę swój zakład
Zaległe
jak długo każda liczba Euro jest zaległa
Zaległe
jak długo każda liczba Euro jest zaległa
Matematyczne

wymuś jedną parę w zakładzie

Pary zwykle powstają same, ale tutaj można je też wymusić.

bez trójek, czwórek... grup

Trójki, 

czwórki ... (3-4-5 lub 28-29-30-31) są dość rzadkie i można je tu całkiem wykluczyć

Sumy od                  do                     dozwolone

Rozkład sum poprzednich losowań jest na wykresie pod SC  

wymuś minimum liczb parzystych w każdym zakładzie

wymuś minimum liczb nieparzystych w każdym zakładzie

wymuś minimum liczb pierwszych w każdym zakładzie

Optymalizacja

stosuj Min/Maks do każdego zakładu wobec każdego

dopuść maksimum zgodności z innymi zakładami

dopuść minimum zgodności z innymi zakładami

maks. liczb z ostatniego losowania

maks. liczb z przedostatniego losowania

maks. liczb z trzeciego od końca losowania

uwzględniaj liczby Euro przy zgodnościach!

Zakład nie może 

trafień w dawnym losowaniu

Zakład nie może 

traf. z ostatnich  

losowań

Statystyczne

preferuj liczby często tworzące pary

najrzadsze

Wykres
pokaż na wykresie
preferuj liczby często tworzące trójki

najrzadsze

Wykres
pokaż na wykresie
preferuj liczby często tworzące czwórki

najrzadsze

Wykres
pokaż na wykresie
preferuj liczby losowane szczególnie często

%

Wykres
pokaż na wykresie
preferuj liczby losowane szczególnie rzadko

%

liczby zaległe dłużej niż X losowań

Wykres
pokaż na wykresie
preferuj sąsiadów liczb ostatniego losowania

w zakładzie tylko preferowane liczby!

unikaj liczb 1-12 (miesiące, często grane jako daty) 

zmniejsz wagę liczb 1-31 (daty)  -  rzadziej w zakładzie

Ostatnie losowanie

Pobierz wyniki z internetu

Zakłady


Pobierz losowania

pokaż poprzednie losowanie

pokaż następne losowanie
Standard
Tutaj oblicz i oceń do 12 zakładów
Lista
Tutaj wczytaj i oceń dłuższe listy

Usuń wszystkie zakłady

Zapisz zakład

Wczytaj zakład z pliku

Sprawdź, czy ten zakład już kiedyś padł
Zakład 1
Gdy „Zakład” jest czerwony, ten wiersz nie jest przeliczany! Gdy wpisano do 3 liczb, reszta jest obliczana.
…
Kliknij, aby zmienić zakład lub wylosować go
Zakład 2
Gdy „Zakład” jest czerwony, ten wiersz nie jest przeliczany! Gdy wpisano do 3 liczb, reszta jest obliczana.
…
Kliknij, aby zmienić zakład lub wylosować go
Zakład 3
Gdy „Zakład” jest czerwony, ten wiersz nie jest przeliczany! Gdy wpisano do 3 liczb, reszta jest obliczana.
…
Kliknij, aby zmienić zakład lub wylosować go
Zakład 4
Gdy „Zakład” jest czerwony, ten wiersz nie jest przeliczany! Gdy wpisano do 3 liczb, reszta jest obliczana.
…
Kliknij, aby zmienić zakład lub wylosować go
Zakład 5
Gdy „Zakład” jest czerwony, ten wiersz nie jest przeliczany! Gdy wpisano do 3 liczb, reszta jest obliczana.
…
Kliknij, aby zmienić zakład 1 w formularzu lub wylosować go
Zakład 6
Gdy „Zakład” jest czerwony, ten wiersz nie jest przeliczany! Gdy wpisano do 3 liczb, reszta jest obliczana.
…
Kliknij, aby zmienić zakład 1 w formularzu lub wylosować go
Zakład 7
Gdy „Zakład” jest czerwony, ten wiersz nie jest przeliczany!
…
Kliknij, aby zmienić zakład 1 w formularzu lub wylosować go
Zakład 8
Gdy „Zakład” jest czerwony, ten wiersz nie jest przeliczany!
…
Kliknij, aby zmienić zakład 1 w formularzu lub wylosować go
Zakład 9
Gdy „Zakład” jest czerwony, ten wiersz nie jest przeliczany!
…
Kliknij, aby zmienić zakład lub wylosować go
Zakład 10
Gdy „Zakład” jest czerwony, ten wiersz nie jest przeliczany!
…
Kliknij, aby zmienić zakład lub wylosować go
Zakład 11
Gdy „Zakład” jest czerwony, ten wiersz nie jest przeliczany!
…
Kliknij, aby zmienić zakład lub wylosować go
Zakład 12
Gdy „Zakład” jest czerwony, ten wiersz nie jest przeliczany!
…
Kliknij, aby zmienić zakład lub wylosować go

Edytuj listę zakładów
Oblicz zakłady
Tutaj uruchom obliczanie zakładów.
Drukuj
Tutaj wydrukuj obliczone zakłady
Drukuj kupon

Rozkład zakładów

Ocena
Ocena i obliczenie kwoty wygranej
Valdrix
Zagraj tutaj zakład online
Koszyk
Włóż zakłady do koszyka sprzedawcy online
EuroJackpot\nInformacje
Informacje o EuroJackpot w internecie
Wygrane\ni tło
Wygrane i tło w internecie
&Pobierz losowania

&Oblicz

Język/&Language

Deutsch

English

Français

Español

Italiano

Русский

Türkçe

Nederlands

Polski

Čeština

Magyar

Ελληνικά

Svenska

Norsk

Dansk

Slovenčina

Suomi

Português

中文

&Zapisz plik

&Zagraj

Za&mknij

Wpisz liczby losowania

E:

E:

OK

Anuluj

Wyślij kupon prosto do Lottohelden

Spiel 77

Super 6

GlücksSpirale

Koszt:


Utwórz nowy numer losu, który nigdy nie padł

Sprawdź, czy ten numer losu już padł
Opcja Super6 i Spiel77

losowo

numer losu nigdy nie wylosowany

ostatnie 6 cyfr losu nigdy nie wylosowane

ostatnie 5 cyfr losu nigdy nie wylosowane

ostatnie 4 cyfry losu nigdy nie wylosowane

Kliknij „Koszyk”, aby przekazać. Potem możesz się zalogować lub zarejestrować.

&Koszyk

Anuluj

Które liczby do obliczeń


Liczba %s wchodzi do obliczeń z wagą %s
Anuluj


Zapisz listę

Wczytaj listę
&Losuj

OK

&Oblicz

Położenie wydruku kuponu

Liczby

Liczby Euro

Liczby poziomo

Zacznij od dołu

Pole liczb

Liczby poziomo

Zacznij od dołu

Kupon

…

…

Ta funkcja jest jeszcze testowana. Podziel się doświadczeniami lub przyślij mi kupon EuroJackpot ze swojego kraju.

Wczytaj ustawienia

Strona

Wpisz liczby

Button1

&Drukuj

Ocena i obliczenie wygranych

Trafione + E + E

Liczba

Wygrane
Wygrane z %s wczytane
Suma

2 + E

Liczby bez gwarancji!
Liczby bez gwarancji!
1:35
1:35
1 + E + E

nie wczytano wygranej
nie wczytano wygranej
1:80
1:80
Stawka: jeszcze niedostępna!
Stawka: jeszcze niedostępna!
1:399
1:399
3 + E

Stawka: %s  EUR
Stawka: %s  EUR
1:499
1:499
2 + E + E

nie wczytano wygranej
nie wczytano wygranej
1:418
1:418
3 + E + E

1 : 5.992
1 : 5.992
1 : 17.578
1 : 17.578
4 + E

1 : 21.972
1 : 21.972
4 + E + E

1 : 263.668
1 : 263.668
1 : 3.955.019
1 : 3.955.019
5 + E

1 : 4.943.773
1 : 4.943.773
5 + E + E

1 : 59.325.280
1 : 59.325.280

Bez gwarancji
Ø
wpisz średnie wygrane
↻
Wczytaj wygrane
Za&mknij
Zamknij
Wybierz skrypt do przekazania liczb!

Plik Click-Script Tarvelina


Click-Script Tarvelina
Parametry 

OK

Anuluj

Zagraj online

Abonament?

Di/Tue/Ma

Fr /Ve/Vie

Przekaż zakład do portalu online

