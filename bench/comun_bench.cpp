/*
 * Sets up and runs benchmarks that compare the program with plain SQLite on the same data. A
 * program object parses the command line, then prepares an isolated working folder and the
 * globals; a generated or empty year is made there, opened through the global connections and
 * measured in rounds that alternate the two sides. The plain side opens its files through the same
 * file layer as the program, so the ratio does not come from a different way of reaching the disk.
 * Messages and exit codes raised meanwhile collect in EntornoBench, which must outlive the run and
 * is examined at its end. Results travel as per-round vectors, which the closing functions reduce
 * to medians per save.
 */
#include "comun_bench.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QSettings>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

#include "CR10.h"
#include "archivos.h"
#include "basedatos.h"
#include "constantes.h"
#include "esquema.h"
#include "finprograma.h"
#include "generador.h"
#include "globales.h"
#include "regional.h"
#include "registro.h"
#include "reintento.h"
#include "reporte_plantilla.h"
#include "rutas.h"
#include "vfs_agrupado.h"

QCommandLineOption OpcionNumero(const QString& nombre, const QString& ayuda, int porDefecto) {
    return QCommandLineOption(nombre, ayuda, QStringLiteral("N"), QString::number(porDefecto));
}

QCommandLineOption OpcionGenerados(const QString& nombre) {
    return OpcionNumero(nombre, QStringLiteral("Entries of the generated year (default 200000)."),
                        200000);
}

QCommandLineOption OpcionSoloGenerar() {
    return QCommandLineOption(QStringLiteral("solo-generar"),
                              QStringLiteral("Make the year and stop."));
}

QCommandLineOption OpcionVueltas(int porDefecto, const QString& ayuda) {
    return OpcionNumero(QStringLiteral("vueltas"),
                        QStringLiteral("%1 (default %2).").arg(ayuda).arg(porDefecto), porDefecto);
}

std::shared_ptr<BaseDatos> NuevoAnioBench(const QString& ruta) {
    // The marker goes before the base does: if the run stops half way, CrearAnioUnaVez finds no
    // marker and makes the year again instead of taking a partial one.
    QFile::remove(ruta + QStringLiteral(".ok"));
    BorrarArchivoBase(ruta);
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    CrearBaseEmpresa(ruta, kClaveBench);
    return BaseDatos::Abrir(ruta, kClaveBench);
}

void GenerarAnioBench(const QString& ruta, OpcionesGenerador& o,
                      const std::function<void(BaseDatos&, double segundos)>& terminar,
                      GeneracionBench cuando) {
    auto generar = [&](BaseDatos& db) {
        QElapsedTimer t;
        t.start();
        GenerarEjercicio(db, o);
        // The clock is read before `terminar` runs, so whatever the caller adds to the year
        // afterwards is not part of the generation time.
        const double segundos = bench::Segundos(t);
        if (terminar)
            terminar(db, segundos);
        else
            InformarGenerado(DetalleGenerado(o), segundos, ruta);
    };
    // When a finished year is already on disk, `generar` does not run, so neither does `terminar`
    // and no "Generado" line appears. Callers cannot count on `terminar` for work needed on each
    // run.
    if (cuando == GeneracionBench::UnaVez) {
        CrearAnioUnaVez(ruta, generar);
        return;
    }
    // The temporary pointer keeps the connection alive until this statement ends, and then gives
    // up its reference before the caller opens the year anew.
    generar(*NuevoAnioBench(ruta));
}

QString RutaAnioBench(const QString& raiz, const QString& nombre, int asientos) {
    // The size is part of the name, so years of 1000 and 200000 entries lie side by side and
    // neither is reused for the other.
    return QDir(raiz).filePath(nombre + QString::number(asientos) + kExtensionBase);
}

void PrepararAnioInformes(const QString& ruta, OpcionesGenerador& o,
                          const std::function<void(BaseDatos&, double segundos)>& terminar) {
    PrepararInformesBench();
    GenerarAnioBench(ruta, o, terminar, GeneracionBench::UnaVez);
}

QList<QCommandLineOption> OpcionesGrabacion(const QString& cuantos, const QString& ayuda,
                                            int porDefecto) {
    return {OpcionNumero(cuantos, ayuda, porDefecto), OpcionGenerados(),
            OpcionVueltas(10, QStringLiteral("Rounds alternating the two loops, at least 5"))};
}

QString DetalleGenerado(const OpcionesGenerador& o) {
    return QStringLiteral("%1 asientos, %2 renglones, %3 cuentas")
        .arg(o.asientos)
        .arg(static_cast<long long>(o.asientos) * o.renglonesPorAsiento)
        .arg(o.cuentas);
}

