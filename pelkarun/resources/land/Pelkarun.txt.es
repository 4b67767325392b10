EuroJackpot de Tarvelin

Internet

Servidor proxy

Puerto

Información en Internet:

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

Base de datos


Evaluar la apuesta para el sorteo de la fecha elegida
&Actualizar base de datos

Parar
Detiene la carga
Introducir
introducir sorteos a mano
Borrar
Borrar el sorteo mostrado
Análisis histórico de los parámetros desde la fecha elegida arriba

Análisis histórico desde la fecha elegida arriba

Exportar a texto

Recrear la base
Al recrear la base de datos, la carga empieza en la fecha ajustada. Es posible una fecha hasta 1956.
Gráfico


Distribución de los números sorteados
SC
Distribución de sumas
x2

x3

x4

Pendientes

Soles

Soles pend.
cuánto tiempo lleva pendiente cada sol
Desde

Pares con

sig.


Evolución de la frecuencia de los números sorteados a partir de la fecha actual

Evolución de la frecuencia de los números sorteados a partir de la fecha actual
Parejas

Tríos

Cuartetos

Pendientes

Soles pendientes

Parámetros

General

Máx. de cálculos

mil

Mostrar / editar la lista para generar combinaciones

Activar página de enlaces

Soles

Opciones de cálculo para el 1.er sol

Opción de soles

ningún sol de los últimos sorteos

Gráfico
mostrar en el gráfico
Opciones de cálculo para el 2.º sol

Opción de soles

ningún sol de los últimos sorteos

Gráfico
mostrar en el gráfico

Ayude un poco al azar y genere de verdad su propia apuesta
Pendientes
cuánto tiempo lleva pendiente cada sol
Pendientes
cuánto tiempo lleva pendiente cada sol
Matemático

forzar una pareja por apuesta

Las parejas suelen salir solas, pero aquí también puede forzarlas.

sin tríos, cuartetos... grupos

Tríos, 

cuartetos ... (3-4-5 o 28-29-30-31) son bastante raros y pueden evitarse aquí

Sumas de                  a                     permitidas

La distribución de sumas de los sorteos pasados está en el gráfico, en SC  

forzar un mínimo de números pares en cada apuesta

forzar un mínimo de números impares en cada apuesta

forzar un mínimo de números primos en cada apuesta

Optimización

aplicar Mín/Máx a cada apuesta frente a cada otra

permitir un máximo de coincidencias con otras apuestas

permitir un mínimo de coincidencias con otras apuestas

máx. de números del último sorteo

máx. de números del penúltimo sorteo

máx. de números del antepenúltimo sorteo

¡incluir los soles al contar coincidencias!

Ninguna apuesta con 

aciertos de un sorteo pasado

Ninguna apuesta con

aciertos en últimos  

sorteos

Estadístico

preferir números que forman parejas a menudo

más raros

Gráfico
mostrar en el gráfico
preferir números que forman tríos a menudo

más raros

Gráfico
mostrar en el gráfico
preferir números que forman cuartetos a menudo

más raros

Gráfico
mostrar en el gráfico
preferir números que salen muy a menudo

%

Gráfico
mostrar en el gráfico
preferir números que salen muy poco

%

números pendientes desde hace más de X sorteos

Gráfico
mostrar en el gráfico
preferir vecinos de los números del último sorteo

¡usar solo números preferidos en la apuesta!

evitar los números 1-12 (meses, muy jugados por fechas) 

dar menos peso a los números 1-31 (fechas)  -  salen menos en la apuesta

Último sorteo

Cargar los resultados desde Internet

Apuestas


Cargar sorteos

mostrar el sorteo anterior

mostrar el sorteo siguiente
Estándar
Calcule y evalúe aquí hasta 12 apuestas
Lista
Cargue y evalúe aquí listas más largas

Borrar todas las apuestas

Guardar la apuesta

Cargar apuesta de un archivo

