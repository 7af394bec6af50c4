#pragma once
// The skeleton every benchmark program is built on: the command line (ProgramaBench and its
// kinds: a generated year timed in rounds, saves beside a plain loop, an import beside plain
// SQLite), a working folder with settings and databases pointed at it, the generated year,
// messages recorded instead of shown, our figures paired with their plain SQLite floor in
// alternating rounds (bench::Pareja, bench::GrabarEnRondas: medians, best, worst, the ratio),
// and one line of output per figure and for the peak memory.

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDate>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cifras_bench.h"
#include "generador.h"
#include "marco_lectura.h"
#include "mensajes.h"

class BaseDatos;
class CR10;
namespace bench {
struct RondasGrabacion;
}  // namespace bench
namespace SQLite {
class Database;
}

inline const QString kClaveBench = QStringLiteral("Bench12345");

// A voucher editor as the save benchmarks drive it: today is 1 July 2025, the operation
// `operacion` chosen.
template <class Editor, class Operacion>
void PrepararEditorBench(Editor& editor, Operacion operacion) {
    editor.hoy = [] { return QDate(2025, 7, 1); };
    editor.ElegirOperacion(operacion);
}

// Records every message instead of showing it; answers with the default button.
class MensajesRegistrados : public PresentadorMensajes {
  public:
    Respuesta Presentar(const Mensaje& m) override {
        textos << m.texto;
        return BotonPorDefecto(m);
    }
    QStringList textos;
};

// Before the application is made: no display unless one is asked for (QT_QPA_PLATFORM).
void SinPantallaBench();

// The working folder (the one asked for, made when missing, or a temporary one), per-user
// settings under it with the Argentine regional values, run-wide values reset, program folder
// Programa and server folder Servidor inside it, the bench password; messages recorded and
// program ends collected. Registers every subsystem; says which file layer the program and the
// plain floors open their files through. Returns the folder.
struct EntornoBench {
    std::unique_ptr<QTemporaryDir> temporal;
    std::shared_ptr<MensajesRegistrados> mensajes;
    std::vector<int> finales;
};
QString PrepararEntornoBench(const QString& carpetaPedida, EntornoBench& entorno);

// How a benchmark's year is made: anew on every run (the benchmark changes it), or once per
// file name (the name carries its size; a marker file says it is made).
enum class GeneracionBench { Siempre, UnaVez };

// A year file at `ruta` generated with `o` (a new company file; any older one removed), whose
// counts the generator fills in; `terminar` then runs on it with the seconds the generation took
// (the benchmark's own tables and its "Generado" line; without it, the line of DetalleGenerado).
// With GeneracionBench::UnaVez nothing is done when the year is already made (see
// CrearAnioUnaVez). Throws what the set-up throws.
void GenerarAnioBench(const QString& ruta, OpcionesGenerador& o,
                      const std::function<void(BaseDatos&, double segundos)>& terminar,
                      GeneracionBench cuando = GeneracionBench::Siempre);
// The year file "<nombre><asientos>.db" in `raiz`: its name carries its size.
QString RutaAnioBench(const QString& raiz, const QString& nombre, int asientos);
// A report benchmark's set-up: the templates in the program's Reports folder
// (PrepararInformesBench), then the year `ruta` generated once (GenerarAnioBench, UnaVez).
void PrepararAnioInformes(const QString& ruta, OpcionesGenerador& o,
                          const std::function<void(BaseDatos&, double segundos)>& terminar = {});
// The options of a benchmark that times saves beside a plain SQLite loop: --<cuantos> N (how
// many saves, `porDefecto` unless told), --generados N and --vueltas N (rounds alternating the
// two loops, 10), in that order.
QList<QCommandLineOption> OpcionesGrabacion(const QString& cuantos, const QString& ayuda,
                                            int porDefecto);
// "<cuantos> asientos, <renglones> renglones, <cuentas> cuentas" of a generated year.
QString DetalleGenerado(const OpcionesGenerador& o);
// "Generado: <detalle> en <s> s (<MB> MB)", the size that of `ruta`.
void InformarGenerado(const QString& detalle, double segundos, const QString& ruta);

// The benchmarks' fiscal year: company "Bench S.A.", year "2025", from `desde` to `hasta`.
void FijarEjercicioBench(const QDate& desde = QDate(2025, 1, 1),
                         const QDate& hasta = QDate(2025, 12, 31));