void InformarGenerado(const QString& detalle, double segundos, const QString& ruta) {
    Salida(QStringLiteral("Generado: %1 en %2 (%3 MB)")
               .arg(detalle, bench::S(segundos))
               .arg(QFileInfo(ruta).size() / 1048576.0, 0, 'f', 1));
}

QString PrepararEntornoBench(const QString& carpetaPedida, EntornoBench& entorno) {
    QString raiz = carpetaPedida;
    if (raiz.isEmpty()) {
        // The environment owns the temporary folder, which is deleted with it; a folder given by
        // the user stays, and years made once can be reused from it.
        entorno.temporal = std::make_unique<QTemporaryDir>();
        raiz = entorno.temporal->path();
    }
    QDir().mkpath(raiz);
    raiz = QDir(raiz).absolutePath();
    entorno.mensajes = std::make_shared<MensajesRegistrados>();
    InstalarPresentador(entorno.mensajes);
    // The hook holds a reference to `entorno`, not a copy, so the object has to stay in place
    // while the hook can be called. The codes it gathers make InformarMensajes return false.
    InstalarFinPrograma([&entorno](int c) { entorno.finales.push_back(c); });
    RegistrarSubsistemas();
    // Settings in the default format and user scope now go to "config" under the working folder,
    // so the bench does not touch the user's own. This has to precede the regional configuration
    // written below.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QDir(raiz).filePath(QStringLiteral("config")));
    // The reset comes before the assignments, so that the folders and the key set here are the
    // ones the bench runs with.
    ReiniciarGlobales();
    gCarpetaPrograma = QDir(raiz).filePath(QStringLiteral("Programa"));
    gRutaServidor = QDir(raiz).filePath(QStringLiteral("Servidor"));
    gClaveBase = kClaveBench;
    EscribirConfiguracionRegional(ConfiguracionArgentina());
    RecargarConfiguracionRegional();
    // The program's connections and the plain floors open their files through one layer.
    Salida(QStringLiteral("Capa de archivos del programa y de SQLite solo: %1")
               .arg(bench::CapaArchivos()));
    return raiz;
}

void FijarEjercicioBench(const QDate& desde, const QDate& hasta) {
    gNombreEmpresa = QStringLiteral("Bench S.A.");
    gNombreEjercicio = QStringLiteral("2025");
    gFechaInicioEjercicio = desde;
    gFechaFinEjercicio = hasta;
}

void PrepararInformesBench(const QString& plantillas) {
    // These paths hang from gCarpetaPrograma, so PrepararEntornoBench has to run first. Both
    // folders are made before the templates are copied into one of them.
    QDir().mkpath(QDir(gCarpetaPrograma).filePath(kCarpetaReports));
    QDir().mkpath(QDir(gCarpetaPrograma).filePath(kCarpetaTemporal));
    QString error;
    // A negative result is the failure sign; it becomes an exception so that PrepararBench can
    // print its text and stop the run.
    if (CopiarPlantillas(plantillas, QDir(gCarpetaPrograma).filePath(kCarpetaReports), &error) < 0)
        throw ErrorOperacion(0, error);
}

void CrearAnioUnaVez(const QString& ruta, const std::function<void(BaseDatos&)>& generar) {
    const QString marca = ruta + QStringLiteral(".ok");
    // Both files are required: a marker whose base was deleted does not count, nor does a base
    // whose generation never reached the marker.
    if (QFile::exists(marca) && QFile::exists(ruta)) return;
    {
        // The inner block drops this reference to the connection before the marker is written. If
        // `generar` throws, the marker is skipped too, and the next run starts over.
        auto db = NuevoAnioBench(ruta);
        generar(*db);
    }
    QFile(marca).open(QIODevice::WriteOnly);
}

bool CrearConMarcaTamanio(const QString& ruta, const QString& tamanio,
                          const std::function<void()>& generar) {
    // The size goes into the marker, not the base: for a base "x" and size "5000" the marker is
    // "x.5000.ok". Asking for "9000" later finds no such marker and generates again over the same
    // path.
    const QString marca = ruta + u'.' + tamanio + QStringLiteral(".ok");
    if (QFile::exists(marca) && QFile::exists(ruta)) return false;
    const QFileInfo fi(ruta);
    const QDir dir = fi.absoluteDir();
    // Markers of other sizes are removed before generating. Otherwise, after going from 5000 to
    // 9000, the old "5000" marker would still vouch for a base that now holds 9000.
    for (const QString& vieja :
         dir.entryList({fi.fileName() + QStringLiteral(".*.ok")}, QDir::Files))
        QFile::remove(dir.filePath(vieja));
    generar();
    QFile(marca).open(QIODevice::WriteOnly);
    return true;
}

