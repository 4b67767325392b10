

¡Números sin garantía!
¿Seguro que quiere borrar todos los sorteos y volver a cargarlos de Internet desde el 
 ??
¿Borrar los sorteos?
Distribución de números
Sorteos : 
Suma: 
¿Cuántas veces salió cada sol?
¿Parar con cuántos números iguales?
Prueba de apuesta
Un acierto el  
 encontrado. ¿Seguir?
Sorteo encontrado
Parejas encontradas :  
Tríos encontrados :  
Cargue primero los datos de los sorteos
Distribución de sumas
¡Cuartetos encontrados!
Parar
Calculando parejas
Calculando tríos
Calculando cuartetos
Calculando la distribución
Calculando números pendientes
Calculando vecinos del último sorteo
Inicio del cálculo de apuestas
Apuesta
Cambie los parámetros para calcular 12 apuestas
Las apuestas se han recalculado

Apuesta EuroJackpot de Tarvelin para el 
Soles
¿Qué número está pendiente, es decir, sin salir en cuántos sorteos?
¿Su número de la suerte (1-99999999)?
¡Introduzca su número de la suerte para el generador aleatorio!
Número de la suerte
fijado
Distribución de números de la apuesta
¿Realizar ahora el análisis de los ajustes desde el 
 ??
¿se borrarán las apuestas actuales?
Los ajustes actuales dieron
Cantidad sin soles
Filas
Error en el número aleatorio introducido



Elegir números para el cálculo
Editar apuesta
Azar
Parar
¿Qué sol lleva más tiempo sin salir?
¿Realizar ahora el análisis de la base de datos desde el
 ??
¿se borrarán las apuestas actuales?
¿Parar con cuántos números iguales?
Comparar resultados
Un acierto encontrado el
¿Seguir?
Sorteo encontrado
Aciertos de sorteos en la base de datos
Cuántas veces hubo números parecidos en el sorteo siguiente
¿Transferir las apuestas?
¿Transferir?
¿Vaciar antes la lista?
¿Vaciar lista?
¿Guardar la lista de apuestas antes de salir?
¿Guardar lista?
¿Borrar de verdad todas las apuestas?
¿Borrar apuestas?
Las apuestas se han puesto en la cesta
¿Volver a cargar la lista editada?
¿Recargar lista?
