// The zip layer of the exchange windows: one member stored without its path, level 9, AES-256
// with a password, outcomes of damaged archives and wrong passwords, a member only ever
// written where the caller says and only up to what it declares, and archives written whole or
// not at all, even by a process killed half-way.
#include <gtest/gtest.h>
#include <sys/time.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "archivos.h"
#include "entorno.h"
#include "proceso_hijo.h"
#include "prueba_zip.h"
#include "temporales.h"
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
    void TearDown() override {
        InstalarEspacioLibre({});
        EntornoPrueba::TearDown();
    }
    QStringList Entradas(const QString& carpeta) const {
        QStringList l = QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                QDir::NoDotAndDotDot);
        l.sort();
        return l;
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

// A member is read only up to the size the archive declares for it: holding more (the size
// rewritten smaller in both headers, so that they agree), holding less, or declaring in the
// directory another size than in its local header makes a damaged archive. Nothing past the
// declared size is written, and nothing is left.
TEST_F(ZipPrueba, UnMiembroSeLeeSoloHastaLoQueDeclara) {
    struct Caso {
        const char* nombre;
        quint32 declarado;
        bool local;
    };
    const Caso casos[] = {{"declara menos", 8192, true},
                          {"declara mas", 8 * 1024 * 1024, true},
                          {"solo el directorio", 8192, false}};
    const QString zip = Ruta(QStringLiteral("bomba.zip"));
    const QString salida = Ruta(QStringLiteral("salida"));
    const QString destino = salida + QStringLiteral("/2025.db");
    QDir().mkpath(salida);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ZipConMiembro(zip, QStringLiteral("2025.db"), DatosBomba());
        DeclararTamano(zip, c.declarado, c.local);
        long long mayor = 0;  // the largest the output grew to
        const long long antes = BytesEscritos();
        const EstadoZip e =
            ExtraerArchivo(zip, QStringLiteral("2025.db"), destino, QString(),
                           [&](int) { mayor = std::max(mayor, QFileInfo(destino).size()); });
        const long long escritos = BytesEscritos() - antes;
        EXPECT_EQ(e.resultado, ResultadoZip::ZipIlegible);
        EXPECT_LE(mayor, c.declarado);
        EXPECT_LE(escritos, c.declarado + 256 * 1024);
        EXPECT_EQ(Entradas(salida), QStringList());
        MostrarErrorZip(e);
    }
    EXPECT_EQ(mensajes->Textos(), QStringList(3, "Error: No se puede abrir el archivo ZIP."));

    // The same member, declared as it is, is extracted whole.
    ZipConMiembro(zip, QStringLiteral("2025.db"), DatosBomba());
    ASSERT_TRUE(ExtraerArchivo(zip, QStringLiteral("2025.db"), destino, QString()).Correcto());
    EXPECT_EQ(QFileInfo(destino).size(), DatosBomba().size());
}

// Before anything is written, the folder must have room for the declared size, a twentieth more
// and 16 MB; the message names the folder and the space.
TEST_F(ZipPrueba, SinLugarParaLoQueDeclaraNoSeEscribeNada) {
    const QString zip = Ruta(QStringLiteral("grande.zip"));
    ZipConMiembro(zip, QStringLiteral("2025.db"), DatosBomba());
    const QString salida = Ruta(QStringLiteral("salida"));
    const QString destino = salida + QStringLiteral("/2025.db");
    QDir().mkpath(salida);
    const long long declarado = DatosBomba().size();
    const long long justo = declarado + declarado / 20 + 16 * 1024 * 1024;
    QStringList consultadas;
    long long libre = 10 * 1024 * 1024;
    InstalarEspacioLibre([&](const QString& carpeta) {
        consultadas << carpeta;
        return libre;
    });
    const long long antes = BytesEscritos();
    EstadoZip e = ExtraerArchivo(zip, QStringLiteral("2025.db"), destino, QString());
    EXPECT_LT(BytesEscritos() - antes, 64 * 1024);
    EXPECT_EQ(e.resultado, ResultadoZip::SinEspacio);
    EXPECT_EQ(consultadas, QStringList{salida});
    EXPECT_EQ(Entradas(salida), QStringList());
    MostrarErrorZip(e);
    EXPECT_EQ(mensajes->Textos(),
              QStringList{"Error: No hay espacio suficiente en la carpeta " + salida +
                          " para descomprimir el archivo ZIP: se necesitan 21 MB y hay 10 MB "
                          "libres."});

    libre = justo - 1;
    EXPECT_EQ(ExtraerArchivo(zip, QStringLiteral("2025.db"), destino, QString()).resultado,
              ResultadoZip::SinEspacio);
    libre = justo;
    EXPECT_TRUE(ExtraerArchivo(zip, QStringLiteral("2025.db"), destino, QString()).Correcto());
    EXPECT_EQ(QFileInfo(destino).size(), declarado);
}