void CuentasCorrientesProporcionales(OpcionesGenerador& o) {
    const OpcionesGenerador porDefecto;
    auto parte = [&](int n) {
        // Keeps the default proportion to the entries: with twice the default entries, 300 becomes
        // 600. The product is taken in 64 bits to avoid overflow, the division rounds down, and
        // small years still get at least 1.
        return std::max(
            1, static_cast<int>(static_cast<long long>(n) * o.asientos / porDefecto.asientos));
    };
    o.facturas = parte(porDefecto.facturas);
    o.recibos = parte(porDefecto.recibos);
    o.aplicaciones = parte(porDefecto.aplicaciones);
    // Half of each earlier year: the generator numbers them in two equal halves.
    o.transportados = 2 * parte(porDefecto.transportados / 2);
}

void AbrirAnioBench(const QString& ruta) {
    PrepararBaseTemporal();
    AbrirBaseEjercicio(ruta);
}

bool PrepararBench(const std::function<void()>& preparar) {
    try {
        preparar();
        return true;
    } catch (...) {
        // ErrorActual describes the exception being handled, so it has to be called inside the
        // catch. The caller learns of the failure by the false returned and should not go on to
        // measure.
        Salida(QStringLiteral("No se pudo preparar el ejercicio: ") + ErrorActual().descripcion);
        return false;
    }
}

bool PrepararAnioBench(const QString& ruta, OpcionesGenerador& o,
                       const std::function<void(BaseDatos&, double segundos)>& terminar,
                       const std::function<void()>& abierto) {
    return PrepararBench([&] {
        // The year is generated through its own connection and then opened again through the
        // globals; `abierto` runs last, when the program's code can already use them.
        GenerarAnioBench(ruta, o, terminar);
        AbrirAnioBench(ruta);
        if (abierto) abierto();
    });
}

void CerrarAnioBench() {
    gDbEjercicio.reset();
    gDbTemporal.reset();
}

int CorrerBench(const EntornoBench& entorno, const std::function<int()>& medir) {
    int salida = 1;
    try {
        salida = medir();
    } catch (...) {
        Salida(QStringLiteral("Error: ") + ErrorActual().descripcion);
        salida = 1;
    }
    // Messages are reported even after an exception, and do not alter the exit code: a `medir`
    // that returned 0 still ends in 0. The connections are closed afterwards on both paths.
    bench::InformarMensajes(entorno);
    CerrarAnioBench();
    return salida;
}

void SinPantallaBench() {
    // A platform chosen by the user is respected. Qt reads this variable when the application
    // object is built, so the call has to come before it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString AnioVacioBench(const QString& raiz, const QString& nombre) {
    const QString ruta = QDir(raiz).filePath(nombre + kExtensionBase);
    // The file is replaced on each call, so a round starts from an empty year and not from what
    // the previous one loaded; no connection should still hold it.
    BorrarArchivoBase(ruta);
    CrearBaseEmpresa(ruta, kClaveBench);
    return ruta;
}

void VistaBench::Etapa(EtapaLectura e) {
    // Reading counts as finished when the stage turns to Grabando; the mark is taken before the
    // base class handles the change.
    if (e == EtapaLectura::Grabando) lectura = bench::Segundos(reloj);
    VistaLecturaSilenciosa::Etapa(e);
}

double TiempoImportacion(const std::shared_ptr<BaseDatos>& db, const QString& lectura,
                         const std::function<void(MarcoLectura&)>& importar) {
    QElapsedTimer t;
    VistaBench vista(t);
    MarcoLectura marco(vista, db);
    // Started after the view and the frame are built, so their setup is not counted. Of a total of
    // 2.5 s with the reading mark at 1.0 s, the line below gives 1.5 s to the saving.
    t.start();
    importar(marco);
    const double s = bench::Segundos(t);
    Salida(QStringLiteral("  %1 %2 s, grabación %3 s")
               .arg(lectura)
               .arg(vista.lectura, 0, 'f', 3)
               .arg(s - vista.lectura, 0, 'f', 3));
    return s;
}

// This constructor leaves the command line unread, so that a derived class can register more
// options first; it must then call Procesar itself, as `raiz` is empty until then.
ProgramaBench::ProgramaBench(int& argc, char** argv)
    : app_(argc, argv),
      carpeta_(QStringLiteral("carpeta"), QStringLiteral("Working folder."),
               QStringLiteral("DIR")) {}

ProgramaBench::ProgramaBench(int& argc, char** argv, const QList<QCommandLineOption>& propias)
    : ProgramaBench(argc, argv) {
    Procesar(propias);
}

void ProgramaBench::Procesar(const QList<QCommandLineOption>& propias) {
    p_.addHelpOption();
    p_.addOption(carpeta_);
    p_.addOptions(propias);
    // process() ends the program on --help or an unknown option, so the environment is prepared
    // only after a valid command line.
    p_.process(app_);
    raiz = PrepararEntornoBench(p_.value(carpeta_), entorno);
}

