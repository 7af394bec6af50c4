#pragma once
// What every benchmark program shares: a working folder, settings and databases pointed at
// it, messages recorded instead of shown, and one line of output per figure.

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDate>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "marco_lectura.h"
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

// The command line of the benchmarks that time saves side by side with a plain SQLite loop:
// --carpeta, --<cuantos> (how many saves, `porDefecto` unless told), --generados (entries of the
// generated year, 200000 unless told) and --vueltas (rounds alternating the two loops, 10).
struct LineaGrabacionBench {
    QString carpeta;
    int cantidad = 1;
    int generados = 200000;
    int vueltas = 10;
};
LineaGrabacionBench LeerLineaGrabacion(const QCoreApplication& app, const QString& cuantos,
                                       const QString& ayuda, int porDefecto);

// A new year file at `ruta` (any older one removed) generated with `o`, whose counts the
// generator fills in; `terminar` then runs on it with the seconds the generation took (the
// benchmark's own tables and its "Generado" line). Throws what the set-up throws.
struct OpcionesGenerador;
void GenerarAnioBench(const QString& ruta, const QString& clave, OpcionesGenerador& o,
                      const std::function<void(BaseDatos&, double segundos)>& terminar);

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

// A silent view of an interface import that notes when the run starts writing: what comes
// before (reading and checking the files) and what comes after are told apart.
struct VistaBench : VistaLecturaSilenciosa {
    explicit VistaBench(const QElapsedTimer& t) : reloj(t) {}
    void Etapa(EtapaLectura e) override;
    const QElapsedTimer& reloj;
    double lectura = 0;  // seconds from the start to the write
};

// Times one interface import on `db` through `importar` (a reader's call on the frame given)
// and says how long the reading (`lectura`, such as "lectura de los archivos DOS") and the
// writing took. The seconds of the whole run.
double TiempoImportacion(BaseDatos& db, const QString& lectura,
                         const std::function<void(MarcoLectura&)>& importar);

// The options of a program that times our run beside plain SQLite's: --carpeta DIR,
// --vueltas R (rounds alternating the two, default 1) and --modo ambos|nuestro|plano ("nuestro"
// runs only ours, for farm-bench's whole-process time; "plano" only plain SQLite).
class OpcionesComparacion {
  public:
    explicit OpcionesComparacion(QCommandLineParser& p);
    QString Carpeta() const;
    int Vueltas() const;
    bool Nuestro() const;
    bool Plano() const;

  private:
    QCommandLineParser& p_;
    QCommandLineOption carpeta_, vueltas_, modo_;
};

// A program that times our run beside plain SQLite's, from its start: no display unless one is
// asked for, the application, --help, the comparison options and the program's own `propias`,
// the command line read, then the working folder prepared (`raiz`, PrepararEntornoBench).
class ProgramaComparacion {
  public:
    ProgramaComparacion(int& argc, char** argv, const QList<QCommandLineOption>& propias);
    // The value given to one of the program's own options.
    QString Valor(const QCommandLineOption& o) const { return p_.value(o); }
    const OpcionesComparacion& Opciones() const { return opciones_; }

  private:
    struct SinPantalla {
        SinPantalla() { SinPantallaBench(); }
    } sinPantalla_;
    QApplication app_;
    QCommandLineParser p_;
    OpcionesComparacion opciones_;

  public:
    EntornoBench entorno;
    QString raiz;
};

// Whether every message of the import runs was "Importación finalizada" (or none came); says
// the first other one otherwise.
bool ImportacionSinMensajeInesperado(const EntornoBench& entorno);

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
// The closing lines of a comparison: ours against its limit in seconds, plain SQLite's, and
// the ratio (each only when it ran), against its limit when `limiteRazon` is above 0.
void InformarComparacion(const QString& que, const QString& queplano,
                         const std::vector<double>& nuestro, const std::vector<double>& plano,
                         double limiteS, double limiteRazon = 0);
}  // namespace bench