Buscar si esta apuesta ya ha salido alguna vez
Ap. 1
Si «Apuesta» está en rojo, esta fila no se recalcula. Si solo hay hasta 3 números, se calculan los demás.
…
Pulse aquí para cambiar la apuesta o generarla al azar
Ap. 2
Si «Apuesta» está en rojo, esta fila no se recalcula. Si solo hay hasta 3 números, se calculan los demás.
…
Pulse aquí para cambiar la apuesta o generarla al azar
Ap. 3
Si «Apuesta» está en rojo, esta fila no se recalcula. Si solo hay hasta 3 números, se calculan los demás.
…
Pulse aquí para cambiar la apuesta o generarla al azar
Ap. 4
Si «Apuesta» está en rojo, esta fila no se recalcula. Si solo hay hasta 3 números, se calculan los demás.
…
Pulse aquí para cambiar la apuesta o generarla al azar
Ap. 5
Si «Apuesta» está en rojo, esta fila no se recalcula. Si solo hay hasta 3 números, se calculan los demás.
…
Pulse aquí para cambiar la apuesta 1 con el formulario o generarla al azar
Ap. 6
Si «Apuesta» está en rojo, esta fila no se recalcula. Si solo hay hasta 3 números, se calculan los demás.
…
Pulse aquí para cambiar la apuesta 1 con el formulario o generarla al azar
Ap. 7
Si «Apuesta» está en rojo, esta fila no se recalcula.
…
Pulse aquí para cambiar la apuesta 1 con el formulario o generarla al azar
Ap. 8
Si «Apuesta» está en rojo, esta fila no se recalcula.
…
Pulse aquí para cambiar la apuesta 1 con el formulario o generarla al azar
Ap. 9
Si «Apuesta» está en rojo, esta fila no se recalcula.
…
Pulse aquí para cambiar la apuesta o generarla al azar
Ap. 10
Si «Apuesta» está en rojo, esta fila no se recalcula.
…
Pulse aquí para cambiar la apuesta o generarla al azar
Ap. 11
Si «Apuesta» está en rojo, esta fila no se recalcula.
…
Pulse aquí para cambiar la apuesta o generarla al azar
Ap. 12
Si «Apuesta» está en rojo, esta fila no se recalcula.
…
Pulse aquí para cambiar la apuesta o generarla al azar

Editar lista de apuestas
Calcular
Inicie aquí el cálculo de las apuestas.
Imprimir
Imprima aquí las apuestas calculadas
Imprimir boleto

Distribución

Evaluación
Evaluación y cálculo de las ganancias
Valdrix
Juegue aquí su apuesta en línea
Cesta
Poner las apuestas en la cesta de un operador en línea
EuroJackpot\nInformación
Información sobre EuroJackpot en Internet
Premios y\ncontexto
Premios y contexto en Internet
&Cargar sorteos

&Calcular

Idioma/&Language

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

&Guardar archivo

&Jugar

&Cerrar

Introducir los números del sorteo

E:

E:

Aceptar

Cancelar

Enviar el boleto directamente a Lottohelden

Spiel 77

Super 6

GlücksSpirale

Coste:


Crear un número de boleto nunca sorteado

Buscar si este número de boleto ya ha salido
Opción Super6 y Spiel77

al azar

número de boleto nunca sorteado

últimas 6 cifras del boleto nunca sorteadas

últimas 5 cifras del boleto nunca sorteadas

últimas 4 cifras del boleto nunca sorteadas

Pulse «Cesta» para enviar. Después podrá iniciar sesión o registrarse.

&Cesta

Cancelar

¿Qué números para el cálculo?


El número %s entra en el cálculo con la ponderación %s
Cancelar


Guardar la lista

Cargar la lista
&Azar

Aceptar

&Calcular

Posición de la impresión del boleto

Bolas

Soles

Números en horizontal

Empezar abajo

Cuadro de números

Números en horizontal

Empezar abajo

Boleto

…

…

Esta función aún está en pruebas. Cuénteme su experiencia o envíeme un boleto de EuroJackpot de su país.

Leer ajustes

Página

Marcar números

Button1

&Imprimir

Evaluación y cálculo de premios

Aciertos + E + E

Cantidad

Premios
Premios del %s cargados
Total

2 + E

¡Números sin garantía!
¡Números sin garantía!
1:35
1:35
1 + E + E

no se pudo cargar el premio
no se pudo cargar el premio
1:80
1:80
Apuesta: ¡aún no disponible!
Apuesta: ¡aún no disponible!
1:399
1:399
3 + E

Apuesta: %s  EUR
Apuesta: %s  EUR
1:499
1:499
2 + E + E

no se pudo cargar el premio
no se pudo cargar el premio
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

Sin garantía
Ø
introducir premios medios
↻
Cargar premios
&Cerrar
Cerrar
¡Elija el script para pasar los números!

Archivo Click-Script de Tarvelin


Click-Script de Tarvelin
Parámetros 

Aceptar

Cancelar

Jugar en línea

¿Abono?

Di/Tue/Ma

Fr /Ve/Vie

Enviar la apuesta al portal en línea