QString ProgramaBench::Archivo(const QString& nombre) const {
    return QDir(raiz).filePath(nombre);
}

int ProgramaBench::Numero(const QCommandLineOption& o, int minimo) const {
    // Text that is not a number converts to 0 and is then raised to `minimo`, as is a value below
    // it.
    return std::max(minimo, p_.value(o).toInt());
}

ProgramaAnio::ProgramaAnio(int& argc, char** argv, int vueltas,
                           const QList<QCommandLineOption>& propias, const QString& generados,
                           const QString& ayudaVueltas)
    : ProgramaAnio(argc, argv,
                   QList<QCommandLineOption>{OpcionGenerados(generados),
                                             OpcionVueltas(std::max(vueltas, 1), ayudaVueltas)} +
                       propias) {
    // The rounds option is put in the list even for `vueltas` of 0 or less, because the delegated
    // constructor reads index 1. It is taken out here before parsing, so such a program does not
    // accept it. The caller's own options start at index 2 and do not disturb those two positions.
    QList<QCommandLineOption> todas = opciones_;
    if (vueltas <= 0) todas.removeAt(1);
    Procesar(todas);
}

ProgramaAnio::ProgramaAnio(int& argc, char** argv, const QList<QCommandLineOption>& opciones)
    : ProgramaBench(argc, argv),
      opciones_(opciones),
      generados_(opciones[0]),
      vueltas_(opciones[1]) {}

OpcionesGenerador ProgramaAnio::Generador(int minimo) const {
    OpcionesGenerador o;
    o.asientos = Numero(generados_, minimo);
    return o;
}

ProgramaGrabacion::ProgramaGrabacion(int& argc, char** argv, const Grabacion& g)
    : ProgramaGrabacion(argc, argv, g,
                        OpcionesGrabacion(QString::fromUtf8(g.cuantos), QString::fromUtf8(g.ayuda),
                                          g.porDefecto)) {}

ProgramaGrabacion::ProgramaGrabacion(int& argc, char** argv, const Grabacion& g,
                                     const QList<QCommandLineOption>& opciones)
    : ProgramaBench(argc, argv, opciones),
      opciones_(opciones),
      total(Numero(opciones[0])),
      ruta(QDir(raiz).filePath(QString::fromUtf8(g.anio) + kExtensionBase)) {
    // Assigned after the base constructor, whose preparation resets the globals and could
    // otherwise undo it.
    gCodigoCampo = QString::fromUtf8(g.puesto);
    generador.asientos = Numero(opciones[1]);
}

bool ProgramaGrabacion::PrepararAnio(
    const std::function<void(BaseDatos&, double segundos)>& terminar,
    const std::function<void()>& abierto) {
    return PrepararAnioBench(ruta, generador, terminar, abierto);
}

ProgramaGrabacion::~ProgramaGrabacion() = default;

SQLite::Database& ProgramaGrabacion::Plano() {
    // Opened on first use and kept, so later calls do not pay for opening it. The year must exist
    // by then, since the open does not create it. The reference returned is valid while this
    // object lives.
    if (!plano_) plano_ = bench::ConexionGrabacion(ruta);
    return *plano_;
}

bench::RondasGrabacion ProgramaGrabacion::Grabar(const std::function<bool(int)>& nuestro,
                                                 const std::function<void(int)>& plano,
                                                 const std::function<void()>& finNuestra) const {
    return bench::GrabarEnRondas(total, Rondas(), nuestro, plano, finNuestra);
}

OpcionesComparacion::OpcionesComparacion(QCommandLineParser& p)
    : p_(p),
      vueltas_(QStringLiteral("vueltas"), QStringLiteral("Rounds alternating the two (default 1)."),
               QStringLiteral("R"), QStringLiteral("1")),
      modo_(QStringLiteral("modo"),
            QStringLiteral("ambos, nuestro (the program's side only) or plano (default ambos)."),
            QStringLiteral("MODO"), QStringLiteral("ambos")) {
    p_.addOptions({vueltas_, modo_});
}

int OpcionesComparacion::Vueltas() const {
    return std::max(1, p_.value(vueltas_).toInt());
}

bool OpcionesComparacion::Nuestro() const {
    // Any value other than "plano" and "nuestro" leaves both sides on, including a misspelt one.
    return p_.value(modo_) != QStringLiteral("plano");
}

bool OpcionesComparacion::Plano() const {
    return p_.value(modo_) != QStringLiteral("nuestro");
}

bench::Pareja OpcionesComparacion::Rondas(const std::function<double()>& nuestro,
                                          const std::function<double()>& plano) const {
    bench::Pareja r;
    // A side switched off is passed as an empty function, which Vuelta skips; its vector stays
    // empty and InformarComparacion then prints the other side alone.
    for (int v = 0; v < Vueltas(); ++v)
        r.Vuelta(Nuestro() ? nuestro : std::function<double()>(),
                 Plano() ? plano : std::function<double()>());
    return r;
}

