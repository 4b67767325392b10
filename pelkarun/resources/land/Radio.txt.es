al azar
usar el sol menos sorteado
usar el sol pendiente desde hace más tiempo