// The program's Reports and Temporal folders, with the templates of `plantillas` copied into
// Reports. Throws ErrorOperacion.
void PrepararInformesBench(const QString& plantillas = QStringLiteral(TALLYRA_CARPETA_REPORTS));
// Makes the year file `ruta` unless it and its marker (`ruta` + ".ok") are there: a new company
// file handed to `generar`, then the marker. Throws ErrorOperacion.
void CrearAnioUnaVez(const QString& ruta, const std::function<void(BaseDatos&)>& generar);
// Runs `generar` (which makes the files of the year `ruta`) unless the marker of `tamanio`
// ("<ruta>.<tamanio>.ok", the size the files were made for) is there; before it, every marker of
// `ruta` is removed (a year made for one size is never taken for another), after it the marker of
// `tamanio` is left. Whether the files were made. Throws what `generar` throws.
bool CrearConMarcaTamanio(const QString& ruta, const QString& tamanio,
                          const std::function<void()>& generar);
// The current-account data of `o` in proportion to its entries, as the generator's defaults
// stand to its 200,000 entries (150,000 invoices, 100,000 receipts, 300,000 applications, 5,000
// carried vouchers, an even number): the same numbers at the default size, fewer for a smaller
// year.
void CuentasCorrientesProporcionales(OpcionesGenerador& o);
// A new company file at `ruta` (any older one and its marker removed), opened.
std::shared_ptr<BaseDatos> NuevoAnioBench(const QString& ruta);
// The work database and the year `ruta` opened as the program's year. Throws.
void AbrirAnioBench(const QString& ruta);
// Runs `preparar` (the year made and opened); when it throws, says "No se pudo preparar el
// ejercicio: " and why, and returns false.
bool PrepararBench(const std::function<void()>& preparar);
// The year `ruta` generated anew with `o` (GenerarAnioBench, `terminar` on it) and opened as the
// program's year (AbrirAnioBench), then `abierto` run; when any of it throws, says why
// (PrepararBench) and returns false.
bool PrepararAnioBench(const QString& ruta, OpcionesGenerador& o,
                       const std::function<void(BaseDatos&, double segundos)>& terminar,
                       const std::function<void()>& abierto = {});
// The program's year and work database closed (before the program ends).
void CerrarAnioBench();
// A benchmark's measurements, run by `medir`, which returns the program's exit code (1 when it
// throws, after "Error: " and why); then the recorded messages said (bench::InformarMensajes)
// and the program's year closed (CerrarAnioBench). The exit code.
int CorrerBench(const EntornoBench& entorno, const std::function<int()>& medir);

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
double TiempoImportacion(const std::shared_ptr<BaseDatos>& db, const QString& lectura,
                         const std::function<void(MarcoLectura&)>& importar);

// An option of a number: --<nombre> N, `porDefecto` unless told.
QCommandLineOption OpcionNumero(const QString& nombre, const QString& ayuda, int porDefecto);
// --generados N (or --<nombre>): the entries of the generated year, 200000 unless told.
QCommandLineOption OpcionGenerados(const QString& nombre = QStringLiteral("generados"));
// --solo-generar: make the year and stop.
QCommandLineOption OpcionSoloGenerar();
// --vueltas N: rounds of the measurements, `porDefecto` unless told.
QCommandLineOption OpcionVueltas(
    int porDefecto, const QString& ayuda = QStringLiteral("Rounds of the measurements"));

// A benchmark program from its start: no display unless one is asked for (QT_QPA_PLATFORM), the
// application, --help, --carpeta DIR and the program's own `propias`, the command line read,
// then the working folder prepared (`raiz`, PrepararEntornoBench).
class ProgramaBench {
  public:
    ProgramaBench(int& argc, char** argv, const QList<QCommandLineOption>& propias);
    // The value given to one of the program's own options.
    QString Valor(const QCommandLineOption& o) const { return p_.value(o); }
    // Its number, `minimo` at the least.
    int Numero(const QCommandLineOption& o, int minimo = 1) const;
    bool Marcada(const QCommandLineOption& o) const { return p_.isSet(o); }
    // The file or folder `nombre` in the working folder.
    QString Archivo(const QString& nombre) const;
    // Whether --carpeta was given (generated files are then kept for the next run).
    bool ConCarpeta() const { return !p_.value(carpeta_).isEmpty(); }

  protected:
    // For a program that adds options of its own kind before the command line is read.
    ProgramaBench(int& argc, char** argv);
    void Procesar(const QList<QCommandLineOption>& propias);