int ProgramaComparacion::CorrerImportacion(const std::function<void()>& medir,
                                           const std::function<void()>& informar) {
    try {
        medir();
    } catch (...) {
        Salida(QStringLiteral("Falló: ") + ErrorActual().descripcion);
        return 1;
    }
    // An unexpected message makes the run fail before `informar`, so no closing figures are
    // printed for an import that complained.
    if (!ImportacionSinMensajeInesperado(entorno)) return 1;
    informar();
    return 0;
}

bench::Pareja OpcionesComparacion::RondasCarga(
    const std::function<double()>& nuestro, const std::function<QString()>& anioVacio,
    const std::function<void(SQLite::Database&)>& cargar) const {
    // `anioVacio` is evaluated as an argument, before CargaPlana starts its clock, so making the
    // empty year is not charged to the plain side.
    return Rondas(nuestro, [&] { return bench::CargaPlana(anioVacio(), cargar); });
}

ProgramaComparacion::ProgramaComparacion(int& argc, char** argv,
                                         const QList<QCommandLineOption>& propias)
    : ProgramaBench(argc, argv), opciones_(p_) {
    // `opciones_` registered its own options with the parser while being built; parsing has to
    // wait until then, or --vueltas and --modo would be unknown.
    Procesar(propias);
}

long long AplicacionesBench(BaseDatos& db) {
    return db
        .Valor(QStringLiteral("SELECT (SELECT count(*) FROM APLIC_ACTUAL) + (SELECT count(*) FROM "
                              "APLIC_ACTUALPEND)"))
        .toLongLong();
}

bool ImportacionSinMensajeInesperado(const EntornoBench& entorno) {
    for (const QString& m : entorno.mensajes->textos)
        if (m != QStringLiteral("Importación finalizada")) {
            Salida(QStringLiteral("Mensaje inesperado: ") + m);
            return false;
        }
    return true;
}

