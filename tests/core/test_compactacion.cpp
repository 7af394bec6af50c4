// Compaction of the open year: same rows afterwards, a .bak of the original, No does nothing,
// a failure leaves the original.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "basedatos.h"
#include "compactacion.h"
#include "entorno.h"
#include "globales.h"
#include "reparacion.h"
#include "rutas.h"

namespace {

class Compactacion : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        ruta_ = CrearEjercicio(1, "Empresa", "2024");
        ASSERT_TRUE(CargarRutaEjercicio(1));
        PrepararBaseTemporal();
        AbrirBaseEjercicio(ruta_);
        auto& db = *gDbEjercicio;
        db.Ejecutar("INSERT INTO Parametros (EjerFecha1, COLOR1) VALUES ('2024-01-01', 255)");
        db.Ejecutar("CREATE TABLE Movimientos (Numero INTEGER, Detalle TEXT, Monto INTEGER)");
        Transaccion t(db);
        for (int i = 1; i <= 4000; ++i)
            db.Ejecutar("INSERT INTO Movimientos VALUES (?, ?, ?)",
                        {i, QString("Detalle %1").arg(i).leftJustified(200, '.'), i * 10000});
        for (int i = 1; i <= 20; ++i)
            db.Ejecutar("INSERT INTO ImpresorasMatriciales (Codigo, Nombre) VALUES (?, ?)",
                        {QString::number(i), QString("Impresora %1").arg(i)});
        t.Confirmar();
        db.Ejecutar("DELETE FROM Movimientos WHERE Numero % 10 <> 0");
    }
    void TearDown() override {
        gDbEjercicio.reset();
        gDbRutas.reset();
        gDbTemporal.reset();
        EntornoPrueba::TearDown();
    }

    // Every row of every table of the file, in a stable order.
    static QStringList Contenido(BaseDatos& db) {
        QStringList filas;
        QStringList tablas;
        auto t =
            db.Preparar("SELECT name FROM main.sqlite_master WHERE type = 'table' ORDER BY name");
        while (t.Siguiente()) tablas << t.Texto(0);
        for (const QString& tabla : tablas) {
            auto c = db.Preparar("SELECT * FROM main.\"" + tabla + "\" ORDER BY 1, 2");
            while (c.Siguiente()) {
                QStringList f{tabla};
                for (int i = 0; i < c.Columnas(); ++i) f << c.Valor(i).toString();
                filas << f.join('|');
            }
        }
        return filas;
    }
    static QByteArray Huella(const QString& ruta) {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    QString ruta_;
};

}  // namespace

TEST_F(Compactacion, ElEjercicioCompactadoTieneLasMismasFilas) {
    const QStringList antes = Contenido(*gDbEjercicio);
    const QByteArray original = Huella(ruta_);
    const qint64 tamano = QFileInfo(ruta_).size();

    mensajes->Responder(Respuesta::Aceptar);
    mensajes->Responder(Respuesta::Si);
    CompactarEjercicio();

    EXPECT_EQ(
        mensajes->Textos(),
        (QStringList{"Antes de compactar la base de datos de este ejercicio es necesario "
                     "asegurarse de que nadie más esté usando este ejercicio en la red.",
                     "¿Desea compactar la base de datos?", "La base de datos ha sido compactada"}));
    EXPECT_EQ(mensajes->mostrados[1].porDefecto, Respuesta::Si);
    EXPECT_LT(QFileInfo(ruta_).size(), tamano / 2);
    EXPECT_EQ(Huella(RutaCopiaSeguridad(ruta_)), original);
    EXPECT_FALSE(QFileInfo::exists(RutaCompactada(ruta_)));
    EXPECT_EQ(QFileInfo(RutaCompactada(ruta_)).fileName(), "22024.db");
    EXPECT_TRUE(ComprobarIntegridad(ruta_));

    // The open connection reads and writes the compacted file; so does a new one.
    EXPECT_EQ(Contenido(*gDbEjercicio), antes);
    gDbEjercicio->Ejecutar("INSERT INTO Movimientos VALUES (5000, 'nuevo', 1)");
    auto otra = BaseDatos::Abrir(ruta_, kClavePrueba);
    EXPECT_EQ(Contenido(*otra).size(), antes.size() + 1);
}

