#pragma once
// Fixture of the interface tests: a company year 2025 open as gDbEjercicio, a folder "DOS" of
// the older systems' files, dBASE files written there with shapelib (fields, blank values,
// deleted records, the language-driver byte, bytes in the file's own code page), and a view
// of the readers' frame without a window.

#include <shapefil.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <optional>
#include <vector>

#include "basedatos.h"
#include "entorno.h"
#include "globales.h"
#include "lectura.h"
#include "marco_lectura.h"
#include "rutas.h"

// Failures show texts as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{';
    for (const QString& s : l) *os << "\n  \"" << s.toStdString() << '"';
    *os << " }";
}

struct CampoDbf {
    const char* nombre;
    char tipo;  // 'C', 'N', 'D'
    int ancho;
    int decimales = 0;
};

// The bytes of a field as the file keeps them; nullopt leaves it blank.
using ValorDbf = std::optional<QByteArray>;

struct FilaDbf {
    std::vector<ValorDbf> valores;
    bool borrada = false;
};

// Writes a dBASE file of `filas` records with shapelib, the bytes of each field given by
// `valor` (nullopt leaves it blank) and deleted records by `borrada`. `idioma` is the
// language-driver byte (0x02: code page 850). Numbers are written right-aligned, other values
// left-aligned, as dBASE does. shapelib names what it creates "<name>.dbf": the file is then
// renamed to the name asked for.
inline void EscribirDbf(const QString& ruta, const std::vector<CampoDbf>& campos, int filas,
                        const std::function<ValorDbf(int fila, int campo)>& valor,
                        const std::function<bool(int fila)>& borrada = {}, int idioma = 0x02) {
    QFile::remove(ruta);
    const QString creado = QFileInfo(ruta).path() + QStringLiteral("/escribiendo.dbf");
    QFile::remove(creado);
    const QByteArray nombre = QFile::encodeName(creado);
    const QByteArray pagina = "LDID/" + QByteArray::number(idioma);
    DBFHandle h = DBFCreateEx(nombre.constData(), pagina.constData());
    ASSERT_NE(h, nullptr) << ruta.toStdString();
    for (const CampoDbf& c : campos) {
        const DBFFieldType tipo = c.tipo == 'N'   ? (c.decimales ? FTDouble : FTInteger)
                                  : c.tipo == 'D' ? FTDate
                                                  : FTString;
        ASSERT_GE(DBFAddField(h, c.nombre, tipo, c.ancho, c.decimales), 0) << c.nombre;
    }
    for (int fila = 0; fila < filas; ++fila) {
        for (size_t j = 0; j < campos.size(); ++j) {
            QByteArray texto = valor(fila, static_cast<int>(j)).value_or(QByteArray());
            if (campos[j].tipo == 'N') texto = texto.rightJustified(campos[j].ancho, ' ', true);
            ASSERT_TRUE(DBFWriteAttributeDirectly(h, fila, static_cast<int>(j), texto.data()));
        }
        if (borrada && borrada(fila)) DBFMarkRecordDeleted(h, fila, 1);
    }
    DBFClose(h);
    ASSERT_TRUE(QFile::rename(creado, ruta)) << ruta.toStdString();
}

// The same, of the records `filas`.
inline void EscribirDbf(const QString& ruta, const std::vector<CampoDbf>& campos,
                        const std::vector<FilaDbf>& filas, int idioma = 0x02) {
    EscribirDbf(
        ruta, campos, static_cast<int>(filas.size()),
        [&](int i, int j) {
            const std::vector<ValorDbf>& v = filas[static_cast<size_t>(i)].valores;
            return static_cast<size_t>(j) < v.size() ? v[static_cast<size_t>(j)] : ValorDbf();
        },
        [&](int i) { return filas[static_cast<size_t>(i)].borrada; }, idioma);
}

class IntercambioPrueba : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        PrepararBaseTemporal();
        rutaBase = CrearEjercicio(1, QStringLiteral("Acme SA"), QStringLiteral("2025"));
        AbrirBaseEjercicio(rutaBase);
        db = gDbEjercicio;
        gCodigoCampo = QStringLiteral("PUESTO01  ");
        db->Ejecutar(
            "INSERT INTO Parametros (EjerFecha1, EjerFecha2, ASIAPER) VALUES ('2025-01-01', "
            "'2025-12-31', 1)");
        dos = Ruta(QStringLiteral("DOS"));
        QDir().mkpath(dos);
    }

    void TearDown() override {
        db.reset();
        gDbEjercicio.reset();
        gDbTemporal.reset();
        EntornoPrueba::TearDown();
    }

    QString Dos(const QString& archivo) const { return dos + u'/' + archivo; }

    // Runs a reader the way the window does, through the frame, on a view without a window.
    void Leer(void (*lector)(MarcoLectura&, const QString&, const QString&), const QString& archivo,
              const QString& variante = {}) {
        MarcoLectura marco(vista, db);
        marco.FijarHoy(QDate(2025, 7, 1));
        lector(marco, Dos(archivo), variante);
    }

    // The rows of a query, each as "a|b|c".
    QStringList Filas(const QString& sql) const { return FilasConsulta(*db, sql); }

    // A fingerprint of the rows of some tables, to tell that a run left them as they were.
    QByteArray Huella(const QStringList& tablas) const {
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (const QString& t : tablas)
            for (const QString& f : Filas(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t)))
                h.addData(f.toUtf8() + '\n');
        return h.result();
    }

    QString rutaBase;
    std::shared_ptr<BaseDatos> db;
    QString dos;
    VistaLecturaSilenciosa vista;
};