  private:
    struct SinPantalla {
        SinPantalla() { SinPantallaBench(); }
    } sinPantalla_;
    QApplication app_;

  protected:
    QCommandLineParser p_;

  private:
    QCommandLineOption carpeta_;

  public:
    EntornoBench entorno;
    QString raiz;
};

// A benchmark of a generated year: --<generados> N (the year's entries, 200000 unless told),
// --vueltas N when `vueltas` is above 0 (rounds, that many unless told), then the program's own
// `propias`.
class ProgramaAnio : public ProgramaBench {
  public:
    ProgramaAnio(int& argc, char** argv, int vueltas, const QList<QCommandLineOption>& propias = {},
                 const QString& generados = QStringLiteral("asientos"),
                 const QString& ayudaVueltas = QStringLiteral("Rounds of the measurements"));
    // The generator's options with the entries asked for (`minimo` at the least).
    OpcionesGenerador Generador(int minimo = 1) const;
    // The rounds asked for (a program made with `vueltas` above 0).
    int Vueltas() const { return Numero(vueltas_); }

  private:
    ProgramaAnio(int& argc, char** argv, const QList<QCommandLineOption>& opciones);
    QList<QCommandLineOption> opciones_;
    QCommandLineOption generados_, vueltas_;
};

// What a save benchmark is: its option of how many saves (--<cuantos> N, `porDefecto` unless
// told), the workstation it saves as (gCodigoCampo) and the name of its year file.
struct Grabacion {
    const char* cuantos;
    const char* ayuda;
    int porDefecto;
    const char* puesto;
    const char* anio;
};

// A benchmark that times saves beside a plain SQLite loop (OpcionesGrabacion): how many saves,
// the generated year's entries, the rounds alternating the two loops. It numbers as the program
// does unless told (the run-wide values reset).
class ProgramaGrabacion : public ProgramaBench {
  public:
    ProgramaGrabacion(int& argc, char** argv, const Grabacion& g);
    ~ProgramaGrabacion();
    int Rondas() const { return std::max(5, Numero(opciones_[2])); }
    // The year generated anew and opened (PrepararAnioBench).
    bool PrepararAnio(const std::function<void(BaseDatos&, double segundos)>& terminar,
                      const std::function<void()>& abierto = {});
    // The plain loop's connection to the year (bench::ConexionGrabacion), opened when first
    // asked for.
    SQLite::Database& Plano();
    // The `total` saves in the rounds asked for, at least 5 (bench::GrabarEnRondas).
    bench::RondasGrabacion Grabar(const std::function<bool(int)>& nuestro,
                                  const std::function<void(int)>& plano,
                                  const std::function<void()>& finNuestra = {}) const;

  private:
    ProgramaGrabacion(int& argc, char** argv, const Grabacion& g,
                      const QList<QCommandLineOption>& opciones);
    QList<QCommandLineOption> opciones_;
    std::unique_ptr<SQLite::Database> plano_;

  public:
    const int total;
    // The year file in the working folder, and its generator's options (the entries asked for).
    const QString ruta;
    OpcionesGenerador generador;
};

// The options of a program that times our run beside plain SQLite's: --vueltas R (rounds
// alternating the two, default 1) and --modo ambos|nuestro|plano ("nuestro" runs only ours, for
// a whole-process time; "plano" only plain SQLite).
class OpcionesComparacion {
  public:
    explicit OpcionesComparacion(QCommandLineParser& p);
    int Vueltas() const;
    bool Nuestro() const;
    bool Plano() const;
    // Vueltas() rounds, each timing `nuestro` then `plano` (the side --modo leaves out is not
    // run); each returns its seconds.
    bench::Pareja Rondas(const std::function<double()>& nuestro,
                         const std::function<double()>& plano) const;
    // The same for an import: plain SQLite's side makes an empty year each round
    // (`anioVacio`, untimed) and loads it (bench::CargaPlana with `cargar`).
    bench::Pareja RondasCarga(const std::function<double()>& nuestro,
                              const std::function<QString()>& anioVacio,
                              const std::function<void(SQLite::Database&)>& cargar) const;

  private:
    QCommandLineParser& p_;
    QCommandLineOption vueltas_, modo_;
};

