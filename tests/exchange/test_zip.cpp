// The zip layer of the exchange windows: one member stored without its path, level 9, AES-256
// with a password, outcomes of damaged archives and wrong passwords, and a member only ever
// written where the caller says.
#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "entorno.h"
#include "zip_intercambio.h"

namespace {

class ZipPrueba : public EntornoPrueba {
  protected:
    QString Archivo(const QString& nombre, const QByteArray& contenido) {
        const QString ruta = Ruta(nombre);
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
        return ruta;
    }
    static QByteArray Leer(const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Name, compression and encryption of every member of an archive.
    static QStringList Miembros(const QString& zip) {
        QStringList r;
        int error = 0;
        zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &error);
        if (!z) return {QStringLiteral("error %1").arg(error)};
        for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
            zip_stat_t st;
            zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
            r << QStringLiteral("%1 %2 %3")
                     .arg(QString::fromUtf8(st.name))
                     .arg(st.comp_method)
                     .arg(st.encryption_method);
        }
        zip_close(z);
        return r;
    }
    // A member written by hand under any name.
    static void ZipConMiembro(const QString& zip, const QString& nombre, const QByteArray& datos) {
        int error = 0;
        zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(z, nullptr);
        zip_source_t* s = zip_source_buffer(z, datos.constData(), datos.size(), 0);
        ASSERT_GE(zip_file_add(z, nombre.toUtf8().constData(), s, 0), 0);
        ASSERT_EQ(zip_close(z), 0);
    }

    const QByteArray contenido = QByteArray("Asientos de Acme SA\n").repeated(5000);
};

}  // namespace

TEST_F(ZipPrueba, UnMiembroSinRutaNivelNueveYCifradoConLaClave) {
    const QString origen = Archivo(QStringLiteral("carpeta/Exportar.db"), contenido);
    const QString zip = Ruta(QStringLiteral("Exportar.zip"));
    std::vector<int> avance;
    EXPECT_TRUE(ComprimirArchivo(zip, origen, QStringLiteral("Exportar.db"),
                                 QStringLiteral("sésamo"), [&](int p) { avance.push_back(p); })
                    .Correcto());
    EXPECT_EQ(
        Miembros(zip),
        QStringList{QStringLiteral("Exportar.db %1 %2").arg(ZIP_CM_DEFLATE).arg(ZIP_EM_AES_256)});
    ASSERT_FALSE(avance.empty());
    EXPECT_EQ(avance.back(), 100);
    EXPECT_LT(QFileInfo(zip).size(), contenido.size() / 10);

    const QString destino = Ruta(QStringLiteral("extraido.db"));
    std::vector<int> lectura;
    EXPECT_TRUE(ExtraerArchivo(zip, QStringLiteral("exportar.DB"), destino,
                               QStringLiteral("sésamo"), [&](int p) { lectura.push_back(p); })
                    .Correcto());
    EXPECT_EQ(Leer(destino), contenido);
    ASSERT_FALSE(lectura.empty());
    EXPECT_EQ(lectura.back(), 100);

    // Without a password the member is stored plain.
    EXPECT_TRUE(ComprimirArchivo(zip, origen, QStringLiteral("2025.db"), QString()).Correcto());
    EXPECT_EQ(Miembros(zip),
              QStringList{QStringLiteral("2025.db %1 %2").arg(ZIP_CM_DEFLATE).arg(ZIP_EM_NONE)});
}

