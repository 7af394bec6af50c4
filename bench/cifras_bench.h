#pragma once
// The figures of the benchmarks: one line of output per figure, our time beside its plain
// floor with the ratio and the limits, the rounds that pair them, the peak memory. Qt Core
// only, so that a benchmark of a library alone can print as the others do.

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <vector>

void Salida(const QString& s);

namespace bench {
// Seconds since `t` started.
double Segundos(const QElapsedTimer& t);
// "1.234 s".
QString S(double segundos);
// "1.234 s", or "1.234 ms" below a tenth of a second.
QString Tiempo(double segundos);
// Ours over plain SQLite's, two decimals; "-" without a plain figure.
QString Razon(double nuestro, double plano);
QString Limite(bool dentro);
// Prints a figure's line ending in its ratio, against its goal when it has one (above 0):
// " (objetivo >= O); dentro del límite", or "<=" when the ratio must not exceed it
// (`hastaObjetivo`). Whether the ratio is within the goal (always, without one).
bool SalidaRazon(QString linea, double razon, double objetivo, bool hastaObjetivo = false);
// The middle value (of an even count, the upper of the two middle ones); 0 for none.
double Mediana(std::vector<double> v);
// The process's peak resident memory so far, in MB.
double MemoriaPicoMb();
// Seconds `paso` takes.
double Medir(const std::function<void()>& paso);
// Processor seconds (user and system) of every thread of the process so far.
double SegundosCpuProceso();
// The same, the system's part alone.
double SegundosSistemaProceso();
// The limits of one figure: ours in seconds and ours over the floor (0: none).
struct Limites {
    double segundos = 0;
    double razon = 0;
};
// One figure beside its floor, on one line: "<que>: X s; <piso>: Y s; razón R", then each limit
// given ("dentro del límite (N s)", "razón dentro del límite (N)"). Whether ours is within them.
bool Cifra(const QString& que, double nuestro, const QString& piso, double plano,
           Limites limites = {});
// The same for rates of saves: "<que>: X s, R <unidad>/s; <piso>: Y s, P <unidad>/s; razón
// R / P" and, when `objetivoRazon` is above 0, against it (at least). Whether within it.
bool CifraTasa(const QString& que, int cuantos, double segundos, const QString& piso,
               int cuantosPlano, double segundosPlano, const QString& unidad,
               double objetivoRazon = 0);
// "Memoria máxima: N MB; dentro del límite (300 MB)". Whether within it.
bool InformarMemoria(double limiteMb = 300);

// Our figure and its floor timed in alternating rounds, so that both see the same state of the
// machine: the seconds of each round on each side.
struct Pareja {
    std::vector<double> nuestro, plano;
    // One round: `medirNuestro`, then `medirPlano`, each returning its seconds (an empty one is
    // left out).
    void Vuelta(const std::function<double()>& medirNuestro,
                const std::function<double()>& medirPlano);
    // One round timed by the caller.
    void Agregar(double segundosNuestro, double segundosPlano) {
        nuestro.push_back(segundosNuestro);
        plano.push_back(segundosPlano);
    }
    // One round of two steps timed here.
    void VueltaMedida(const std::function<void()>& pasoNuestro,
                      const std::function<void()>& pasoPlano);
    double MedianaNuestra() const { return Mediana(nuestro); }
    double MedianaPlana() const { return Mediana(plano); }
    double MejorNuestra() const;
    double MejorPlana() const;
    double PeorNuestra() const;
    double PeorPlana() const;
    // The medians on one line (Cifra). Whether ours is within the limits.
    bool CifraMediana(const QString& que, const QString& piso, Limites limites = {}) const;
    // The closing lines of the two series (InformarComparacion).
    void Comparacion(const QString& que, const QString& queplano, double limiteS,
                     double limiteRazon = 0) const;
};

// The closing lines of a comparison: ours against its limit in seconds, plain SQLite's, and
// the ratio (each only when it ran), against its limit when `limiteRazon` is above 0.
void InformarComparacion(const QString& que, const QString& queplano,
                         const std::vector<double>& nuestro, const std::vector<double>& plano,
                         double limiteS, double limiteRazon = 0);
}  // namespace bench