// A benchmark program that times our run beside plain SQLite's, with the comparison options.
class ProgramaComparacion : public ProgramaBench {
  public:
    ProgramaComparacion(int& argc, char** argv, const QList<QCommandLineOption>& propias);
    const OpcionesComparacion& Opciones() const { return opciones_; }
    // An import benchmark's run: `medir` (when it throws, says "Falló: " and why, and the exit
    // code is 1), then, when every message was the import's (ImportacionSinMensajeInesperado),
    // `informar` and 0; 1 otherwise.
    int CorrerImportacion(const std::function<void()>& medir,
                          const std::function<void()>& informar);

  private:
    OpcionesComparacion opciones_;
};

// Whether every message of the import runs was "Importación finalizada" (or none came); says
// the first other one otherwise.
bool ImportacionSinMensajeInesperado(const EntornoBench& entorno);
// The applications of the year's file, of its own vouchers and of the carried ones.
long long AplicacionesBench(BaseDatos& db);

// What the programs share beside their figures (cifras_bench.h).
namespace bench {
// Says "Mensajes: " and the recorded messages that `esperado` does not take (every one without
// it), line breaks folded; whether there was none such and no program end was asked for.
bool InformarMensajes(const EntornoBench& entorno,
                      const std::function<bool(const QString&)>& esperado = {});

// Plain SQLite, the floor of the figures: the same rows read or written by one prepared
// statement on a connection of its own, opened through the same file layer as the program's
// (the journal layer, VfsAgrupado).
// A connection to `ruta` opened with `banderas` (SQLite::OPEN_READONLY ...), waiting up to
// `esperaMs` for a lock.
std::unique_ptr<SQLite::Database> AbrirPlano(const QString& ruta, int banderas, int esperaMs);
// A connection to `ruta` (read-only unless `escritura`), waiting up to 5 s for a lock.
std::unique_ptr<SQLite::Database> ConexionPlana(const QString& ruta, bool escritura = false);
// The file layer the program and the floors open their files through, as the figures name it.
QString CapaArchivos();
// A floor's label with that layer: "<piso> por la capa <capa>".
QString PisoPorCapa(const QString& piso);
// The plain loop of a save benchmark: a writing connection with the program's journal (DELETE)
// and sync.
std::unique_ptr<SQLite::Database> ConexionGrabacion(const QString& ruta);
// A connection to `ruta` that writes only into the scratch file `trabajo` (made anew), attached
// as "trabajo" the way the program attaches its work database: journal in memory, no sync.
std::unique_ptr<SQLite::Database> ConexionConTrabajo(const QString& ruta, const QString& trabajo);
// Seconds plain SQLite takes to load the empty year `ruta`: `cargar` on a writing connection
// with the same page cache as the program's import.
double CargaPlana(const QString& ruta, const std::function<void(SQLite::Database&)>& cargar);
// Seconds plain SQLite takes on a connection of its own to `ruta` to read every row of `sql`
// (LeerFilas), or to write them into a scratch table (CopiarFilas).
double MedirLectura(const QString& ruta, const std::string& sql, bool columnas = false);
double MedirCopia(const QString& ruta, const std::string& sql);
// Every row of `sql` (with `valores` bound in order) stepped through, each column taken out as
// text when `columnas`; the rows.
long long LeerFilas(SQLite::Database& db, const std::string& sql, bool columnas = false,
                    const std::vector<std::string>& valores = {});
// The rows of `sql` (with `valores` bound in order) written into a scratch table of the plain
// connection (temp.Plano, made anew: what a report's work table costs SQLite); the rows.
long long CopiarFilas(SQLite::Database& db, const std::string& sql,
                      const std::vector<std::string>& valores = {});
// The same for several statements, one after another; the rows of all.
long long LeerFilas(SQLite::Database& db, const std::vector<std::string>& sqls,
                    bool columnas = false);
// The recomposition of the applied amounts as plain UPDATEs, every row written: of the year's
// own vouchers, and of the vouchers carried from earlier years.
extern const char* const kRecomposicionPlana;
extern const char* const kRecomposicionPlanaTransportados;
// `paso` inside BEGIN IMMEDIATE ... COMMIT.
void EnTransaccion(SQLite::Database& db, const std::function<void()>& paso);

// A file of the text floors, committed as the program commits its text: written by plain C
// under a temporary name in the same folder (mkstemp) in blocks of 1 MB (write), synced
// (fdatasync), closed, then renamed over the final name. A file not confirmed leaves no
// temporary behind.
class ArchivoPlano {
  public:
    explicit ArchivoPlano(const QString& ruta);
    ~ArchivoPlano();
    ArchivoPlano(const ArchivoPlano&) = delete;
    ArchivoPlano& operator=(const ArchivoPlano&) = delete;
    // `n` bytes added; a full block is written out.
    void Agregar(const char* datos, size_t n) {
        bufer_.append(datos, n);
        if (bufer_.size() > kBloque) Vaciar();
    }
    void Confirmar();

