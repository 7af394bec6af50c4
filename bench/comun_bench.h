#pragma once
// What every benchmark program shares: a working folder, settings and databases pointed at
// it, messages recorded instead of shown, and one line of output per figure.

#include <QCommandLineOption>
#include <QDate>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "mensajes.h"

class BaseDatos;

inline const QString kClaveBench = QStringLiteral("Bench12345");

// Records every message instead of showing it; answers with the default button.
class MensajesRegistrados : public PresentadorMensajes {
  public:
    Respuesta Presentar(const Mensaje& m) override {
        textos << m.texto;
        return BotonPorDefecto(m);
    }
    QStringList textos;
};

void Salida(const QString& s);

// Before the application is made: no display unless one is asked for (QT_QPA_PLATFORM).
void SinPantallaBench();
// The working-folder option of every benchmark: --carpeta DIR.
QCommandLineOption OpcionCarpetaBench();
// The benchmarks that time the program beside plain SQLite: --vueltas R (rounds alternating the
// two, default 1) and --modo ambos|nuestro|plano (both, the program's side only, plain SQLite
// only; default ambos).
QCommandLineOption OpcionVueltasBench();
QCommandLineOption OpcionModoBench();

// The working folder (the one asked for, made when missing, or a temporary one), per-user
// settings under it with the Argentine regional values, run-wide values reset, program folder
// Programa and server folder Servidor inside it, the bench password; messages recorded and
// program ends collected. Registers every subsystem. Returns the folder.
struct EntornoBench {
    std::unique_ptr<QTemporaryDir> temporal;
    std::shared_ptr<MensajesRegistrados> mensajes;
    std::vector<int> finales;
};
QString PrepararEntornoBench(const QString& carpetaPedida, EntornoBench& entorno);

// The benchmarks' fiscal year: company "Bench S.A.", year "2025", from `desde` to `hasta`.
void FijarEjercicioBench(const QDate& desde = QDate(2025, 1, 1),
                         const QDate& hasta = QDate(2025, 12, 31));
// The program's Reports and Temporal folders, with the templates of `plantillas` copied into
// Reports. Throws ErrorOperacion.
void PrepararInformesBench(const QString& plantillas);
// Makes the year file `ruta` unless its marker (`ruta` + ".ok") says it is made: a new company
// file handed to `generar`, then the marker. Throws ErrorOperacion.
void CrearAnioUnaVez(const QString& ruta, const std::function<void(BaseDatos&)>& generar);

// A new empty company file `nombre` + ".db" in `raiz` from the template (one left by an earlier
// run is removed first); returns its path.
QString AnioVacioBench(const QString& raiz, const QString& nombre);

// Figures. In a namespace: some programs keep their own copies.
namespace bench {
// Seconds since `t` started.
double Segundos(const QElapsedTimer& t);
// "1.234 s".
QString S(double segundos);
// Ours over plain SQLite's, two decimals; "-" without a plain figure.
QString Razon(double nuestro, double plano);
QString Limite(bool dentro);
// The middle value (of an even count, the upper of the two middle ones); 0 for none.
double Mediana(std::vector<double> v);
// The process's peak resident memory so far, in MB.
double MemoriaPicoMb();
}  // namespace bench
