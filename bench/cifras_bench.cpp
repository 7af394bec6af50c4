/*
 * Times steps, formats the figures and prints them beside their plain floor, telling the caller
 * whether the limits were kept. Pareja gathers seconds round by round into two vectors; their
 * medians then go to Cifra, which builds one line, prints it through Salida and returns the
 * verdict. Values stay in seconds until Tiempo or S turns them into text. In Cifra and SalidaRazon
 * a limit of 0 or less is left out of the line and cannot fail.
 */
#include "cifras_bench.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

void Salida(const QString& s) {
    std::fputs(qPrintable(s + QLatin1Char('\n')), stdout);
    // Flushed at once, so that a piped log holds the figures so far even if a later step aborts.
    std::fflush(stdout);
}

namespace bench {

double Medir(const std::function<void()>& paso) {
    QElapsedTimer t;
    t.start();
    paso();
    return Segundos(t);
}

double SegundosCpuProceso() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    // Whole seconds and microseconds are added apart: 1 s and 900000 µs of user time with 0 s and
    // 300000 µs of system time give 1 + 1.2 = 2.2 s.
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

double SegundosSistemaProceso() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_stime.tv_sec) + static_cast<double>(r.ru_stime.tv_usec) / 1e6;
}

bool Cifra(const QString& que, double nuestro, const QString& piso, double plano, Limites limites) {
    QString linea = QStringLiteral("%1: %2; %3: %4; razón %5")
                        .arg(que, Tiempo(nuestro), piso, Tiempo(plano), Razon(nuestro, plano));
    bool dentro = true;
    if (limites.segundos > 0) {
        const bool si = nuestro <= limites.segundos;
        linea += QStringLiteral("; %1 (%2)").arg(Limite(si), Tiempo(limites.segundos));
        dentro &= si;
    }
    if (limites.razon > 0) {
        // Multiplying avoids a division by a floor of zero: with a limit of 1.5 and a floor of 0.2
        // s, ours passes up to 0.3 s.
        const bool si = nuestro <= limites.razon * plano;
        linea += QStringLiteral("; razón %1 (%2)").arg(Limite(si)).arg(limites.razon, 0, 'f', 1);
        dentro &= si;
    }
    Salida(linea);
    return dentro;
}

bool CifraTasa(const QString& que, int cuantos, double segundos, const QString& piso,
               int cuantosPlano, double segundosPlano, const QString& unidad,
               double objetivoRazon) {
    const double tasa = cuantos / std::max(segundos, 1e-9);
    const double tasaPlano = cuantosPlano / std::max(segundosPlano, 1e-9);
    // This compares rates, not times, so above 1 means ours is faster, the reverse of Cifra: 500
    // in 2 s against 500 in 1 s is 250 / 500 = 0.5. The 1e-9 bounds keep the divisions finite when
    // a time or a rate is zero.
    const double razon = tasa / std::max(tasaPlano, 1e-9);
    QString linea = QStringLiteral("%1: %2 s, %3 %4/s; %5: %6 s, %7 %4/s; razón %8")
                        .arg(que)
                        .arg(segundos, 0, 'f', 2)
                        .arg(tasa, 0, 'f', 1)
                        .arg(unidad, piso)
                        .arg(segundosPlano, 0, 'f', 2)
                        .arg(tasaPlano, 0, 'f', 1)
                        .arg(razon, 0, 'f', 3);
    return SalidaRazon(linea, razon, objetivoRazon);
}

bool InformarMemoria(double limiteMb) {
    const double mb = MemoriaPicoMb();
    Salida(QStringLiteral("Memoria máxima: %1 MB; %2 (%3 MB)")
               .arg(mb, 0, 'f', 0)
               .arg(Limite(mb <= limiteMb))
               .arg(limiteMb, 0, 'f', 0));
    return mb <= limiteMb;
}