  private:
    static constexpr size_t kBloque = 1 << 20;
    void Vaciar();
    std::string destino_, temporal_;
    int fd_ = -1;
    std::string bufer_;
};

// The plain C writer of the text floors: lines formatted by snprintf into an ArchivoPlano.
class TextoPlano {
  public:
    explicit TextoPlano(const QString& ruta) : archivo_(ruta) {}
    void Linea(const char* formato, ...) __attribute__((format(printf, 2, 3)));
    void Cerrar() { archivo_.Confirmar(); }

  private:
    ArchivoPlano archivo_;
};

// Save benchmarks: `total` saves split in `rondas` rounds; each round runs ours for its share
// (`nuestro(i)`, which times itself and returns false to stop; `finNuestra()` after it), then the
// plain loop for the same share (`plano(i)`), timed here, so that both see the same disk. The CPU
// time of each side too, and each round's count and plain seconds.
struct RondasGrabacion {
    int nuestros = 0;
    int planos = 0;
    double sPlano = 0;
    double cpuNuestro = 0;
    double cpuPlano = 0;
    bool fallo = false;
    std::vector<int> cuantos;
    std::vector<double> sPlanoPorRonda;
    // Processor time (user and system) of each side in each round.
    std::vector<double> cpuNuestroPorRonda, cpuPlanoPorRonda;
};
RondasGrabacion GrabarEnRondas(int total, int rondas, const std::function<bool(int)>& nuestro,
                               const std::function<void(int)>& plano,
                               const std::function<void()>& finNuestra = {});

// The seconds our side times in each round of a save benchmark (the caller adds its timed parts,
// the round's end sets them apart).
class TiempoPorRonda {
  public:
    void Sumar(qint64 ns) { ns_ += ns; }
    void CerrarRonda() {
        rondas_.push_back(static_cast<double>(ns_) / 1e9);
        ns_ = 0;
    }
    const std::vector<double>& Rondas() const { return rondas_; }

  private:
    qint64 ns_ = 0;
    std::vector<double> rondas_;
};

// The rounds with a part of the plain side, timed apart round by round, taken off its times.
RondasGrabacion SinPartePlana(const RondasGrabacion& r, const TiempoPorRonda& parte);

// The calling thread's processor time (user and system), in nanoseconds: what a part of a round
// adds to a TiempoPorRonda of processor time.
qint64 NsCpuHilo();
// The rounds' processor time restricted to a part of each side, each summed round by round in
// processor nanoseconds: ours becomes `nuestra`; the plain side loses `planaQuitada` (its work
// that ours has no counterpart for within the part).
RondasGrabacion CpuDePartes(const RondasGrabacion& r, const TiempoPorRonda& nuestra,
                            const TiempoPorRonda& planaQuitada);

// A save figure as the medians of the rounds (seconds per save on each side, paired round by
// round): "<que>: mediana de N vueltas X ms, R <unidad>/s; <piso>: Y ms, P <unidad>/s; razón Q"
// and, when `objetivoRazon` is above 0, against it. Whether within it.
bool CifraTasaRondas(const QString& que, const TiempoPorRonda& nuestro, const RondasGrabacion& r,
                     const QString& piso, const QString& unidad, double objetivoRazon = 0);

// The processor time per save of each side: "CPU por <unidad> (<que>): programa X ms, SQLite solo
// Y ms en total; mediana de N vueltas X' ms y Y' ms, razón Q (objetivo <= O); …", the median
// pairing the rounds as CifraTasaRondas does (a round's time spent elsewhere on the machine
// weighs one round, not the whole run). Whether the median's ratio is within `objetivoRazon`
// (none when it is 0: the figure is shown without a goal).
bool CifraCpuRondas(const QString& que, const RondasGrabacion& r, const QString& unidad,
                    double objetivoRazon);
// The saves' processor time against their floor's.
inline constexpr double kObjetivoCpuGrabacion = 1.1;

// Calls `accion` with the report viewer when one shows (its first page is laid out by then),
// while it lives.
class AlMostrarVisor : public QObject {
  public:
    explicit AlMostrarVisor(std::function<void(CR10*)> accion);
    ~AlMostrarVisor() override;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    std::function<void(CR10*)> accion_;
};

}  // namespace bench