TEST_F(ZipPrueba, ClaveEquivocadaOAusente) {
    const QString origen = Archivo(QStringLiteral("Exportar.db"), contenido);
    const QString zip = Ruta(QStringLiteral("Exportar.zip"));
    ASSERT_TRUE(ComprimirArchivo(zip, origen, QStringLiteral("Exportar.db"), QStringLiteral("uno"))
                    .Correcto());
    const QString destino = Ruta(QStringLiteral("extraido.db"));
    for (const QString& clave : {QStringLiteral("dos"), QString()}) {
        const EstadoZip e = ExtraerArchivo(zip, QStringLiteral("Exportar.db"), destino, clave);
        EXPECT_EQ(e.resultado, ResultadoZip::ClaveIncorrecta) << clave.toStdString();
        EXPECT_FALSE(QFileInfo::exists(destino));
        MostrarErrorZip(e);
    }
    EXPECT_EQ(mensajes->Textos(), QStringList(2, "Error: La contraseña puede ser incorrecta"));
}

TEST_F(ZipPrueba, ArchivoDanadoYMiembroDeOtroNombre) {
    const QString destino = Ruta(QStringLiteral("extraido.db"));
    const QString basura = Archivo(QStringLiteral("basura.zip"), QByteArray(4000, 'x'));
    EstadoZip e = ExtraerArchivo(basura, QStringLiteral("2025.db"), destino, QString());
    EXPECT_EQ(e.resultado, ResultadoZip::ZipIlegible);
    MostrarErrorZip(e);

    // A zip cut short.
    const QString origen = Archivo(QStringLiteral("2025.db"), contenido);
    const QString zip = Ruta(QStringLiteral("2025.zip"));
    ASSERT_TRUE(ComprimirArchivo(zip, origen, QStringLiteral("2025.db"), QString()).Correcto());
    const QString cortado = Archivo(QStringLiteral("cortado.zip"), Leer(zip).left(300));
    EXPECT_EQ(ExtraerArchivo(cortado, QStringLiteral("2025.db"), destino, QString()).resultado,
              ResultadoZip::ZipIlegible);

    e = ExtraerArchivo(zip, QStringLiteral("2024.db"), destino, QString());
    EXPECT_EQ(e.resultado, ResultadoZip::Otro);
    MostrarErrorZip(e);
    EXPECT_FALSE(QFileInfo::exists(destino));
    EXPECT_EQ(
        mensajes->Textos(),
        (QStringList{"Error: No se puede abrir el archivo ZIP.",
                     QStringLiteral("El archivo ZIP no contiene 2024.db: %1").arg(ZIP_ER_NOENT)}));
}

TEST_F(ZipPrueba, LaRutaGuardadaEnElArchivoNoSeUsa) {
    const QString zip = Ruta(QStringLiteral("2025.zip"));
    ZipConMiembro(zip, QStringLiteral("../../fuera/2025.db"), contenido);
    const QString destino = Ruta(QStringLiteral("adentro/copia.db"));
    QDir().mkpath(QFileInfo(destino).absolutePath());
    EXPECT_TRUE(ExtraerArchivo(zip, QStringLiteral("2025.db"), destino, QString()).Correcto());
    EXPECT_EQ(Leer(destino), contenido);
    EXPECT_FALSE(QFileInfo::exists(Ruta(QStringLiteral("../fuera/2025.db"))));
    EXPECT_FALSE(QFileInfo::exists(Ruta(QStringLiteral("fuera/2025.db"))));
}

TEST_F(ZipPrueba, UnArchivoQueNoSePudoEscribirDejaElAnterior) {
    const QString origen = Archivo(QStringLiteral("2025.db"), contenido);
    const QString zip = Ruta(QStringLiteral("2025.zip"));
    ASSERT_TRUE(ComprimirArchivo(zip, origen, QStringLiteral("2025.db"), QString()).Correcto());
    const QByteArray antes = Leer(zip);
    const EstadoZip e = ComprimirArchivo(zip, Ruta(QStringLiteral("no-existe.db")),
                                         QStringLiteral("2025.db"), QString());
    EXPECT_FALSE(e.Correcto());
    EXPECT_EQ(Leer(zip), antes);
    EXPECT_EQ(QDir(Ruta(QString())).entryList({QStringLiteral("2025.zip*")}, QDir::Files),
              QStringList{QStringLiteral("2025.zip")});
}