TEST_F(Compactacion, ResponderNoNoHaceNada) {
    const QByteArray original = Huella(ruta_);
    mensajes->Responder(Respuesta::Aceptar);
    mensajes->Responder(Respuesta::No);
    CompactarEjercicio();
    EXPECT_EQ(mensajes->Textos(), (QStringList{kTextoAntesDeCompactar, kTextoConfirmarCompactar}));
    EXPECT_EQ(Huella(ruta_), original);
    EXPECT_FALSE(QFileInfo::exists(RutaCopiaSeguridad(ruta_)));
    EXPECT_FALSE(QFileInfo::exists(RutaCompactada(ruta_)));
}

TEST_F(Compactacion, UnaFallaDejaElOriginal) {
    // A folder where the compacted copy should go makes the compaction fail.
    ASSERT_TRUE(QDir().mkpath(RutaCompactada(ruta_)));
    const QByteArray original = Huella(ruta_);
    const QStringList antes = Contenido(*gDbEjercicio);

    mensajes->Responder(Respuesta::Aceptar);
    mensajes->Responder(Respuesta::Si);
    CompactarEjercicio();

    ASSERT_EQ(mensajes->mostrados.size(), 3u);
    EXPECT_EQ(mensajes->mostrados[2].icono, Icono::Critico);
    EXPECT_TRUE(mensajes->mostrados[2].texto.startsWith("No se pudo compactar la base de datos: "));
    EXPECT_TRUE(mensajes->mostrados[2].texto.endsWith("La base de datos no fue modificada."));
    EXPECT_EQ(Huella(ruta_), original);
    EXPECT_FALSE(QFileInfo::exists(RutaCopiaSeguridad(ruta_)));
    EXPECT_EQ(Contenido(*gDbEjercicio), antes);
}

TEST_F(Compactacion, OtraClaveNoCompacta) {
    const QByteArray original = Huella(ruta_);
    mensajes->Responder(Respuesta::Cancelar);  // at the retry prompt
    const ResultadoCompactacion r = CompactarBaseDatos(ruta_, "OtraClave");
    EXPECT_FALSE(r.compactada);
    EXPECT_EQ(Huella(ruta_), original);
    EXPECT_FALSE(QFileInfo::exists(RutaCopiaSeguridad(ruta_)));
}

TEST_F(Compactacion, UnaTransaccionAbiertaImpideCompactar) {
    const QByteArray original = Huella(ruta_);
    Transaccion t(*gDbEjercicio);
    const ResultadoCompactacion r = CompactarBaseDatos(ruta_, kClavePrueba);
    EXPECT_FALSE(r.compactada);
    EXPECT_FALSE(r.error.isEmpty());
    t.Deshacer();
    EXPECT_EQ(Huella(ruta_), original);
}

// A compaction killed half-way leaves its compacted copy and a .bak in the making: the next
// compaction starts by removing them.
TEST_F(Compactacion, LoQueDejaUnaCompactacionMatadaSeQuitaEnLaSiguiente) {
    for (const QString& dejado : {RutaCompactada(ruta_), RutaCopiaSeguridad(ruta_) + ".parcial"}) {
        QFile f(dejado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    const QByteArray original = Huella(ruta_);
    const ResultadoCompactacion r = CompactarBaseDatos(ruta_, kClavePrueba);
    EXPECT_TRUE(r.compactada) << r.error.toStdString();
    EXPECT_EQ(Huella(RutaCopiaSeguridad(ruta_)), original);
    EXPECT_EQ(QDir(QFileInfo(ruta_).absolutePath()).entryList(QDir::Files),
              (QStringList{"2024.db", "2024.db.bak"}));
}