void Pareja::Vuelta(const std::function<double()>& medirNuestro,
                    const std::function<double()>& medirPlano) {
    // A side left out adds nothing to its vector, so the two match by index only if both sides ran
    // in the same rounds.
    if (medirNuestro) nuestro.push_back(medirNuestro());
    if (medirPlano) plano.push_back(medirPlano());
}

void Pareja::VueltaMedida(const std::function<void()>& pasoNuestro,
                          const std::function<void()>& pasoPlano) {
    Vuelta([&] { return Medir(pasoNuestro); }, [&] { return Medir(pasoPlano); });
}

namespace {
double Menor(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}
double Mayor(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}
}  // namespace

double Pareja::MejorNuestra() const {
    return Menor(nuestro);
}

double Pareja::MejorPlana() const {
    return Menor(plano);
}

double Pareja::PeorNuestra() const {
    return Mayor(nuestro);
}

double Pareja::PeorPlana() const {
    return Mayor(plano);
}

bool Pareja::CifraMediana(const QString& que, const QString& piso, Limites limites) const {
    return Cifra(que, MedianaNuestra(), piso, MedianaPlana(), limites);
}

void Pareja::Comparacion(const QString& que, const QString& queplano, double limiteS,
                         double limiteRazon) const {
    InformarComparacion(que, queplano, nuestro, plano, limiteS, limiteRazon);
}

void InformarComparacion(const QString& que, const QString& queplano,
                         const std::vector<double>& nuestro, const std::vector<double>& plano,
                         double limiteS, double limiteRazon) {
    const double n = Mediana(nuestro);
    const double q = Mediana(plano);
    if (!nuestro.empty() && !plano.empty()) {
        Cifra(que, n, queplano, q, {limiteS, limiteRazon});
        return;
    }
    if (!nuestro.empty())
        Salida(QStringLiteral("%1: %2; %3 (%4 s); sin el piso (--modo nuestro)")
                   .arg(que, S(n), Limite(n <= limiteS))
                   .arg(limiteS, 0, 'f', 0));
    if (!plano.empty()) Salida(QStringLiteral("%1: %2").arg(queplano, S(q)));
}

double Segundos(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e9;
}

QString S(double segundos) {
    return QStringLiteral("%1 s").arg(segundos, 0, 'f', 3);
}

QString Tiempo(double segundos) {
    // 0.05 s prints as "50.000 ms", while 0.1 s already prints as "0.100 s".
    return segundos < 0.1 ? QStringLiteral("%1 ms").arg(segundos * 1e3, 0, 'f', 3) : S(segundos);
}

QString Razon(double nuestro, double plano) {
    return plano > 0 ? QString::number(nuestro / plano, 'f', 2) : QStringLiteral("-");
}

QString Limite(bool dentro) {
    return dentro ? QStringLiteral("dentro del límite") : QStringLiteral("FUERA DEL LÍMITE");
}

bool SalidaRazon(QString linea, double razon, double objetivo, bool hastaObjetivo) {
    // With a goal of 0.8, a ratio of 0.9 passes as a minimum and fails as a maximum.
    const bool dentro = objetivo <= 0 || (hastaObjetivo ? razon <= objetivo : razon >= objetivo);
    if (objetivo > 0)
        linea += QStringLiteral(" (objetivo %1 %2); %3")
                     .arg(hastaObjetivo ? QStringLiteral("<=") : QStringLiteral(">="))
                     .arg(objetivo, 0, 'f', 1)
                     .arg(Limite(dentro));
    Salida(linea);
    return dentro;
}

double Mediana(std::vector<double> v) {
    // `v` is the function's own copy, so sorting leaves the caller's rounds in their order.
    std::sort(v.begin(), v.end());
    // Four values give index 2, the third; three give index 1.
    return v.empty() ? 0 : v[v.size() / 2];
}

double MemoriaPicoMb() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    // Linux reports ru_maxrss in kilobytes: 307200 gives 300 MB.
    return r.ru_maxrss / 1024.0;
}

}  // namespace bench