// A process killed while it writes an archive leaves no partial archive under the archive's
// name: the old archive stays as it was, and the next archive written there removes what the
// killed one left, and nothing else.
TEST_F(ZipPrueba, UnaEscrituraMatadaNoDejaUnArchivoAMedias) {
    const QString carpeta = Ruta(QStringLiteral("Tallyra Backup-Acme SA"));
    const QString zip = carpeta + QStringLiteral("/2025.zip");
    QDir().mkpath(carpeta);
    // Content that does not compress, so that the archive takes a while to write.
    QByteArray datos(3 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < datos.size(); ++i) datos[i] = static_cast<char>((i * 7919) >> 3);
    const QString origen = Archivo(QStringLiteral("2025.db"), datos);
    ASSERT_TRUE(ComprimirArchivo(zip, origen, QStringLiteral("2025.db"), QString()).Correcto());
    EXPECT_EQ(Entradas(carpeta), QStringList{"2025.zip"});
    const QByteArray anterior = Leer(zip);
    // A user's copy of a similar name, days old.
    Archivo(QStringLiteral("Tallyra Backup-Acme SA/2025.zip.backup"), "copia");
    timeval viejo[2]{};
    ::gettimeofday(&viejo[0], nullptr);
    viejo[0].tv_sec -= 2 * 24 * 3600;
    viejo[1] = viejo[0];
    ASSERT_EQ(::utimes(QFile::encodeName(carpeta + "/2025.zip.backup").constData(), viejo), 0);

    ProcesoHijo matado([&](const ProcesoHijo::Listo& listo) {
        ComprimirArchivo(zip, origen, QStringLiteral("2025.db"), QString(),
                         [&](int) { listo({}); });
    });
    ASSERT_TRUE(matado.EstaListo());
    matado.Matar();
    const QStringList dejado = TemporalesEn(carpeta);
    EXPECT_EQ(dejado.size(), 1);
    EXPECT_TRUE(dejado.value(0).startsWith("tallyra-zip-"));
    EXPECT_EQ(Leer(zip), anterior);

    // Another process writing an archive there meanwhile keeps its own.
    ProcesoHijo vivo([&](const ProcesoHijo::Listo& listo) {
        CarpetaTemporal t(carpeta, kTemporalZip);
        listo(QFile::encodeName(QFileInfo(t.Ruta()).fileName()).toStdString());
    });
    ASSERT_TRUE(vivo.EstaListo());

    ASSERT_TRUE(ComprimirArchivo(zip, origen, QStringLiteral("2025.db"), QString()).Correcto());
    EXPECT_EQ(Entradas(carpeta),
              (QStringList{"2025.zip", "2025.zip.backup", QString::fromStdString(vivo.Texto())}));
    const QString extraido = Ruta(QStringLiteral("extraido.db"));
    ASSERT_TRUE(ExtraerArchivo(zip, QStringLiteral("2025.db"), extraido, QString()).Correcto());
    EXPECT_EQ(Leer(extraido), datos);
}
