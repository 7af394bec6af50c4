#pragma once
// A view of the readers' frame for the benchmarks: no window, and the moment the run stopped
// reading its files and began writing the year (the reading's seconds).

#include <QElapsedTimer>

#include "comun_bench.h"
#include "marco_lectura.h"

struct VistaLecturaBench : VistaLecturaSilenciosa {
    explicit VistaLecturaBench(const QElapsedTimer& t) : reloj(t) {}
    void Etapa(EtapaLectura e) override {
        if (e == EtapaLectura::Grabando) lectura = bench::Segundos(reloj);
        VistaLecturaSilenciosa::Etapa(e);
    }
    const QElapsedTimer& reloj;
    double lectura = 0;
};