namespace bench {

bool InformarMensajes(const EntornoBench& entorno,
                      const std::function<bool(const QString&)>& esperado) {
    QStringList otros;
    // Without a predicate every message counts as unexpected.
    for (const QString& m : entorno.mensajes->textos)
        if (!esperado || !esperado(m)) otros << m;
    if (!otros.isEmpty())
        Salida(QStringLiteral("Mensajes: ") +
               otros.join(QStringLiteral(" | ")).replace(u'\n', u' '));
    // An attempt to end the program also makes the result false, even when there was no message to
    // print.
    return otros.isEmpty() && entorno.finales.empty();
}

// A plain connection opens through the program's file layer (the journal layer, or the
// system's own when it is turned off), as the program's connections do.
std::unique_ptr<SQLite::Database> AbrirPlano(const QString& ruta, int banderas, int esperaMs) {
    return std::make_unique<SQLite::Database>(QFile::encodeName(ruta).constData(), banderas,
                                              esperaMs, VfsAgrupado());
}

QString CapaArchivos() {
    const char* capa = VfsAgrupado();
    // A null name makes SQLite use its default layer, so it is printed as such.
    return capa ? QString::fromLatin1(capa)
                : QStringLiteral("la de SQLite (TALLYRA_SIN_CAPA_DIARIO)");
}

QString PisoPorCapa(const QString& piso) {
    return QStringLiteral("%1 por la capa %2").arg(piso, CapaArchivos());
}

std::unique_ptr<SQLite::Database> ConexionPlana(const QString& ruta, bool escritura) {
    return AbrirPlano(ruta, escritura ? SQLite::OPEN_READWRITE : SQLite::OPEN_READONLY, 5000);
}

std::unique_ptr<SQLite::Database> ConexionGrabacion(const QString& ruta) {
    auto db = ConexionPlana(ruta, true);
    // The journal mode is set explicitly, since a base left in WAL mode keeps it between
    // connections. With DELETE each commit removes the rollback journal, and that cost is part of
    // the saves measured.
    db->exec("PRAGMA journal_mode = DELETE");
    return db;
}

std::unique_ptr<SQLite::Database> ConexionConTrabajo(const QString& ruta, const QString& trabajo) {
    // Removed before attaching, so that tables left by an earlier run do not get in the way.
    QFile::remove(trabajo);
    // The attached file inherits the flags of the open: it may be made.
    auto db = AbrirPlano(ruta, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, 5000);
    SQLite::Statement adjuntar(*db, "ATTACH DATABASE ? AS trabajo");
    // The path is bound as a value, so a quote in it cannot break the statement.
    adjuntar.bind(1, QFile::encodeName(trabajo).toStdString());
    adjuntar.exec();
    db->exec(
        "PRAGMA trabajo.journal_mode = MEMORY; PRAGMA trabajo.synchronous = OFF; PRAGMA "
        "trabajo.secure_delete = OFF");
    return db;
}

double CargaPlana(const QString& ruta, const std::function<void(SQLite::Database&)>& cargar) {
    auto db = AbrirPlano(ruta, SQLite::OPEN_READWRITE, 0);
    // A negative size is in KiB: 65536 KiB are 64 MiB of cache. Opening and this setting stay
    // outside the time, which covers `cargar` alone. The wait of 0 above makes a locked file fail
    // at once instead of adding a pause.
    db->exec("PRAGMA cache_size = -65536");
    return Medir([&] { cargar(*db); });
}

namespace {
// What the columns taken out add up to, kept so that no read is left out.
volatile size_t sumidero = 0;
}  // namespace

long long LeerFilas(SQLite::Database& db, const std::string& sql, bool columnas,
                    const std::vector<std::string>& valores) {
    SQLite::Statement q(db, sql);
    // SQLite numbers parameters from 1, so `valores[0]` goes to the first one. They are bound as
    // text, which matters when the query compares them with numbers.
    for (size_t i = 0; i < valores.size(); ++i) q.bind(static_cast<int>(i + 1), valores[i]);
    long long filas = 0;
    size_t bytes = 0;
    while (q.executeStep()) {
        ++filas;
        // getString brings each value out as a string, the cost a real reader pays. Without
        // `columnas` the rows are just stepped over and the sum stays 0.
        if (columnas)
            for (int i = 0; i < q.getColumnCount(); ++i) bytes += q.getColumn(i).getString().size();
    }
    sumidero = bytes;
    return filas;
}

long long CopiarFilas(SQLite::Database& db, const std::string& sql,
                      const std::vector<std::string>& valores) {
    // The temporary table lives as long as the connection, so a second copy on it would fail
    // unless the first were dropped.
    db.exec("DROP TABLE IF EXISTS temp.Plano");
    SQLite::Statement q(db, "CREATE TEMP TABLE Plano AS " + sql);
    for (size_t i = 0; i < valores.size(); ++i) q.bind(static_cast<int>(i + 1), valores[i]);
    q.exec();
    return db.execAndGet("SELECT count(*) FROM temp.Plano").getInt64();
}

long long LeerFilas(SQLite::Database& db, const std::vector<std::string>& sqls, bool columnas) {
    long long filas = 0;
    for (const std::string& sql : sqls) filas += LeerFilas(db, sql, columnas);
    return filas;
}

// SUM over no rows is NULL, and NULL in one term would make the whole sum NULL; COALESCE turns it
// into 0. An entry that applies 30, has 20 applied to it and 5 in APLIC_ACTUALPEND gets 55.
const char* const kRecomposicionPlana =
    "UPDATE AsiCabeza SET Pagado = COALESCE((SELECT SUM(MONTO) FROM APLIC_ACTUAL WHERE "
    "APLICANTE = AsiCabeza.Asiento), 0) + COALESCE((SELECT SUM(MONTO) FROM APLIC_ACTUAL WHERE "
    "APLICADO = AsiCabeza.Asiento), 0) + COALESCE((SELECT SUM(MONTO) FROM APLIC_ACTUALPEND "
    "WHERE APLICANTE = AsiCabeza.Asiento), 0)";
const char* const kRecomposicionPlanaTransportados =
    "UPDATE SaldosPend SET Pagado = COALESCE((SELECT SUM(MONTO) FROM APLIC_ACTUALPEND WHERE "
    "APLICADO = SaldosPend.Asiento AND EJERCICIO = SaldosPend.Ejercicio), 0)";

void EnTransaccion(SQLite::Database& db, const std::function<void()>& paso) {
    // IMMEDIATE takes the write lock at the start, so a wait for another writer happens here and
    // not in the middle of `paso`.
    db.exec("BEGIN IMMEDIATE");
    paso();
    db.exec("COMMIT");
}

ArchivoPlano::ArchivoPlano(const QString& ruta)
    : destino_(QFile::encodeName(ruta).toStdString()), temporal_(destino_ + ".XXXXXX") {
    // mkstemp writes the final name over the X's in place, so `temporal_` holds the real path
    // afterwards. The file sits beside its destination because rename cannot cross file systems.
    fd_ = ::mkstemp(temporal_.data());
    bufer_.reserve(kBloque + 4096);
}

ArchivoPlano::~ArchivoPlano() {
    // After Confirmar the descriptor is -1 and nothing is left to do; otherwise the unconfirmed
    // temporary is closed and deleted, and the destination stays as it was.
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(temporal_.c_str());
}

void ArchivoPlano::Vaciar() {
    for (size_t hecho = 0; hecho < bufer_.size();) {
        // write may take fewer bytes than asked: if 4096 of 10000 go out, the next turn starts at
        // byte 4096 with 5904 left.
        const ssize_t n = ::write(fd_, bufer_.data() + hecho, bufer_.size() - hecho);
        if (n <= 0) break;
        hecho += static_cast<size_t>(n);
    }
    bufer_.clear();
}

void ArchivoPlano::Confirmar() {
    if (fd_ < 0) return;
    // The order matters: the buffer goes to the file, the data to the disk, and the rename comes
    // last, so that the final name does not appear before its contents were sent.
    Vaciar();
    ::fdatasync(fd_);
    ::close(fd_);
    fd_ = -1;
    ::rename(temporal_.c_str(), destino_.c_str());
}

void TextoPlano::Linea(const char* formato, ...) {
    char linea[512];
    va_list a;
    va_start(a, formato);
    const int k = std::vsnprintf(linea, sizeof linea, formato, a);
    va_end(a);
    // vsnprintf returns the length the whole text would have had: 600 is cut to the 511 characters
    // that fit before the terminator, and a negative error value becomes 0.
    archivo_.Agregar(linea, static_cast<size_t>(std::clamp(k, 0, int(sizeof linea) - 1)));
}

namespace {
double SegundosCpu() {
    timespec t{};
    // This clock covers the calling thread alone, so work handed to other threads is not in these
    // figures.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}
}  // namespace

RondasGrabacion GrabarEnRondas(int total, int rondas, const std::function<bool(int)>& nuestro,
                               const std::function<void(int)>& plano,
                               const std::function<void()>& finNuestra) {
    RondasGrabacion r;
    for (int ronda = 0; ronda < rondas && !r.fallo; ++ronda) {
        // Rounds share their borders, so no index is lost or repeated: 10 saves in 3 rounds are
        // 0-3, 3-6 and 6-10, the upper end excluded. The product is widened so that it cannot
        // overflow.
        const int desde = static_cast<int>(static_cast<long long>(total) * ronda / rondas);
        const int hasta = static_cast<int>(static_cast<long long>(total) * (ronda + 1) / rondas);
        const double cpu0 = SegundosCpu();
        for (int i = desde; i < hasta; ++i) {
            if (!nuestro(i)) {
                r.fallo = true;
                break;
            }
            ++r.nuestros;
        }
        const double cpu1 = SegundosCpu();
        r.cpuNuestro += cpu1 - cpu0;
        r.cpuNuestroPorRonda.push_back(cpu1 - cpu0);
        // Runs after a failed round too, before the loop is left. Such a round has no plain half
        // and adds nothing to `cuantos`, so the per-round figures skip it.
        if (finNuestra) finNuestra();
        if (r.fallo) break;
        QElapsedTimer reloj;
        reloj.start();
        for (int i = desde; i < hasta; ++i) {
            plano(i);
            ++r.planos;
        }
        const double sPlano = Segundos(reloj);
        r.sPlano += sPlano;
        const double cpu2 = SegundosCpu();
        r.cpuPlano += cpu2 - cpu1;
        r.cpuPlanoPorRonda.push_back(cpu2 - cpu1);
        r.cuantos.push_back(hasta - desde);
        r.sPlanoPorRonda.push_back(sPlano);
    }
    return r;
}

RondasGrabacion SinPartePlana(const RondasGrabacion& r, const TiempoPorRonda& parte) {
    RondasGrabacion sin = r;
    const auto& partes = parte.Rondas();
    // Only the per-round seconds are lowered, and only for rounds both series have; the total
    // `sPlano` keeps the full time. CifraTasaRondas reads the former.
    for (size_t k = 0; k < sin.sPlanoPorRonda.size() && k < partes.size(); ++k)
        sin.sPlanoPorRonda[k] -= partes[k];
    return sin;
}

qint64 NsCpuHilo() {
    return static_cast<qint64>(SegundosCpu() * 1e9);
}

RondasGrabacion CpuDePartes(const RondasGrabacion& r, const TiempoPorRonda& nuestra,
                            const TiempoPorRonda& planaQuitada) {
    RondasGrabacion parte = r;
    // Our CPU is replaced by the seconds of the part, while the plain side keeps its own less what
    // is taken out. The save counts stay, so the averages are still per save.
    parte.cpuNuestro = 0;
    parte.cpuNuestroPorRonda.clear();
    for (double s : nuestra.Rondas()) {
        parte.cpuNuestro += s;
        parte.cpuNuestroPorRonda.push_back(s);
    }
    const auto& quitadas = planaQuitada.Rondas();
    for (size_t k = 0; k < parte.cpuPlanoPorRonda.size() && k < quitadas.size(); ++k) {
        // With 0.50 s in a round and 0.10 s taken out, 0.40 s remain; the total drops by the same
        // 0.10 s to stay in step.
        parte.cpuPlanoPorRonda[k] -= quitadas[k];
        parte.cpuPlano -= quitadas[k];
    }
    return parte;
}

bool CifraTasaRondas(const QString& que, const TiempoPorRonda& nuestro, const RondasGrabacion& r,
                     const QString& piso, const QString& unidad, double objetivoRazon) {
    Pareja porGrabacion;
    const auto& nuestras = nuestro.Rondas();
    // Each round is divided by its saves, so rounds of unequal size compare: 0.5 s over 50 saves
    // is 10 ms. Rounds without saves, possible when there are more rounds than saves, are skipped
    // to avoid dividing by zero.
    for (size_t k = 0; k < r.cuantos.size() && k < nuestras.size(); ++k)
        if (r.cuantos[k] > 0)
            porGrabacion.Agregar(nuestras[k] / r.cuantos[k], r.sPlanoPorRonda[k] / r.cuantos[k]);
    const double n = porGrabacion.MedianaNuestra();
    const double p = porGrabacion.MedianaPlana();
    // The ratio of rates is the inverse of that of times: 8 ms plain against 10 ms ours gives 0.8,
    // and the goal is a minimum. With no time of ours it is 0.
    const double razon = n > 0 ? p / n : 0;
    QString linea = QStringLiteral(
                        "%1: mediana de %2 vueltas %3 ms, %4 %5/s; %6: %7 ms, %8 %5/s; "
                        "razón %9")
                        .arg(que)
                        .arg(porGrabacion.nuestro.size())
                        .arg(n * 1e3, 0, 'f', 3)
                        .arg(1 / std::max(n, 1e-9), 0, 'f', 1)
                        .arg(unidad, piso)
                        .arg(p * 1e3, 0, 'f', 3)
                        .arg(1 / std::max(p, 1e-9), 0, 'f', 1)
                        .arg(razon, 0, 'f', 3);
    return SalidaRazon(linea, razon, objetivoRazon);
}

bool CifraCpuRondas(const QString& que, const RondasGrabacion& r, const QString& unidad,
                    double objetivoRazon) {
    Pareja porGrabacion;
    for (size_t k = 0;
         k < r.cuantos.size() && k < r.cpuNuestroPorRonda.size() && k < r.cpuPlanoPorRonda.size();
         ++k)
        if (r.cuantos[k] > 0)
            porGrabacion.Agregar(r.cpuNuestroPorRonda[k] / r.cuantos[k],
                                 r.cpuPlanoPorRonda[k] / r.cuantos[k]);
    const double n = porGrabacion.MedianaNuestra();
    const double p = porGrabacion.MedianaPlana();
    // Here the ratio is cost over cost, so lower is better and the goal is a maximum: 12 ms
    // against 10 ms gives 1.2.
    const double razon = p > 0 ? n / p : 0;
    QString linea = QStringLiteral(
                        "CPU por %1 (%2): programa %3 ms, SQLite solo %4 ms en total; "
                        "mediana de %5 vueltas %6 ms y %7 ms, razón %8")
                        .arg(unidad, que)
                        .arg(r.cpuNuestro * 1e3 / std::max(r.nuestros, 1), 0, 'f', 3)
                        .arg(r.cpuPlano * 1e3 / std::max(r.planos, 1), 0, 'f', 3)
                        .arg(porGrabacion.nuestro.size())
                        .arg(n * 1e3, 0, 'f', 3)
                        .arg(p * 1e3, 0, 'f', 3)
                        .arg(razon, 0, 'f', 3);
    return SalidaRazon(linea, razon, objetivoRazon, true);
}

double MedirLectura(const QString& ruta, const std::string& sql, bool columnas) {
    // A new connection for each measure starts with an empty page cache of its own; opening it is
    // not timed.
    auto db = ConexionPlana(ruta);
    return Medir([&] { LeerFilas(*db, sql, columnas); });
}

double MedirCopia(const QString& ruta, const std::string& sql) {
    auto db = ConexionPlana(ruta);
    // The time includes the count CopiarFilas makes over the finished table.
    return Medir([&] { CopiarFilas(*db, sql); });
}

AlMostrarVisor::AlMostrarVisor(std::function<void(CR10*)> accion) : accion_(std::move(accion)) {
    // A filter on the application sees the events of the objects in its thread, so viewers created
    // later are caught without knowing them beforehand. The application object must exist already.
    qApp->installEventFilter(this);
}

AlMostrarVisor::~AlMostrarVisor() {
    qApp->removeEventFilter(this);
}

bool AlMostrarVisor::eventFilter(QObject* o, QEvent* e) {
    // The action runs before the viewer itself receives the event; returning false afterwards lets
    // it be shown as usual.
    if (e->type() == QEvent::Show)
        if (auto* v = qobject_cast<CR10*>(o)) accion_(v);
    return false;
}

}  // namespace bench
